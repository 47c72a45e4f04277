// The view draws nothing of its own while the add button is in no window;
// the buttons still fade. Each appear() and disappear() starts a new run:
// the phases of an earlier run that end later change nothing.

#include "Components/TaskLinkingUI/NewTaskLinkView.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Layout/BezierPathExtensions.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <numbers>

using Kit::BezierPath;
using Kit::Point;
using Kit::Rect;
using C = NewTaskLinkConstants;

// Draws two arrows between the anchor's add button and two choice buttons, fades the choices in
// and out, and hands their presses to a delegate. layout() measures the buttons and picks
// _arrangement, which the path functions then follow, so it has to run before the arrows are
// drawn. _progress is the one number behind the arrows' look: the second animation phase moves it
// from 0 to 1, the heartbeat then keeps rewriting it, and drawRect() turns it into trimmed paths
// according to _state. Since animation and heartbeat write the same value, disappear() stops the
// heartbeat before it starts its own run.
ZF_DEFINE_CLASS(NewTaskLinkView, Kit::View)

NewTaskLinkView::NewTaskLinkView(ZXButton* addButton)
    : Kit::View(Kit::Rect{}),
      _addButton(addButton),
      _button1(ZFoundation::adopt(new ZXButton())),
      _button2(ZFoundation::adopt(new ZXButton()))
{
    _button1->setTitle(WrapperTexts::localized("MenuItemAddTaskThatEnables"));
    _button2->setTitle(WrapperTexts::localized("MenuItemAddTaskThatDepends"));
    _button1->setAccessibilityIdentifier(u"ButtonAddTaskThatEnables");
    _button2->setAccessibilityIdentifier(u"ButtonAddTaskThatDepends");
    static const Kit::Selector left("leftAction:");
    static const Kit::Selector right("rightAction:");
    _button1->addTarget(this, left, ZXButtonEvent::pressUp);
    _button2->addTarget(this, right, ZXButtonEvent::pressUp);
    // The handlers capture a bare `this`; a counted pointer here would make the view hold itself.
    setActionHandler(left, [this](ZFoundation::Object*) { leftAction(); });
    setActionHandler(right, [this](ZFoundation::Object*) { rightAction(); });
    styleButton(_button1.get());
    styleButton(_button2.get());
    addSubview(_button1.get());
    addSubview(_button2.get());
}

NewTaskLinkView::~NewTaskLinkView() { stopHeartbeat(); }

void NewTaskLinkView::styleButton(ZXButton* button)
{
    // Deeper than the link colour in dark, so that the white title reads on it.
    Kit::Color fill = Kit::Color::named("new-task-link-choice").value_or(GlobalConstants::linkColor());
    button->setBackgroundFillColor(fill, ZXButtonState::normal);
    button->setBackgroundFillColor(fill.withPressedEffect(), ZXButtonState::highlighted);
    // Without this named colour the title gets no colour, unlike the fill above, which falls back
    // to the link colour.
    std::optional<Kit::Color> title = Kit::Color::named("text-toolbar-newtask");
    button->setTitleColor(title, ZXButtonState::normal);
    button->setTitleColor(title, ZXButtonState::highlighted);
    button->setTitleFont(Kit::Font::systemFont(13, QFont::DemiBold), ZXButtonState::normal);
    button->setCornerRadius(5);
    // The buttons start invisible because runPhases() fades them up from here.
    button->setAlphaValue(0);
    button->updateAttributedTitle();
}

NewTaskLinkViewDelegate* NewTaskLinkView::delegate() const
{
    // _delegate is a bare pointer that can outlive its object; the weak token expires together
    // with the delegate. An empty token, as stored for a null delegate, counts as expired too.
    return _delegateLife.expired() ? nullptr : _delegate;
}

void NewTaskLinkView::setDelegate(NewTaskLinkViewDelegate* delegate)
{
    _delegate = delegate;
    _delegateLife = delegate ? delegate->newTaskLinkViewDelegateLife() : std::weak_ptr<const char>();
}

void NewTaskLinkView::leftAction()
{
    if (NewTaskLinkViewDelegate* live = delegate())
        live->newTaskLinkViewAddTaskThatEnables(this);
}

void NewTaskLinkView::rightAction()
{
    if (NewTaskLinkViewDelegate* live = delegate())
        live->newTaskLinkViewAddTaskThatDepends(this);
}

namespace {
// Left button's right edge and right button's left edge this far from the centre line.
constexpr double kSide = C::lineSpacing / 2 + C::arcRadius + C::horizontalRun;
// The choices' centre below the add button's top.
constexpr double kCentreY = C::verticalRun + 20 + C::arcRadius;
} // namespace

