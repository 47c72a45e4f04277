#pragma once
// The accessibility element of a view, as Qt's accessibility layer sees it,
// and the element of a window that lists the views inside it.

#include "Platform/Kit/Accessibility.h"
#include "Platform/Kit/Geometry.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>

namespace Kit {

class View;

// The text that carries a view's accessibility identifier: Qt's own from 6.8
// on, which its AT-SPI bridge sends as the element's accessible id; the same
// value before, where only in-process clients read it.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
inline constexpr QAccessible::Text identifierText = QAccessible::Identifier;
#else
inline constexpr QAccessible::Text identifierText = QAccessible::Text(QAccessible::DebugDescription + 1);
#endif

class ViewAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ViewAccessible(View* view) : _view(view) {}
    View* view() const { return _view; }

    bool isValid() const override { return _view != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    View* _view;
};

// A rectangle of the view's on screen, for Qt; empty when the view is in no window.
QRect screenRectInView(const View* view, const Rect& rectInView);
QAccessible::Role qtAccessibleRole(AccessibilityRole role);

ViewAccessible* createViewAccessible(View* view);
void destroyViewAccessible(ViewAccessible* element);
// Lets Qt find the views inside our windows.
void installAccessibilityFactory();

} // namespace Kit
