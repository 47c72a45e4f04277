#pragma once
// The picker under the delegates field: the stored delegates the task does
// not have, then people of the address book, each section under its
// header. Picking a delegate assigns it; picking a person first makes a
// stored delegate of them; the pick is then committed. Without a task a
// pick changes nothing.

#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"
#include "Controls/PickerControl/PickerLayoutDelegate.h"
#include "Model/Bridging/TaskWrapper.h"

class DelegatePickerViewController : public CollectionViewBasedPickerViewController, public PickerLayoutDelegate {
    ZF_CLASS(DelegatePickerViewController)
public:
    static constexpr const char* storyboardIdentifier = "DelegatePickerViewController";

    DelegatePickerViewController() = default;

    TaskWrapper* task() const { return _task.get(); }
    // The suggestions are the field's to give (setContainer).
    void setTask(TaskWrapper* task) { _task = task; }

    std::string analyticsScreenName() const override { return "Delegate Picker"; }
    ZFoundation::ObjPtr<ZFoundation::Object> _pick(ZFoundation::Object* object) override;
    void _commitPick(ZFoundation::Object* object) override;
    std::unique_ptr<Kit::CollectionViewLayout> defaultLayout() override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> instantiateCollectionViewItem(const Kit::IndexPath& indexPath) override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object* object) override;
    double heightForItem(const Kit::IndexPath& indexPath, double width) override;

    void viewDidLoad() override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