// A choice begins kSide = 5 + 10 + 10 = 25 points from the centre line. With m = 100, both widths
// 120 and a window from 0 to 400, the left choice would start at 100 - 25 - 120 = -45, short of
// the margin at 5, while the right one ends at 245, within 395. The left choice also fits on the
// right, so the result is stackedRight.
NewTaskLinkView::Arrangement NewTaskLinkView::arrangementFor(double m, double leftWidth, double rightWidth,
                                                              double minX, double maxX)
{
    bool leftFits = m - kSide - leftWidth >= minX + edgeMargin;
    bool rightFits = m + kSide + rightWidth <= maxX - edgeMargin;
    // Equal answers mean that both fit or that neither does; with neither fitting, moving one
    // choice across would not help.
    if (leftFits == rightFits)
        return Arrangement::sideBySide;
    if (!rightFits && m - kSide - rightWidth >= minX + edgeMargin)
        return Arrangement::stackedLeft;
    if (!leftFits && m + kSide + leftWidth <= maxX - edgeMargin)
        return Arrangement::stackedRight;
    return Arrangement::sideBySide;
}

void NewTaskLinkView::layout()
{
    const double m = bounds().midX();
    Kit::Size sizes[2];
    for (int i = 0; i < 2; ++i) {
        ZXButton* button = i == 0 ? _button1.get() : _button2.get();
        button->layoutContent();
        sizes[i] = button->intrinsicContentSize();
    }
    _arrangement = Arrangement::sideBySide;
    if (Kit::Window* own = window(); own && own->contentView()) {
        // The window's extent is brought into this view's coordinates, because `m` and the button
        // widths are measured there. Without a window the arrangement stays side by side.
        Rect visible = convertRectFromView(own->contentView()->frame(), nullptr);
        _arrangement = arrangementFor(m, sizes[0].width, sizes[1].width, visible.minX(), visible.maxX());
    }
    const double top = bounds().minY();
    auto place = [&](ZXButton* button, Kit::Size size, bool leftOfCentre, bool lower) {
        double x = leftOfCentre ? m - kSide - size.width : m + kSide;
        // kCentreY is 30 + 20 + 10 = 60 below the view's top, and the arrows' horizontal parts run
        // 40 below the add button's bottom, so the two line up when that bottom lies 20 below the
        // view's top. The lower choice is at 95 and its arrow at 75, which keeps the same
        // difference.
        double y = top + kCentreY + (lower ? stackDrop : 0) - size.height / 2;
        button->setFrame({x, y, size.width, size.height});
    };
    // The choice that changes sides is also the one that drops: the first button for stackedRight,
    // the second for stackedLeft.
    place(_button1.get(), sizes[0], _arrangement != Arrangement::stackedRight,
          _arrangement == Arrangement::stackedRight);
    place(_button2.get(), sizes[1], _arrangement == Arrangement::stackedLeft, _arrangement == Arrangement::stackedLeft);
    setNeedsDisplayInRect(arrowsRect());
    Kit::View::layout();
}

Kit::View* NewTaskLinkView::hitTest(Point pointInSuperview)
{
    Kit::View* hit = Kit::View::hitTest(pointInSuperview);
    // A hit on the view itself means that neither button took the point, so it is reported as no
    // hit at all.
    return hit == this ? nullptr : hit;
}

void NewTaskLinkView::setProgress(double progress)
{
    _progress = progress;
    setNeedsDisplayInRect(arrowsRect());
}

std::optional<Kit::AnimatableProperty> NewTaskLinkView::animatablePropertyForKey(std::string_view key)
{
    // Makes "progress" known to Kit::animator(), which runPhases() relies on; writing through
    // setProgress() redraws the arrows at each step.
    if (key == "progress")
        return Kit::AnimatableProperty::number([this] { return _progress; }, [this](double p) { setProgress(p); });
    return Kit::View::animatablePropertyForKey(key);
}

// ---- geometry

BezierPath NewTaskLinkView::leftPath(double m, double y0, Arrangement arrangement)
{
    // The path runs from the choice to the add button, so its end, where the arrowhead goes, is at
    // the add button. Side by side with m = 100 and y0 = 50 it goes from (75, 90) to (85, 90),
    // round the corner to (95, 80) and up to (95, 56).
    const double r = C::arcRadius, v = C::verticalRun, h = C::horizontalRun, s = C::lineSpacing, g = C::buttonGap;
    BezierPath path;
    if (arrangement == Arrangement::stackedRight) {
        // From the lower choice on the right, left and up into the add button.
        const double level = y0 + v + stackDrop + r;
        // With m = 100 and y0 = 50 the level is 125: the line runs from (125, 125) left to (105,
        // 125), crosses the centre line in the arc and leaves it at (95, 115).
        path.moveTo({m + s / 2 + r + h, level});
        path.lineTo({m - s / 2 + r, level});
        path.appendArc({m - s / 2 + r, level - r}, r, 90, 180);
    } else {
        path.moveTo({m - s / 2 - r - h, y0 + v + r});
        path.lineTo({m - s / 2 - r, y0 + v + r});
        path.appendArc({m - s / 2 - r, y0 + v}, r, 90, 0, true);
    }
    // Ends half a line width early, so that the round cap stops exactly buttonGap below the add
    // button.
    path.lineTo({m - s / 2, y0 + g + kLineWidth / 2});
    return path;
}

