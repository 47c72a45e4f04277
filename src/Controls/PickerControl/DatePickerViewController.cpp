/*
 * Builds a date picker framed by a background view and carries its value to and from the delegate.
 * loadView creates both views and connects the picker's action to dateChanged. The delegate's date
 * is read into the picker once the view has loaded and again before each appearance, and
 * dateChanged sends the user's choice back the other way.
 */
#include "Controls/PickerControl/DatePickerViewController.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Platform/Kit/Layer.h"

ZF_DEFINE_CLASS(DatePickerViewController, Kit::ViewController)

namespace {
// Names the picker's action and also keys the handler in loadView; both must use the same selector
// for a change to reach dateChanged.
const Kit::Selector kDateChanged{"dateChanged:"};
}

void DatePickerViewController::loadView()
{
    _datePicker = ZFoundation::adopt(new Kit::DatePicker);
    Kit::Size size = _datePicker->intrinsicContentSize();
    // The background is the picker's own size plus the inset on both sides: with an inset of 4, a
    // 100 by 50 picker gets a 108 by 58 background.
    auto background = ZFoundation::adopt(new BackgroundView({0, 0, size.width + 2 * inset, size.height + 2 * inset}));
    _datePicker->setFrame({inset, inset, size.width, size.height});
    _datePicker->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    background->addSubview(_datePicker.get());
    _datePicker->setTarget(this);
    _datePicker->setAction(kDateChanged);
    setActionHandler(kDateChanged, [this](ZFoundation::Object* sender) { dateChanged(sender); });
    setView(background.get());
}

void DatePickerViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    // The unchecked cast relies on loadView having installed a BackgroundView; an override that
    // sets another kind of view must change this too.
    auto* background = static_cast<BackgroundView*>(view());
    background->setFillColor(GlobalConstants::pickerBackgroundColor());
    background->setCornerRadius(cornerRadius);
    if (DatePickerViewControllerDelegate* d = delegate())
        _datePicker->setDateValue(d->dateForDatePicker());
}

void DatePickerViewController::viewWillAppear()
{
    ViewController::viewWillAppear();
    // Read again here because the view loads once, while the delegate's date can differ at the
    // next showing.
    if (DatePickerViewControllerDelegate* d = delegate())
        _datePicker->setDateValue(d->dateForDatePicker());
}

void DatePickerViewController::viewDidAppear()
{
    ViewController::viewDidAppear();
    Analytics::logScreenView("Date Picker");
}

void DatePickerViewController::viewWillDisappear()
{
    ViewController::viewWillDisappear();
    Analytics::endScreenView();
}

void DatePickerViewController::dateChanged(ZFoundation::Object* sender)
{
    // A sender of another type gives null and is ignored.
    auto* picker = dynamic_cast<Kit::DatePicker*>(sender);
    if (DatePickerViewControllerDelegate* d = delegate(); d && picker)
        d->datePickerDidChangeDate(picker->dateValue());
}
