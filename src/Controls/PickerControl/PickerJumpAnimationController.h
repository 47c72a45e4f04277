#pragma once
// The picked row flying to its new token: a copy of the row, in a floating
// layer of the field's window above everything else, moves from the row's
// place to the token's in 0.35 s (ease out), with a small rotation wobble
// when it travels far enough up or down. When the move ends the layer goes
// and the delegate is told. Rectangles are in screen coordinates (y up).
// Main thread only.

#include "Controls/PickerControl/PickerViewController.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/WeakRef.h"

#include <optional>

class PickerJumpAnimationController;

class PickerJumpAnimationControllerDelegate {
public:
    virtual ~PickerJumpAnimationControllerDelegate() = default;
    virtual void pickerJumpAnimationDidFinish(PickerJumpAnimationController* controller) = 0;
    Kit::LifeToken lifeToken() const { return _lifeToken; }

private:
    Kit::LifeToken _lifeToken = std::make_shared<const char>();
};

class PickerJumpAnimationController : public ZFoundation::Object {
    ZF_CLASS(PickerJumpAnimationController)
public:
    static constexpr double duration = 0.35;
    static constexpr double wobbleAngle = 0.08;
    // The layer reaches this far beyond both rectangles.
    static constexpr double margin = 10;

    // Shows the source's copy of the object's row at `from` in `window`.
    PickerJumpAnimationController(ZFoundation::Object* object, PickerJumpAnimationControllerSource* source,
                                  PickerJumpAnimationControllerDelegate* delegate, const Kit::Rect& from,
                                  Kit::Window* window);

    ZFoundation::Object* object() const { return _object.get(); }
    PickerJumpAnimationControllerDelegate* delegate() const { return _delegate.get(); }
    void setDelegate(PickerJumpAnimationControllerDelegate* delegate) { _delegate = delegate; }
    const Kit::Rect& from() const { return _from; }
    const std::optional<Kit::Rect>& to() const { return _to; }
    // Grows the layer over both rectangles; the row stays where it is on screen.
    void setTo(const Kit::Rect& to);
    PickerCollectionViewItem* viewController() const { return _item.get(); }
    Kit::FloatingLayer* layer() const { return _layer.get(); }

    // Whether the move wobbles, and which way: +angle moving left, -angle
    // otherwise; 0 when the rows' vertical distance is below the threshold.
    static double wobbleFor(const Kit::Rect& from, const Kit::Rect& to);
    // Moves the row to `to` (set before); at the end the layer goes and the delegate is told.
    void run();
    // Takes the layer away without moving; the delegate is told.
    void finish();

protected:
    ~PickerJumpAnimationController() override;

private:
    Kit::Rect inLayer(const Kit::Rect& screenRect) const;

    Kit::WeakRef<PickerJumpAnimationControllerDelegate> _delegate;
    ZFoundation::ObjPtr<ZFoundation::Object> _object;
    Kit::Rect _from;
    std::optional<Kit::Rect> _to;
    ZFoundation::ObjPtr<PickerCollectionViewItem> _item;
    ZFoundation::ObjPtr<Kit::FloatingLayer> _layer;
    ZFoundation::ObjPtr<Kit::View> _mover;
    Kit::WeakRef<Kit::Window> _window;
    bool _finished = false;
};