BezierPath NewTaskLinkView::rightPath(double m, double y0, Arrangement arrangement)
{
    const double r = C::arcRadius, v = C::verticalRun, h = C::horizontalRun, s = C::lineSpacing, g = C::buttonGap;
    BezierPath path;
    // This path runs the other way, out of the add button, which puts the arrowhead at the choice.
    path.moveTo({m + s / 2, y0 + g});
    if (arrangement == Arrangement::stackedLeft) {
        // Down past the other choice, then left to the lower choice.
        const double turn = y0 + v + stackDrop;
        // `turn` is the height of the arc's centre, one radius above the horizontal part: with y0
        // = 50 it is 115, and the line then runs at 125.
        path.lineTo({m + s / 2, turn});
        path.appendArc({m + s / 2 - r, turn}, r, 0, 90);
        path.lineTo({m - s / 2 - r - h + kLineWidth / 2, turn + r});
    } else {
        path.lineTo({m + s / 2, y0 + v});
        path.appendArc({m + s / 2 + r, y0 + v}, r, 180, 90, true);
        // The choice's edge is at m + 25; the line stops at m + 24 and its round cap covers the
        // last point. The stacked branch mirrors this at m - 24.
        path.lineTo({m + s / 2 + r + h - kLineWidth / 2, y0 + v + r});
    }
    return path;
}

std::optional<NewTaskLinkView::ArrowPart> NewTaskLinkView::appearingPart(double p)
{
    if (p <= 0)
        return std::nullopt;
    // Cutting from the end alone makes the arrow grow out of its start. At p = 0.6 the last 0.4 of
    // the path is missing.
    ArrowPart part{0, 1 - p, std::nullopt};
    if (p >= kArrowAppearanceThreshold) {
        // 0.7 is the distance between the two thresholds, 0.95 - 0.25, and has to change with
        // them. At p = 0.6 the factor is 0.5 and the arrowhead 2.5 points long.
        double f = p < kArrowFixationThreshold ? (p - kArrowAppearanceThreshold) / 0.7 : 1;
        part.arrowLength = kArrowLength * f;
    }
    return part;
}

std::optional<NewTaskLinkView::ArrowPart> NewTaskLinkView::disappearingPart(double p, bool rightArrow)
{
    if (rightArrow && p >= 1)
        return std::nullopt;
    // Here the cut eats from the start while the tip stays put. At p = 0.6 the first 0.6 is gone
    // and the arrowhead has shrunk to 2.5 points; from 0.95 on there is no arrowhead.
    ArrowPart part{p, 0, std::nullopt};
    if (p < kArrowFixationThreshold) {
        double f = p < kArrowAppearanceThreshold ? 1 : 1 - (p - kArrowAppearanceThreshold) / 0.7;
        part.arrowLength = kArrowLength * f;
    }
    return part;
}

Rect NewTaskLinkView::addButtonRect() const
{
    Kit::Window* buttonWindow = _addButton ? _addButton->window() : nullptr;
    Kit::Window* own = window();
    if (!buttonWindow || !own)
        return {};
    // The add button can be in another window, so its rectangle travels through screen
    // coordinates: button, its window, screen, this window, this view.
    Rect inScreen = buttonWindow->convertRectToScreen(_addButton->convertRectToView(_addButton->bounds(), nullptr));
    return convertRectFromView(own->convertRectFromScreen(inScreen), nullptr);
}

Rect NewTaskLinkView::arrowsRect() const
{
    Rect b = addButtonRect();
    if (!_addButton || !_addButton->window())
        return {};
    const double m = bounds().midX();
    Rect arrows = leftPath(m, b.maxY(), _arrangement).bounds().unionWith(rightPath(m, b.maxY(), _arrangement).bounds());
    // Room for the round caps and the arrowheads' wings.
    return arrows.insetBy(-(kLineWidth + kArrowLength), -(kLineWidth + kArrowLength));
}

// ---- drawing

