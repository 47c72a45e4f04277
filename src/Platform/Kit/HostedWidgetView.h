#pragma once
// A view that shows a Qt widget (an editor) at its place in the view tree.
// The widget is a child of the window's host widget, kept over the view's
// visible part; Qt's keyboard focus and the window's first responder follow
// each other: a click into the widget makes the view first responder, and
// making the view first responder gives the widget the focus.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/View.h"

#include <QPointer>
#include <QWidget>

namespace Kit {

class HostedWidgetView : public View {
    ZF_CLASS(HostedWidgetView)
public:
    QWidget* widget() const { return _widget.data(); }
    // Puts the widget over the view's visible part now; otherwise this
    // happens when the view's geometry has changed and events are handled.
    void syncWidget();
    // Whether Qt's keyboard focus is in the widget.
    bool widgetHasFocus() const;

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;

protected:
    // Font and text colour of the widget; a transparent background without `background`.
    static void setWidgetLook(QWidget* widget, const Font& font, const Color& text, const Color* background);
    // Takes the widget, which must have no parent.
    HostedWidgetView(const Rect& frame, QWidget* widget);
    ~HostedWidgetView() override;

private:
    class FocusFilter;
    void widgetFocusedByQt();
    void widgetLostFocusToHost();
    // `newlyShown` in the widget's coordinates.
    void repaintChildrenNewlyShown(const QRegion& newlyShown);

    QPointer<QWidget> _widget;
    FocusFilter* _filter;
    bool _givingFocus = false;
};

} // namespace Kit
