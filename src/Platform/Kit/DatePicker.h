#pragma once
// A date and time picker: a month calendar over a time editor, both Qt
// widgets, usable by keyboard (arrows and Page keys in the calendar, Tab to
// the time). Dates are seconds since 2001-01-01 UTC, shown in local time.
// The action goes to the target once for each change the user makes;
// setting the date from code sends nothing.

#include "Platform/Kit/DateControl.h"

class QCalendarWidget;
class QTimeEdit;

namespace Kit {

class DatePicker : public DateControl {
    ZF_CLASS(DatePicker)
public:
    explicit DatePicker(const Rect& frame = {0, 0, 260, 220});

    // Whole seconds, in local time.
    double dateValue() const override;
    void setDateValue(double secondsSince2001);

    QCalendarWidget* calendar() const { return _calendar; }
    QTimeEdit* timeEditor() const { return _time; }

private:
    QCalendarWidget* _calendar;
    QTimeEdit* _time;
};

} // namespace Kit