void NewTaskLinkView::drawArrow(Kit::GraphicsContext& context, const BezierPath& path, const ArrowPart& part) const
{
    BezierPath drawn = zx_pathByTrimmingHead(path, part.head, part.tail);
    QPainter& painter = context.painter();
    QColor colour = GlobalConstants::linkColor().qColor();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.drawPath(drawn.toQPainterPath());
    if (!part.arrowLength)
        return;
    // The arrowhead is built on the trimmed path, so it rides on the moving tip instead of waiting
    // at the full path's end.
    if (std::optional<BezierPath> head = zx_tailArrowWithLength(drawn, *part.arrowLength, std::numbers::pi / 2)) {
        painter.setPen(QPen(colour, kLineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(head->toQPainterPath());
    }
}

void NewTaskLinkView::drawRect(Kit::GraphicsContext& context, const Rect&)
{
    if (!_addButton || !_addButton->window())
        return;
    const double m = bounds().midX();
    const double y0 = addButtonRect().maxY();
    context.saveState();
    context.painter().setRenderHint(QPainter::Antialiasing, true);
    BezierPath left = leftPath(m, y0, _arrangement), right = rightPath(m, y0, _arrangement);
    if (_state == State::appear) {
        if (auto part = appearingPart(_progress)) {
            drawArrow(context, left, *part);
            drawArrow(context, right, *part);
        }
    } else {
        // Unlike in the appear state, the arrows need separate parts, because the right one is
        // dropped once progress reaches 1.
        if (auto part = disappearingPart(_progress, false))
            drawArrow(context, left, *part);
        if (auto part = disappearingPart(_progress, true))
            drawArrow(context, right, *part);
    }
    context.restoreState();
}

// ---- animations

void NewTaskLinkView::appear()
{
    ZFoundation::ObjPtr<NewTaskLinkView> keep(this);
    // Settles the buttons' frames and _arrangement before the first drawing.
    layoutSubtreeIfNeeded();
    _state = State::appear;
    setNeedsDisplay();
    // At 0 appearingPart() gives nothing, so no arrow shows while the left button fades in.
    setProgress(0);
    runPhases(1, [keep] { keep->startHeartbeat(); });
}

void NewTaskLinkView::disappear(std::function<void()> completion)
{
    // Has to come before the reset below, or a later tick would overwrite the progress with a
    // value near 1.
    stopHeartbeat();
    if (_state == State::appear) {
        _state = State::disappear;
        setNeedsDisplay();
    }
    // In the disappear state 0 means uncut arrows with full heads, so they stand whole until the
    // second phase.
    setProgress(0);
    runPhases(0, std::move(completion));
}

void NewTaskLinkView::runPhases(double buttonAlpha, std::function<void()> completion)
{
    ZFoundation::ObjPtr<NewTaskLinkView> keep(this);
    // The number marks this run. When another run starts first, the check in the older blocks
    // fails and the older completion is dropped, not called late.
    unsigned run = ++_run;
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(phaseDuration);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            Kit::animator(_button1.get()).setValue("alphaValue", buttonAlpha);
        },
        [keep, run, buttonAlpha, completion = std::move(completion)] {
            if (run != keep->_run)
                return;
            // The second group is started from the first one's completion, which is what puts the
            // phases one after the other.
            Kit::AnimationContext::runAnimationGroup(
                [&](Kit::AnimationContext& context) {
                    context.setDuration(phaseDuration);
                    context.setTimingFunction(Kit::TimingFunction::easeInEaseOut());
                    Kit::animator(keep.get()).setValue("progress", 1.0);
                    Kit::animator(keep->_button2.get()).setValue("alphaValue", buttonAlpha);
                },
                [keep, run, completion] {
                    if (run == keep->_run && completion)
                        completion();
                });
        });
}

void NewTaskLinkView::startHeartbeat()
{
    stopHeartbeat();
    ZFoundation::ObjPtr<NewTaskLinkView> keep(this);
    // The timer's closure holds the view, so a beating view stays alive until stopHeartbeat()
    // removes the timer.
    _heartbeat = Platform::RunLoop::main()->addTimer(kHeartbeatInterval, kHeartbeatInterval, [keep] { keep->heartbeat(); });
}

void NewTaskLinkView::stopHeartbeat()
{
    if (_heartbeat)
        Platform::RunLoop::main()->removeTimer(_heartbeat);
    _heartbeat = 0;
}

void NewTaskLinkView::heartbeat()
{
    // Swings between 0.95 and 1. The low end equals kArrowFixationThreshold, so the arrowheads
    // keep their full length while up to 5% of the path is cut. The first beat, at value 0, gives
    // 1, just where the animation ended.
    setProgress((1 - kHeartbeatAmplitude) + kHeartbeatAmplitude * std::cos(_heartbeatValue));
    _heartbeatValue += kHeartbeatSpeed;
    // Keeps the angle within one turn, which takes about 126 ticks of 0.05.
    if (_heartbeatValue > 2 * std::numbers::pi)
        _heartbeatValue -= 2 * std::numbers::pi;
}
