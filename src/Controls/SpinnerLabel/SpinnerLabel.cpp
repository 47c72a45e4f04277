/*
 * Shows the core's text and drives its roll with an animation. A value change goes to the core,
 * which calls back to stop the old animation and, if animated, to start a new one. The animation
 * then feeds its progress to setProgress(), which redraws and checks the size; its end or stop
 * comes back through the delegate methods, which release it. Content changes pass through
 * noteContentChanged(), so the container is told only of real size changes.
 */
#include "Controls/SpinnerLabel/SpinnerLabel.h"

#include "Platform/Kit/SystemColor.h"

#include <cmath>

using namespace Kit;

ZF_DEFINE_CLASS(SpinnerLabel, Kit::View)
ZF_DEFINE_CLASS(SpinnerLabelAnimation, Kit::Animation)

using ZFoundation::adopt;

namespace {
constexpr double kSystemFontSize = 13;
}

SpinnerLabel::SpinnerLabel(const Rect& frame)
    : View(frame), _core(Font::systemFont(kSystemFontSize), SystemColor::label())
{
    // The blocks capture a bare this, which suits a core that is a member and dies with the label.
    _core.setBlockStopAnimation([this] { stopAnimation(); });
    _core.setBlockStartAnimation([this] { startAnimation(); });
    // The starting size is the baseline that noteContentChanged() compares against.
    _reportedSize = intrinsicContentSize();
}

SpinnerLabel::~SpinnerLabel()
{
    if (_animation) {
        // The delegate is cleared before stopping, so no stop callback reaches a label that is
        // being destroyed.
        _animation->setDelegate(nullptr);
        _animation->stopAnimation();
    }
}

void SpinnerLabel::setValue(int64_t value)
{
    setValue(value, false);
}

void SpinnerLabel::setValue(int64_t value, bool animated)
{
    if (value == _core.value())
        return;
    _core.setValue(value, animated);
    setNeedsDisplay();
    noteContentChanged();
}

Font SpinnerLabel::font() const
{
    return _core.font() ? *_core.font() : Font::systemFont(kSystemFontSize);
}

void SpinnerLabel::setFont(const Font& font)
{
    _core.setFont(font);
    // The kept widths were measured in the old font, and the size check below must not use them.
    _widths.clear();
    setNeedsDisplay();
    noteContentChanged();
}

void SpinnerLabel::setTextColor(const Color& color)
{
    _core.setTextColor(color);
    setNeedsDisplay();
}

void SpinnerLabel::setProgress(double progress)
{
    if (progress == _core.progress())
        return;
    _core.setProgress(progress);
    setNeedsDisplay();
    noteContentChanged();
}

void SpinnerLabel::setFormatter(SpinnerLabelCore::Formatter formatter)
{
    _core.setFormatter(std::move(formatter));
    setNeedsDisplay();
    noteContentChanged();
}

void SpinnerLabel::prepareForInterfaceBuilder()
{
    setProgress(0);
    setValue(12345);
}

// ---- animation

void SpinnerLabel::startAnimation()
{
    setProgress(0);
    // Detaches an animation still held, so its late callbacks cannot end or drop the new one.
    if (_animation)
        _animation->setDelegate(nullptr);
    _animation = adopt(new SpinnerLabelAnimation(animationDuration, AnimationCurve::EaseOut, this));
    _animation->setDelegate(this);
    _animation->startAnimation();
}

void SpinnerLabel::stopAnimation()
{
    if (_animation && _animation->isAnimating())
        _animation->stopAnimation();
}

void SpinnerLabel::dropAnimation()
{
    if (_animation)
        _animation->setDelegate(nullptr);
    _animation = nullptr;
}

void SpinnerLabel::animationDidEnd(Animation*)
{
    // The transition ends before the size check below, which then measures the plain text instead
    // of the padded frame.
    _core.endTransition();
    dropAnimation();
    // The last frame still shows the padded texts.
    setNeedsDisplay();
    noteContentChanged();
}

void SpinnerLabel::animationDidStop(Animation*)
{
    // The texts of the roll are left alone: in a value change, the core clears or replaces them
    // right after the stop callback.
    setProgress(0);
    dropAnimation();
}

// ---- size and drawing

void SpinnerLabel::noteContentChanged()
{
    // The shown text changes every frame of a roll; the container hears of it
    // only when the width it asks for does.
    Size size = intrinsicContentSize();
    if (size == _reportedSize)
        return;
    _reportedSize = size;
    invalidateIntrinsicContentSize();
}

double SpinnerLabel::textWidth(const std::u16string& text) const
{
    // A count shows a handful of texts (its values and a roll's frames);
    // the raised characters of a frame change its height, not its width.
    constexpr size_t kKept = 16;
    // Searches from the newest entry, as repeated questions mostly concern the text shown last.
    for (auto it = _widths.rbegin(); it != _widths.rend(); ++it)
        if (it->first == text)
            return it->second;
    // The oldest measurement goes first; finding a text again does not move it back, so the order
    // is that of measuring.
    if (_widths.size() == kKept)
        _widths.erase(_widths.begin());
    double width = StyledText(text, _core.font(), std::nullopt).size().width;
    _widths.emplace_back(text, width);
    return width;
}

Size SpinnerLabel::intrinsicContentSize() const
{
    double width = _core.sourceText() && _core.targetText() ? textWidth(_core.attributedString().text.string())
                                                            : textWidth(_core.text());
    // A text 40 points wide in a 13-point font asks for 44 by 39.
    return {std::round(width * 1.1), 3 * font().pointSize()};
}

void SpinnerLabel::drawRect(GraphicsContext& context, const Rect&)
{
    SpinnerFrame frame = _core.attributedString();
    Size size = frame.text.size();
    Rect b = bounds();
    // A character raised by 6 makes the text 6 higher, and centring alone would push the baseline
    // down by 3. The correction is then 3, and subtracting it moves the text back up, since y
    // grows downwards here.
    frame.text.drawInRect(context, {b.minX() + (b.width() - size.width) / 2,
                                    b.minY() + (b.height() - size.height) / 2 - frame.verticalCorrection, size.width,
                                    size.height});
}

// ---- the animation

SpinnerLabelAnimation::SpinnerLabelAnimation(double duration, AnimationCurve curve, SpinnerLabel* label)
    : Animation(duration, curve), _label(label)
{
}

void SpinnerLabelAnimation::setCurrentProgress(double progress)
{
    Animation::setCurrentProgress(progress);
    // The label is held weakly and may be gone while the animation still runs. It gets the
    // progress the base class now reports, not the raw argument.
    if (SpinnerLabel* label = _label.get())
        label->setProgress(currentProgress());
}
