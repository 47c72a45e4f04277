#pragma once
// The locations field of the task editor: the task's location as its one
// chip; typing opens the picker of stored locations and places found on
// the map under the field. A location made from typed text opens its map
// editor under the field, so that it can be placed; closing the editor
// deselects the chip and puts the insertion point back into the text.

#include "Components/Locations/LocationViewController.h"
#include "Controls/LocationsControl/LocationsPickerViewController.h"
#include "Controls/TextualPickerView/TaskPartTokenControl.h"

class LocationsControl : public TaskPartTokenControl {
    ZF_CLASS(LocationsControl)
public:
    explicit LocationsControl(const Kit::Rect& frame = {});

    LocationsPickerViewController* locationsPickerViewController() const
    {
        return static_cast<LocationsPickerViewController*>(taskPickerViewController());
    }

    // The map editor's overlay, made on first use from the aux storyboard's
    // location editor; none when the scene is missing.
    OverlayEditorWindowController* newLocationPickerWindowController();
    LocationViewController* locationEditor() const { return _locationEditor.get(); }

    // Shows the selected chip's location (none without a selection) in the editor.
    void openTokenEditor() override;
    void closeTokenEditor() override;
    void overlayDidDismiss(OverlayEditorWindowController* overlay) override;
    void viewWillMoveToWindow(Kit::Window* window) override;

private:
    ZFoundation::ObjPtr<LocationViewController> _locationEditor;
    ZFoundation::ObjPtr<OverlayEditorWindowController> _newLocationPickerWindowController;
};
