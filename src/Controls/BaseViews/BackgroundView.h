#pragma once
// The background view the rest of the interface makes and derives from:
// always layer-backed, flipped, and its appearance properties animate.

#include "Controls/BaseViews/GenericBackgroundView.h"

#include <string_view>

class BackgroundView : public GenericBackgroundView {
    ZF_CLASS(BackgroundView)
public:
    explicit BackgroundView(const Kit::Rect& frame = {}) : GenericBackgroundView(frame) {}

    bool wantsLayer() const override { return true; }
    void setWantsLayer(bool) override {}
    bool isFlipped() const override { return true; }
    // Whether a change of the property through the animator animates (with
    // the animation context's duration and timing) rather than jumping.
    static bool animatesKey(std::string_view key);
    // The animated keys move step by step; the other appearance properties are set at once.
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;
};
