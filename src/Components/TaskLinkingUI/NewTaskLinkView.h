#pragma once
// The content of the new-task-link window: below the anchor's add button a
// button on the left that adds a task enabling the anchor's task and one on
// the right that adds a task depending on it, and two arrows in the link
// colour: the left one from the left button up into the add button, the
// right one from the add button down and out to the right button.
//
// Opening fades the left button in (0.25 s), then grows the arrows from
// their starts while the right button fades in (0.25 s), then the arrows
// breathe (the heartbeat) until closing; closing fades the left button out,
// then retracts the arrows towards their ends while the right button fades
// out, then runs the completion. The view only draws and reports the two
// presses; all geometry is measured from the add button each time it draws,
// so the arrows stay on the button when it moves. Presses outside the two
// buttons pass through to the window below.
//
// The window is a layer of the add button's window and cannot reach past
// it: when a choice would stand past the window's edge, it moves under the
// other one on the far side, 35 points lower, and its arrow turns towards it.

#include "Controls/Button/ZXButton.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <memory>
#include <optional>

class NewTaskLinkView;

// The arrows' shape, in points.
struct NewTaskLinkConstants {
    static constexpr double arcRadius = 10;
    // From the add button's bottom edge to the centre of each corner arc.
    static constexpr double verticalRun = 30;
    // The straight part of each arrow beside its corner.
    static constexpr double horizontalRun = 10;
    // Between the two vertical parts, half of it on each side of the centre.
    static constexpr double lineSpacing = 10;
    // Between the add button's bottom edge and the vertical parts.
    static constexpr double buttonGap = 5;
};

// Told of the presses while it lives; the view does not keep it.
class NewTaskLinkViewDelegate {
public:
    virtual ~NewTaskLinkViewDelegate() = default;
    virtual void newTaskLinkViewAddTaskThatEnables(NewTaskLinkView* view) = 0;
    virtual void newTaskLinkViewAddTaskThatDepends(NewTaskLinkView* view) = 0;

    std::weak_ptr<const char> newTaskLinkViewDelegateLife() const { return _life; }

private:
    std::shared_ptr<const char> _life = std::make_shared<const char>(0);
};

class NewTaskLinkView : public Kit::View {
    ZF_CLASS(NewTaskLinkView)
public:
    enum class State { appear, disappear };
    // Side by side, or both choices left (right) of the centre line, the
    // right (left) one under the other.
    enum class Arrangement { sideBySide, stackedLeft, stackedRight };
    static constexpr double stackDrop = 35;
    // The least room kept between a choice and the window's edge.
    static constexpr double edgeMargin = 5;

    static constexpr double kHeartbeatAmplitude = 0.025;
    static constexpr double kHeartbeatSpeed = 0.05;
    static constexpr double kHeartbeatInterval = 0.005;
    static constexpr double kLineWidth = 2;
    static constexpr double kArrowAppearanceThreshold = 0.25;
    static constexpr double kArrowFixationThreshold = 0.95;
    static constexpr double kArrowLength = 5;
    static constexpr double phaseDuration = 0.25;

    explicit NewTaskLinkView(ZXButton* addButton);

    NewTaskLinkViewDelegate* delegate() const;
    void setDelegate(NewTaskLinkViewDelegate* delegate);

    ZXButton* addButton() const { return _addButton.get(); }
    ZXButton* button1() const { return _button1.get(); }
    ZXButton* button2() const { return _button2.get(); }

    State state() const { return _state; }
    // 0...1; animates as "progress"; every change redraws the arrows.
    double progress() const { return _progress; }
    void setProgress(double progress);
    bool isHeartbeating() const { return _heartbeat != 0; }
    double heartbeatValue() const { return _heartbeatValue; }

    void appear();
    void disappear(std::function<void()> completion = {});
    void leftAction();
    void rightAction();

    // The arrows' paths for the view's horizontal centre `m` and the add
    // button's bottom edge `y0` (y down).
    static Kit::BezierPath leftPath(double m, double y0, Arrangement arrangement = Arrangement::sideBySide);
    static Kit::BezierPath rightPath(double m, double y0, Arrangement arrangement = Arrangement::sideBySide);
    // Side by side when both choices fit between `minX` and `maxX` (or when
    // neither way out fits), else stacked on the side with room.
    static Arrangement arrangementFor(double m, double leftWidth, double rightWidth, double minX, double maxX);
    Arrangement arrangement() const { return _arrangement; }
    // What one arrow shows at a progress: the fractions of its length cut
    // from its start and from its end, and the arrowhead's length (none: no
    // arrowhead). None: the arrow is not drawn.
    struct ArrowPart {
        double head = 0;
        double tail = 0;
        std::optional<double> arrowLength;
    };
    static std::optional<ArrowPart> appearingPart(double progress);
    static std::optional<ArrowPart> disappearingPart(double progress, bool rightArrow);

    // The add button's bounds in this view; the zero rectangle while either
    // is in no window.
    Kit::Rect addButtonRect() const;
    // Where the arrows draw, with room for the line width.
    Kit::Rect arrowsRect() const;

    bool isFlipped() const override { return true; }
    Kit::View* hitTest(Kit::Point pointInSuperview) override;
    void layout() override;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;
    std::optional<Kit::AnimatableProperty> animatablePropertyForKey(std::string_view key) override;

protected:
    ~NewTaskLinkView() override;

private:
    void styleButton(ZXButton* button);
    // The left button to `buttonAlpha` (0.25 s, ease in), then the arrows'
    // progress to 1 and the right button to `buttonAlpha` (0.25 s, ease in
    // and out), then the completion.
    void runPhases(double buttonAlpha, std::function<void()> completion);
    void startHeartbeat();
    void stopHeartbeat();
    void heartbeat();
    void drawArrow(Kit::GraphicsContext& context, const Kit::BezierPath& path, const ArrowPart& part) const;

    NewTaskLinkViewDelegate* _delegate = nullptr;
    std::weak_ptr<const char> _delegateLife;
    ZFoundation::ObjPtr<ZXButton> _addButton;
    ZFoundation::ObjPtr<ZXButton> _button1;
    ZFoundation::ObjPtr<ZXButton> _button2;
    double _progress = 0;
    State _state = State::appear;
    Arrangement _arrangement = Arrangement::sideBySide;
    Platform::RunLoop::TimerID _heartbeat = 0;
    double _heartbeatValue = 0;
    // Bumped by appear() and disappear(), so a stale phase does nothing.
    unsigned _run = 0;
};
