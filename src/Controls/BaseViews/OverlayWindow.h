#pragma once
// The borderless floating panel of overlay editors and of the linking
// outlet's tooltip: a floating layer of the parent window that takes the
// keys only when its owner allows it, drawn as one group at its own opacity.
// Its frame and its opacity move through the animator of its frame view
// ("frame" in the parent window's coordinates, "alphaValue").

#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/View.h"

class OverlayWindow : public Kit::FloatingLayer {
    ZF_CLASS(OverlayWindow)
public:
    explicit OverlayWindow(const Kit::Rect& frame = {});

    // Off by default: the keys stay in the window below.
    bool canBecomeKeyLayer() const override { return _mayBecomeKey; }
    void setMayBecomeKey(bool mayBecomeKey);

    // The layer's root view; the content goes inside it.
    Kit::View* frameView() const { return contentView(); }
    // The view filling the layer, which follows its size; null removes it.
    void setContent(Kit::View* view);
    Kit::View* content() const { return _content.get(); }

    double alphaValue() const;
    void setAlphaValue(double alpha);
    Kit::Animator animator() { return Kit::animator(frameView()); }

private:
    bool _mayBecomeKey = false;
    ZFoundation::ObjPtr<Kit::View> _content;
};
