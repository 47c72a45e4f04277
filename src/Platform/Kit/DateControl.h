#pragma once
// The base of the date editors: a hosted Qt editor of one moment (seconds
// since 2001-01-01 UTC) that sends its action to the target once for each
// change the user makes; setting the date from code sends nothing.

#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

#include <functional>

namespace Kit {

class DateControl : public HostedWidgetView {
    ZF_CLASS(DateControl)
public:
    virtual double dateValue() const = 0;

    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }

    bool acceptsFirstResponder() const override { return true; }
    // The editor's own preferred size.
    Size intrinsicContentSize() const override;

protected:
    DateControl(const Rect& frame, QWidget* widget) : HostedWidgetView(frame, widget) {}
    // Runs `set`, which changes the editor, without sending the action.
    void setFromCode(const std::function<void()>& set);
    // The editor's change signal: the action, unless nothing changed.
    void userChanged();

private:
    WeakRef<Responder> _target;
    Selector _action;
    double _lastSent = 0;
    bool _settingFromCode = false;
};

} // namespace Kit
