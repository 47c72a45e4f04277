#pragma once
// The picker under the locations field: the stored locations the task does
// not have, then the places the map search finds, each section under its
// header. Typing highlights no suggestion by itself. Picking a location
// assigns it; picking a place first makes a stored location of it; the
// pick is then committed. Without a task a pick changes nothing.

#include "Controls/PickerControl/PickerLayoutDelegate.h"
#include "Controls/PickerControl/TaskPickerViewController.h"

class LocationsPickerViewController : public TaskPickerViewController, public PickerLayoutDelegate {
    ZF_CLASS(LocationsPickerViewController)
public:
    static constexpr const char* storyboardIdentifier = "LocationsPickerViewController";

    LocationsPickerViewController() = default;

    std::string analyticsScreenName() const override { return "Location Picker"; }
    bool leavesSuggestionUnselected() const override { return true; }
    std::unique_ptr<Kit::CollectionViewLayout> defaultLayout() override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> instantiateCollectionViewItem(const Kit::IndexPath& indexPath) override;
    ZFoundation::ObjPtr<PickerCollectionViewItem> itemForJumpAnimation(ZFoundation::Object* object) override;
    double heightForItem(const Kit::IndexPath& indexPath, double width) override;

    void viewDidLoad() override;

protected:
    ZFoundation::ObjPtr<ZFoundation::Object> assignPicked(TaskWrapper* task, ZFoundation::Object* object) override;
};
