#pragma once
// What the owner of an overlay editor hears: the overlay has appeared, and
// it has closed. The controller holds its delegate without retaining it and
// tells it nothing once it is gone.

#include <memory>

class OverlayEditorWindowController;

class OverlayEditorWindowControllerDelegate {
public:
    virtual ~OverlayEditorWindowControllerDelegate() = default;
    // Once per presentation, when the fade-in has ended.
    virtual void overlayEditorWindowControllerDidPresent(OverlayEditorWindowController* controller) = 0;
    // Once per dismissal of a shown overlay, after it has closed.
    virtual void overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController* controller) = 0;

    std::weak_ptr<const char> overlayDelegateLife() const { return _life; }

private:
    std::shared_ptr<const char> _life = std::make_shared<const char>(0);
};
