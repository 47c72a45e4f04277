#pragma once
// The picker under the locations field: the stored locations the task does
// not have, then the places the map search finds, each section under its
// header. Typing highlights no suggestion by itself. Picking a location
// assigns it; picking a place first makes a stored location of it; the
// pick is then committed. Without a task a pick changes nothing.

#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"
#include "Controls/PickerControl/PickerLayoutDelegate.h"
#include "Model/Bridging/TaskWrapper.h"

class LocationsPickerViewController : public CollectionViewBasedPickerViewController, public PickerLayoutDelegate {
    ZF_CLASS(LocationsPickerViewController)
public:
    static constexpr const char* storyboardIdentifier = "LocationsPickerViewController";

    LocationsPickerViewController() = default;

    TaskWrapper* task() const { return _task.get(); }
    // The suggestions are the field's to give (setContainer).
    void setTask(TaskWrapper* task) { _task = task; }

    std::string analyticsScreenName() const override { return "Location Picker"; }
    bool leavesSuggestionUnselected() const override { return true; }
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
