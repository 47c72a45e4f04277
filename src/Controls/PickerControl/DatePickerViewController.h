#pragma once
// Lets the user pick a task's due date. Each time it is shown it shows its
// delegate's date; each change the user makes goes to the delegate at once.
// The delegate is not kept alive; without it the controller does nothing.

#include "Platform/Kit/DatePicker.h"
#include "Platform/Kit/ViewController.h"
#include "Platform/Kit/WeakRef.h"

class DatePickerViewControllerDelegate {
public:
    virtual ~DatePickerViewControllerDelegate() = default;
    // Seconds since 2001-01-01 UTC.
    virtual double dateForDatePicker() = 0;
    virtual void datePickerDidChangeDate(double date) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class DatePickerViewController : public Kit::ViewController {
    ZF_CLASS(DatePickerViewController)
public:
    static constexpr double cornerRadius = 5;
    static constexpr double inset = 4;

    DatePickerViewController() = default;

    DatePickerViewControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(DatePickerViewControllerDelegate* delegate) { _delegate = delegate; }
    Kit::DatePicker* datePicker() const { return _datePicker.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;
    // The date picker's action.
    void dateChanged(ZFoundation::Object* sender);

private:
    Kit::WeakRef<DatePickerViewControllerDelegate> _delegate;
    ZFoundation::ObjPtr<Kit::DatePicker> _datePicker;
};
