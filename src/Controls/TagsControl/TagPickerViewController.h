#pragma once
// The picker under the tags field: the tags not yet assigned to the task,
// one row each under one header. A pick assigns the tag and commits.

#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"
#include "Controls/PickerControl/PickerLayoutDelegate.h"
#include "Model/Bridging/TaskWrapper.h"

class TagPickerViewController : public CollectionViewBasedPickerViewController, public PickerLayoutDelegate {
    ZF_CLASS(TagPickerViewController)
public:
    TagPickerViewController() = default;

    TaskWrapper* task() const { return _task.get(); }
    // The suggestions become the tags the task lacks; none without a task.
    void setTask(TaskWrapper* task);

    std::string analyticsScreenName() const override { return "Tag Picker"; }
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
