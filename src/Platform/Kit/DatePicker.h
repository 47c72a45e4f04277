#pragma once
// A date and time picker: a month calendar over a time editor, both Qt
// widgets, usable by keyboard (arrows and Page keys in the calendar, Tab to
// the time). Dates are seconds since 2001-01-01 UTC, shown in local time.
// The action goes to the target once for each change the user makes;
// setting the date from code sends nothing.

#include "Platform/Kit/HostedWidgetView.h"
#include "Platform/Kit/Selector.h"
#include "Platform/Kit/WeakRef.h"

class QCalendarWidget;
class QTimeEdit;

namespace Kit {

class DatePicker : public HostedWidgetView {
    ZF_CLASS(DatePicker)
public:
    explicit DatePicker(const Rect& frame = {0, 0, 260, 220});

    // Whole seconds, in local time.
    double dateValue() const;
    void setDateValue(double secondsSince2001);

    Responder* target() const { return _target.get(); }
    void setTarget(Responder* target) { _target = target; }
    Selector action() const { return _action; }
    void setAction(Selector action) { _action = action; }

    QCalendarWidget* calendar() const { return _calendar; }
    QTimeEdit* timeEditor() const { return _time; }
    bool acceptsFirstResponder() const override { return true; }
    Size intrinsicContentSize() const override;

private:
    void userChanged();

    QCalendarWidget* _calendar;
    QTimeEdit* _time;
    WeakRef<Responder> _target;
    Selector _action;
    double _lastSent = 0;
    bool _settingFromCode = false;
};

} // namespace Kit
