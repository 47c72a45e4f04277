#pragma once
// A one-line date and time field (a Qt date-time editor): the date and the
// hours and minutes in the user's short formats, stepped with the arrow
// keys, shown in local time. Tab and Shift-Tab move through the sections
// and then on along the window's key-view loop.

#include "Platform/Kit/Color.h"
#include "Platform/Kit/DateControl.h"
#include "Platform/Kit/Font.h"

class QDateTimeEdit;

namespace Kit {

class DateTimeField : public DateControl {
    ZF_CLASS(DateTimeField)
public:
    explicit DateTimeField(const Rect& frame = {0, 0, 160, 22});

    // Whole minutes, in local time.
    double dateValue() const override;
    void setDateValue(double secondsSince2001);

    const Color& textColor() const { return _textColor; }
    void setTextColor(const Color& color);
    void setFont(const Font& font);

    QDateTimeEdit* editor() const { return _editor; }
    bool becomeFirstResponder() override;

private:
    QDateTimeEdit* _editor;
    Color _textColor;
    Font _font;
};

} // namespace Kit
