// The bubble always leaves its window when its fade-out ends, so a fade-out
// that ends short of 0 cannot leave an invisible bubble that refuses every
// later click.

#include "Controls/LinkerOutletView/LinkerOutletTooltip.h"

#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Foundation/LocalizedString.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

using Kit::Rect;

namespace {

// Space in points at the left and right of both the line and the illustration.
constexpr double labelInset = 5;
constexpr double gap = 3;

Kit::Font labelFont()
{
    return Kit::Font::systemFont(11, QFont::DemiBold);
}

// The bubble's face: a rounded plate with the explaining line over the illustration.
class TooltipBubbleView : public Kit::View {
public:
    TooltipBubbleView() : _text(LinkerOutletView::standardToolTip())
    {
        _illustration = ZFoundation::adopt(new LinkingOutletTooltipView());
        addSubview(_illustration.get());
    }
    // With y growing downwards, the line sits at the top and the illustration's offset is simply
    // what lies above it.
    bool isFlipped() const override { return true; }
    LinkingOutletTooltipView* illustration() const { return _illustration.get(); }

    // Both layout and drawing take the line's place from here, so the illustration starts below
    // the text as it really wraps. In a bubble 250 wide the line gets 240; a wrapped height of
    // 27.4 becomes 28, giving a rect from y 3 to 31.
    Rect labelRect() const
    {
        double w = bounds().width() - 2 * labelInset;
        QFontMetricsF metrics(labelFont().qFont());
        QRectF used = metrics.boundingRect(QRectF(0, 0, w, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                           QString::fromStdU16String(_text));
        return {labelInset, gap, w, std::ceil(used.height())};
    }
    void layout() override
    {
        Rect label = labelRect();
        double top = label.maxY() + gap;
        // With the line ending at 31, the illustration starts at 34 and gets 41 of the bubble's 75
        // points. A text taller than the bubble leaves it height 0, not a negative one.
        _illustration->setFrame({labelInset, top, bounds().width() - 2 * labelInset,
                                 std::max(0.0, bounds().height() - top)});
    }
    void drawRect(Kit::GraphicsContext& context, const Rect&) override
    {
        context.setFillColor(Kit::Color::named("tooltip-background").value_or(Kit::Color(0.97, 0.97, 0.97)));
        Kit::BezierPath::roundedRect(bounds(), 3, 3).fill(context);
        // A hairline keeps the bubble apart from a background of the same lightness.
        context.setStrokeColor(Kit::Color::named("tooltip-border").value_or(Kit::Color(0, 0, 0, 0.18)));
        // Half a point in, a stroke 1 wide lies wholly inside the bounds and is not clipped; the
        // radius shrinks by the same half, from 3 to 2.5, to stay parallel to the plate.
        Kit::BezierPath edge = Kit::BezierPath::roundedRect(bounds().insetBy(0.5, 0.5), 2.5, 2.5);
        edge.setLineWidth(1);
        edge.stroke(context);
        QPainter& painter = context.painter();
        // The painter is shared with whatever is drawn next, so the font and pen are put back
        // afterwards.
        painter.save();
        painter.setFont(labelFont().qFont());
        painter.setPen(Kit::SystemColor::secondaryLabel().qColor());
        Rect r = labelRect();
        painter.drawText(QRectF(r.minX(), r.minY(), r.width(), r.height()), Qt::AlignHCenter | Qt::TextWordWrap,
                         QString::fromStdU16String(_text));
        painter.restore();
    }

private:
    std::u16string _text;
    ZFoundation::ObjPtr<LinkingOutletTooltipView> _illustration;
};

// Shared by all knobs. The window and bubble are made at the first showing and then kept; a
// hideTimer of 0 means that no hide is waiting.
struct TooltipState {
    ZFoundation::ObjPtr<OverlayWindow> window;
    ZFoundation::ObjPtr<TooltipBubbleView> bubble;
    Platform::RunLoop::TimerID hideTimer = 0;
    // Counts fades, so that only the latest one's completion acts.
    unsigned fade = 0;
};

TooltipState& tooltip()
{
    static TooltipState state;
    return state;
}

} // namespace

Rect LinkerOutletTooltip::tooltipFrame(const Kit::View* knob)
{
    Kit::Window* w = knob->window();
    Rect r = w ? knob->convertRectToView(knob->bounds(), nullptr) : Rect{};
    // A knob centred at 100 would put the bubble at -25, so it moves to 5. With the content ending
    // at 400, a knob centred at 380 gives 255, whose right end of 505 passes 395, so x becomes
    // 145. The right side is checked last and wins in a window too narrow for both margins.
    double x = std::max(5.0, r.midX() - width / 2);
    if (w) {
        double right = w->contentRect().maxX() - 5;
        if (x + width > right)
            x = right - width;
    }
    return {x, r.maxY() + 3, width, height};
}

OverlayWindow* LinkerOutletTooltip::window()
{
    return tooltip().window.get();
}

LinkingOutletTooltipView* LinkerOutletTooltip::tooltipView()
{
    return tooltip().bubble ? tooltip().bubble->illustration() : nullptr;
}

bool LinkerOutletTooltip::isHidePending()
{
    return tooltip().hideTimer != 0;
}

OverlayWindow* LinkerOutletTooltip::makeTooltipWindow(const Rect& frame)
{
    TooltipState& s = tooltip();
    // The frame counts only when the window is first made; show() places the bubble anew each
    // time.
    if (!s.window) {
        s.window = ZFoundation::adopt(new OverlayWindow(frame));
        s.bubble = ZFoundation::adopt(new TooltipBubbleView());
        s.window->setContent(s.bubble.get());
        s.window->frameView()->setWantsLayer(true);
        Kit::Layer* layer = s.window->frameView()->layer();
        // A clear layer leaves the corners outside the rounded plate see-through.
        layer->setBackgroundColor(Kit::Color(0, 0, 0, 0));
        layer->setCornerRadius(3);
        layer->setShadowColor(Kit::Color(0, 0, 0));
        layer->setShadowOpacity(0.25);
        layer->setShadowRadius(4);
        layer->setShadowOffset({0, -1});
    }
    return s.window.get();
}

void LinkerOutletTooltip::show(LinkerOutletView* knob)
{
    TooltipState& s = tooltip();
    Rect frame = tooltipFrame(knob);
    OverlayWindow* bubble = makeTooltipWindow(frame);
    // A visible window covers both fades and the time between them, and a pending timer means an
    // earlier click is still being served. A knob in no window gives the bubble nothing to stand
    // above.
    if (bubble->isVisible() || s.hideTimer || !knob->window())
        return;
    // The start of the rise: y grows upwards here, so -20 is below the final place. Frame and
    // alpha are set before the window comes to the front, so it does not flash at its old place.
    bubble->setFrame(frame.offsetBy(0, -20));
    bubble->setAlphaValue(0);
    bubble->orderFront(knob->window());
    // Keeps the knob's plain tooltip from appearing beside the bubble; the end of the fade-out
    // restores it.
    knob->setToolTip({});
    // If this fade-in takes number 1 and a hide takes 2 before it completes, its completion finds
    // 1 against 2 and does not start the illustration.
    unsigned fade = ++s.fade;
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(fadeInDuration);
            context.setTimingFunction(Kit::TimingFunction::easeOut());
            bubble->animator().setValue("alphaValue", 1.0);
            bubble->animator().setFrame(frame);
        },
        [fade] {
            TooltipState& state = tooltip();
            if (fade == state.fade && state.window->alphaValue() == 1)
                state.bubble->illustration()->startAnimation();
        });
    if (s.hideTimer)
        Platform::RunLoop::main()->removeTimer(s.hideTimer);
    // The knob may be gone when the timer fires; hide() then gets null and works from the bubble's
    // own frame.
    Kit::WeakRef<LinkerOutletView> weakKnob(knob);
    s.hideTimer = Platform::RunLoop::main()->addTimer(hideDelay, 0, [weakKnob] {
        // Cleared first, since a timer left marked as pending would make show() refuse later
        // clicks.
        tooltip().hideTimer = 0;
        hide(weakKnob.get());
    });
}

void LinkerOutletTooltip::hide(LinkerOutletView* knob)
{
    TooltipState& s = tooltip();
    if (!s.window || !s.window->isVisible())
        return;
    // Measured again because the knob may have moved since the click; without a knob in a window,
    // the bubble rises from where it is.
    Rect frame = knob && knob->window() ? tooltipFrame(knob) : s.window->frame();
    Kit::WeakRef<LinkerOutletView> weakKnob(knob);
    unsigned fade = ++s.fade;
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(fadeOutDuration);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            s.window->animator().setValue("alphaValue", 0.0);
            s.window->animator().setFrame(frame.offsetBy(0, 40));
        },
        [fade, weakKnob] {
            TooltipState& state = tooltip();
            // A newer fade has taken over, and this one must not remove the window under it.
            if (fade != state.fade)
                return;
            state.window->orderOut();
            // Reset while out of sight, so the next showing starts the illustration from its
            // beginning.
            state.bubble->illustration()->resetAnimation();
            if (LinkerOutletView* k = weakKnob.get())
                k->setToolTip(LinkerOutletView::standardToolTip());
        });
}
