/*
 * Puts one root view, made in the constructor, between the layer and its content. Animating the
 * root's "frame" sets the layer's frame, while its "alphaValue" is the opacity of the whole
 * overlay. Content set later is fitted inside that root, one view at a time.
 */
#include "Controls/BaseViews/OverlayWindow.h"

#include "Platform/Kit/Layer.h"

using Kit::AnimatableProperty;
using Kit::Rect;
using Kit::View;

ZF_DEFINE_CLASS(OverlayWindow, Kit::FloatingLayer)

namespace {

// The root of the layer: its animated frame is the layer's.
class OverlayFrameView : public View {
public:
    explicit OverlayFrameView(OverlayWindow* layer) : _layer(layer) {}

    std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override
    {
        if (key == "frame")
            return AnimatableProperty::rect([this] { return frame(); },
                                            [this](const Rect& r) {
                                                if (OverlayWindow* layer = _layer.get())
                                                    layer->setFrame(r);
                                            });
        if (key == "alphaValue")
            return AnimatableProperty::number([this] { return alphaValue(); },
                                              [this](double alpha) { setAlphaValue(alpha); });
        return View::animatablePropertyForKey(key);
    }

private:
    // Weak, so that a root view outliving its layer ignores frame steps instead of reaching a
    // destroyed object.
    Kit::WeakRef<OverlayWindow> _layer;
};

} // namespace

OverlayWindow::OverlayWindow(const Rect& frame) : FloatingLayer(frame)
{
    auto root = ZFoundation::adopt(new OverlayFrameView(this));
    setContentView(root.get());
}

void OverlayWindow::setMayBecomeKey(bool mayBecomeKey)
{
    _mayBecomeKey = mayBecomeKey;
    // Withdrawing the permission also gives up the keys, in case the layer holds them at that
    // moment.
    if (!mayBecomeKey)
        resignKeyLayer();
}

void OverlayWindow::setContent(View* view)
{
    // Setting the same view again must not remove it and add it back.
    if (view == _content.get())
        return;
    if (_content)
        _content->removeFromSuperview();
    _content = view;
    if (!view)
        return;
    // Only the size is taken from the root's bounds; the content starts at its origin.
    Rect bounds = frameView()->bounds();
    view->setFrame({0, 0, bounds.width(), bounds.height()});
    view->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    frameView()->addSubview(view);
}

double OverlayWindow::alphaValue() const
{
    return frameView()->alphaValue();
}

void OverlayWindow::setAlphaValue(double alpha)
{
    frameView()->setAlphaValue(alpha);
}
