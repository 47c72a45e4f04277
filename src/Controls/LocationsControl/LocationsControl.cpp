/*
 * Binds the generic token field to a task's location by handing it a placeholder key, a picker
 * scene identifier and two factories, one for the adapter behind the chip and one for the
 * container of suggestions. The rest looks after the overlay with the location editor, which is
 * built on first use, given the selected chip's location at each opening and dropped when the
 * field leaves its window.
 */
#include "Controls/LocationsControl/LocationsControl.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Controls/LocationsControl/Containers/PickableLocationsContainer.h"
#include "Controls/LocationsControl/LocationsContainerAdapter.h"

ZF_DEFINE_CLASS(LocationsControl, TaskPartTokenControl)

using ZFoundation::ObjPtr;

namespace {

const TaskPartTokenControl::Part locationPart{
    "PlaceholderFieldTaskLocation",
    LocationsPickerViewController::storyboardIdentifier,
    [](TaskWrapper* task) -> ObjPtr<PickerContainerMutableInterfaceContainerUIWrapperAdapter> {
        return ZFoundation::adopt(new LocationsContainerAdapter(task));
    },
    [](TaskWrapper* task) -> ObjPtr<TwoSourcePickerContainer> {
        return ZFoundation::adopt(new PickableLocationsContainer(task));
    },
};

} // namespace

LocationsControl::LocationsControl(const Kit::Rect& frame) : TaskPartTokenControl(locationPart, frame) {}

OverlayEditorWindowController* LocationsControl::newLocationPickerWindowController()
{
    if (!_newLocationPickerWindowController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        _locationEditor = aux ? aux->instantiate<LocationViewController>(LocationViewController::storyboardIdentifier)
                              : nullptr;
        // Nothing is kept on failure, so the next call tries the storyboard again.
        if (!_locationEditor)
            return nullptr;
        _newLocationPickerWindowController = ZFoundation::adopt(new OverlayEditorWindowController(
            _locationEditor.get(), this, this,
            {GlobalConstants::overlayEditorOffset.x, GlobalConstants::overlayEditorOffset.y}));
    }
    return _newLocationPickerWindowController.get();
}

void LocationsControl::openTokenEditor()
{
    OverlayEditorWindowController* overlay = newLocationPickerWindowController();
    if (!overlay)
        return;
    // The editor is reused between openings, so its location is set anew each time, before the
    // overlay shows. Without a selected location the cast passes null.
    _locationEditor->setLocation(dynamic_cast<LocationWrapper*>(selectedToken()));
    _locationEditor->updateOverlay();
    overlay->presentOverlay(false);
}

void LocationsControl::closeTokenEditor()
{
    // Tests the member and not the getter, so that closing never builds an overlay.
    if (_newLocationPickerWindowController && _newLocationPickerWindowController->isVisible())
        _newLocationPickerWindowController->dismissOverlay();
}

void LocationsControl::overlayDidDismiss(OverlayEditorWindowController* overlay)
{
    // Deselects the chip, puts the insertion point into the text and closes the editor.
    if (overlay && overlay == _newLocationPickerWindowController.get())
        focusText();
    else
        TaskPartTokenControl::overlayDidDismiss(overlay);
}

void LocationsControl::viewWillMoveToWindow(Kit::Window* window)
{
    TaskPartTokenControl::viewWillMoveToWindow(window);
    // The overlay holds the field; it goes with the window and is made again on the next use.
    if (!window) {
        // Both are cleared together: the getter tests just the overlay, and openTokenEditor then
        // uses the editor without a check.
        _newLocationPickerWindowController = nullptr;
        _locationEditor = nullptr;
    }
}
