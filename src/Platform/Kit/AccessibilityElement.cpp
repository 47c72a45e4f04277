/*
 * Gives an element that is not a view a place in Qt's accessibility tree. An adapter, made and
 * registered on the first call of accessible(), answers Qt by reading the element afresh each
 * time, and points back to it without owning it. The element's destructor cuts that link before
 * giving up the adapter. From then on, as while the element has no parent view, the adapter
 * reports itself invalid and gives empty answers.
 */
#include "Platform/Kit/AccessibilityElement.h"

#include "Platform/Kit/View.h"
#include "Platform/Kit/ViewAccessible.h"
#include "Platform/Kit/Window.h"
#include "Platform/Kit/WindowHost.h"

#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QCoreApplication>

namespace Kit {

namespace {

// Qt's view of an element: a leaf below its parent view's element.
class ElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit ElementAccessible(AccessibilityElement* element) : _element(element) {}
    void forget() { _element = nullptr; }

    // An element without a parent view counts as invalid too, so the methods below can use the
    // parent once this has answered true.
    bool isValid() const override { return _element && _element->accessibilityParent(); }
    // No QObject stands behind the element, which is why accessible() registers the adapter by
    // hand.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override
    {
        View* parent = isValid() ? _element->accessibilityParent() : nullptr;
        return parent && parent->window() ? parent->window()->host()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return isValid() ? _element->accessibilityParent()->accessible() : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return QString::fromStdU16String(_element->accessibilityLabel());
        if (t == QAccessible::Value)
            return _element->accessibilityValue() ? QStringLiteral("1") : QStringLiteral("0");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        return isValid() ? screenRectInView(_element->accessibilityParent(), _element->accessibilityFrameInParentSpace())
                         : QRect();
    }
    QAccessible::Role role() const override
    {
        return isValid() ? qtAccessibleRole(_element->accessibilityRole()) : QAccessible::NoRole;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        View* parent = _element->accessibilityParent();
        s.invisible = parent->isHiddenOrHasHiddenAncestor() || !parent->window();
        bool radio = _element->accessibilityRole() == AccessibilityRole::RadioButton;
        s.checkable = radio || _element->accessibilityRole() == AccessibilityRole::CheckBox;
        // The value counts as checked only for a radio button or check box; a plain button whose
        // value is true still answers unchecked.
        s.checked = s.checkable && _element->accessibilityValue();
        s.selectable = radio;
        s.selected = _element->isAccessibilitySelected();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the action base matters: the caller turns the void pointer back into that
        // base, which does not lie at the start of this object.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        // An action named "press" goes out under Qt's standard press name; doAction() maps it
        // back, so the two must change together.
        if (isValid())
            for (const auto& action : _element->accessibilityCustomActions())
                names << (action.name == u"press" ? pressAction() : QString::fromStdU16String(action.name));
        return names;
    }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        std::u16string own = name == pressAction() ? u"press" : name.toStdU16String();
        _element->performCustomAction(own);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    AccessibilityElement* _element;
};

} // namespace

Rect accessibilityFrameInView(const View& view, const Rect& rect)
{
    // A null target asks for window coordinates, which the window then converts to the screen.
    Rect inWindow = view.convertRectToView(rect, nullptr);
    if (Window* window = view.window())
        return window->convertRectToScreen(inWindow);
    return inWindow;
}

AccessibilityElement::~AccessibilityElement()
{
    if (!_accessible)
        return;
    // Must come first, so that a question arriving while the adapter is being removed does not
    // read a half-destroyed element.
    static_cast<ElementAccessible*>(_accessible)->forget();
    // Qt's registry holds the adapter under the id it got when registered, and deletes it along
    // with that entry.
    if (QCoreApplication::instance())
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(_accessible));
    else
        delete static_cast<ElementAccessible*>(_accessible);
}

bool AccessibilityElement::performCustomAction(std::u16string_view name)
{
    // The first match decides: its handler's answer is returned, or false when it has no handler,
    // and a later action of the same name is not tried.
    for (const auto& action : _customActions)
        if (action.name == name)
            return action.handler ? action.handler() : false;
    return false;
}

QAccessibleInterface* AccessibilityElement::accessible()
{
    if (!_accessible) {
        _accessible = new ElementAccessible(this);
        QAccessible::registerAccessibleInterface(_accessible);
    }
    return _accessible;
}

} // namespace Kit
