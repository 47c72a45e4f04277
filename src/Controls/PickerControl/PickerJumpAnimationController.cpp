/*
 * Flies a copy of a picked row across a floating layer to its token. The constructor puts the row
 * inside a mover view at the starting place, setTo enlarges the layer to cover the whole trip, and
 * run animates the mover's frame and, for longer vertical trips, its rotation. Each ending goes
 * through finish, which removes the layer and tells the delegate once. Screen rectangles are
 * converted to window coordinates for the layer and then to layer coordinates for the mover.
 */
#include "Controls/PickerControl/PickerJumpAnimationController.h"

#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/Window.h"

#include <cmath>
#include <numbers>

ZF_DEFINE_ROOT_CLASS(PickerJumpAnimationController)

namespace {

// Carries the row; "jump" runs 0 to 1 and turns it out to the wobble angle and back.
class JumpView : public Kit::View {
public:
    using View::View;
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::View::ownClass(); }
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override
    {
        // Only "jump" is handled here; the frame and other keys keep the base view's handling.
        if (key != "jump")
            return View::animatablePropertyForKey(key);
        return Kit::AnimatableProperty::number([this] { return _jump; },
                                               [this](double t) {
                                                   _jump = t;
                                                   // The sine makes the row land upright: the rotation
                                                   // is 0 at t = 0, the full angle at t = 0.5, and back
                                                   // to about 0 at t = 1.
                                                   setTransform(Kit::AffineTransform::rotation(
                                                       angle * std::sin(std::numbers::pi * t)));
                                               });
    }
    double angle = 0;

private:
    double _jump = 0;
};

// Shows the row and takes no keys.
class JumpLayer : public Kit::FloatingLayer {
public:
    using FloatingLayer::FloatingLayer;
    bool canBecomeKeyLayer() const override { return false; }
};

} // namespace

PickerJumpAnimationController::PickerJumpAnimationController(ZFoundation::Object* object,
                                                             PickerJumpAnimationControllerSource* source,
                                                             PickerJumpAnimationControllerDelegate* delegate,
                                                             const Kit::Rect& from, Kit::Window* window)
    : _delegate(delegate), _object(object), _from(from), _window(window)
{
    Kit::Rect frame = window ? window->convertRectFromScreen(from) : from;
    _layer = ZFoundation::adopt(new JumpLayer(frame));
    _layer->setContentView(ZFoundation::adopt(new Kit::View({{0, 0}, frame.size})).get());
    // The layer must exist by now, because inLayer subtracts its origin. At this point the layer
    // covers just the row, so the mover starts at its corner.
    _mover = ZFoundation::adopt(new JumpView(inLayer(from)));
    _layer->contentView()->addSubview(_mover.get());
    if (source)
        _item = source->itemForJumpAnimation(object);
    if (_item) {
        Kit::View* row = _item->view();
        row->setFrame({{0, 0}, from.size});
        // The row fills the mover and resizes with it, so animating the mover alone also brings
        // the row to the token's size.
        row->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
        _mover->addSubview(row);
    }
    if (window)
        _layer->orderFront(window);
}

PickerJumpAnimationController::~PickerJumpAnimationController()
{
    // Covers a controller released before finish has run, so that its layer does not stay on
    // screen.
    if (_layer)
        _layer->orderOut();
}

Kit::Rect PickerJumpAnimationController::inLayer(const Kit::Rect& screenRect) const
{
    Kit::Window* window = _window.get();
    Kit::Rect inWindow = window ? window->convertRectFromScreen(screenRect) : screenRect;
    // With the layer's corner at (90, 190) in the window, a rectangle at (100, 200) there lies at
    // (10, 10) in the layer.
    return inWindow.offsetBy(-_layer->frame().minX(), -_layer->frame().minY());
}

void PickerJumpAnimationController::setTo(const Kit::Rect& to)
{
    _to = to;
    // Negative insets grow the rectangle. If the row spans x 100 to 300 and the token 50 to 150,
    // the union is 50 to 300 and the layer spans 40 to 310.
    Kit::Rect screen = _from.unionWith(to).insetBy(-margin, -margin);
    Kit::Window* window = _window.get();
    Kit::Rect frame = window ? window->convertRectFromScreen(screen) : screen;
    // The layer is resized before the mover is placed, as inLayer must use the new origin for the
    // row to stay still on screen.
    _layer->setFrame(frame);
    _mover->setFrame(inLayer(_from));
}

double PickerJumpAnimationController::wobbleFor(const Kit::Rect& from, const Kit::Rect& to)
{
    if (std::fabs(from.midY() - to.minY()) < PickerControlConstants::jumpDistance)
        return 0;
    // Equal midpoints count as not moving left, so a straight vertical trip gets -0.08.
    return from.midX() > to.midX() ? wobbleAngle : -wobbleAngle;
}

void PickerJumpAnimationController::run()
{
    // With no destination there is nothing to animate, so the delegate hears of the end at once.
    // After an earlier finish the call has no effect.
    if (!_to || _finished) {
        finish();
        return;
    }
    // The completion handler copies this reference, which keeps the controller alive until the
    // move ends even if its owner lets go.
    ZFoundation::ObjPtr<PickerJumpAnimationController> keep(this);
    Kit::Rect target = inLayer(*_to);
    double angle = wobbleFor(_from, *_to);
    // Set before the animation starts, because the "jump" setter multiplies by it at every step.
    static_cast<JumpView*>(_mover.get())->angle = angle;
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(duration);
            context.setTimingFunction(PickerControlConstants::timingFunction());
            if (angle != 0)
                Kit::animator(_mover.get()).setValue("jump", 1.0);
            Kit::animator(_mover.get()).setFrame(target);
        },
        [keep] { keep->finish(); });
}

void PickerJumpAnimationController::finish()
{
    if (_finished)
        return;
    // Set before the delegate is called, so that a call to finish from inside the callback returns
    // at once.
    _finished = true;
    // The delegate may drop the last other reference during the callback; this one keeps the
    // object alive until the method returns.
    ZFoundation::ObjPtr<PickerJumpAnimationController> keep(this);
    _layer->orderOut();
    if (PickerJumpAnimationControllerDelegate* d = delegate())
        d->pickerJumpAnimationDidFinish(this);
}
