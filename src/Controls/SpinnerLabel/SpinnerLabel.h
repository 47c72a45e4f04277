#pragma once
// A small view that shows one integer, centred; an animated change rolls the
// characters that differ like the wheels of a counter (up when the number
// grows, down when it shrinks) over 0.75 seconds.

#include "Controls/SpinnerLabel/SpinnerLabelCore.h"
#include "Platform/Kit/Animation.h"
#include "Platform/Kit/View.h"

#include <string>
#include <utility>
#include <vector>

class SpinnerLabelAnimation;

class SpinnerLabel : public Kit::View, public Kit::AnimationDelegate {
    ZF_CLASS(SpinnerLabel)
public:
    static constexpr double animationDuration = 0.75;

    explicit SpinnerLabel(const Kit::Rect& frame = {});

    const SpinnerLabelCore& core() const { return _core; }
    int64_t value() const { return _core.value(); }
    // Shows the value at once.
    void setValue(int64_t value);
    void setValue(int64_t value, bool animated);

    Kit::Font font() const;
    void setFont(const Kit::Font& font);
    std::optional<Kit::Color> textColor() const { return _core.textColor(); }
    void setTextColor(const Kit::Color& color);
    double progress() const { return _core.progress(); }
    // Redraws when the progress changes.
    void setProgress(double progress);
    // The core's formatter.
    const SpinnerLabelCore::Formatter& formatter() const { return _core.formatter(); }
    void setFormatter(SpinnerLabelCore::Formatter formatter);
    // The running animation, or null.
    SpinnerLabelAnimation* animation() const { return _animation.get(); }

    // The design-time preview: 12345 at rest.
    void prepareForInterfaceBuilder();

    bool isFlipped() const override { return true; }
    // 1.1 times the width of the frame shown now, by three times the point size.
    // The widths of the last few texts shown are kept until the font changes.
    Kit::Size intrinsicContentSize() const override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    void animationDidEnd(Kit::Animation* animation) override;
    void animationDidStop(Kit::Animation* animation) override;

protected:
    ~SpinnerLabel() override;

private:
    void startAnimation();
    void stopAnimation();
    void dropAnimation();
    // Tells the container when the intrinsic size changed.
    void noteContentChanged();
    // The width of `text` in the label's font, measured once.
    double textWidth(const std::u16string& text) const;

    SpinnerLabelCore _core;
    ZFoundation::ObjPtr<SpinnerLabelAnimation> _animation;
    Kit::Size _reportedSize;
    // Texts measured in the current font, the latest last.
    mutable std::vector<std::pair<std::u16string, double>> _widths;
};

// Drives a label's progress; it refers to the label weakly.
class SpinnerLabelAnimation : public Kit::Animation {
    ZF_CLASS(SpinnerLabelAnimation)
public:
    SpinnerLabelAnimation(double duration, Kit::AnimationCurve curve, SpinnerLabel* label);
    SpinnerLabel* spinnerLabel() const { return _label.get(); }
    void setCurrentProgress(double progress) override;

private:
    Kit::WeakRef<SpinnerLabel> _label;
};
