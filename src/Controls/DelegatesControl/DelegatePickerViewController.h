#pragma once
// The picker under the delegates field: the stored delegates the task does
// not have, then people of the address book, each section under its
// header. Picking a delegate assigns it; picking a person first makes a
// stored delegate of them; the pick is then committed. Without a task a
// pick changes nothing.

#include "Controls/PickerControl/PickerLayoutDelegate.h"
#include "Controls/PickerControl/TaskPickerViewController.h"

class DelegatePickerViewController : public TaskPickerViewController, public PickerLayoutDelegate {
    ZF_CLASS(DelegatePickerViewController)
public:
    static constexpr const char* storyboardIdentifier = "DelegatePickerViewController";

    DelegatePickerViewController() = default;

    std::string analyticsScreenName() const override { return "Delegate Picker"; }
    std::unique_ptr<Kit::CollectionViewLayout> defaultLayout() override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> instantiateCollectionViewItem(const Kit::IndexPath& indexPath) override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object* object) override;
    double heightForItem(const Kit::IndexPath& indexPath, double width) override;

    void viewDidLoad() override;

protected:
    ZFoundation::ObjPtr<ZFoundation::Object> assignPicked(TaskWrapper* task, ZFoundation::Object* object) override;
};
