#pragma once
// Animation groups and the animator proxy. Inside a group the animator moves
// a view's animatable properties to their new values over the group's
// duration with its timing function, on the main run loop; the group's
// completion runs once every animation begun in it has ended or been
// replaced. Outside any group the duration is 0.25 seconds, linear.

#include "Foundation/Object.h"
#include "Platform/Kit/AnimatableProperty.h"
#include "Platform/Kit/TimingFunction.h"

#include <functional>
#include <memory>
#include <string_view>

namespace Kit {

class View;

class AnimationContext {
public:
    static constexpr double defaultDuration = 0.25;

    // The innermost group being set up, else the context outside any group.
    static AnimationContext& current();
    // Runs `changes` with a new current context; `completion` runs on a later
    // turn of the main run loop, after the group's animations.
    static void runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                  std::function<void()> completion = {});

    double duration() const { return _duration; }
    // Zero or less: the animator sets values at once.
    void setDuration(double seconds) { _duration = seconds; }
    const TimingFunction& timingFunction() const { return _timing; }
    void setTimingFunction(const TimingFunction& timing) { _timing = timing; }

    struct Group;
    const std::shared_ptr<Group>& group() const { return _group; }

private:
    double _duration = defaultDuration;
    TimingFunction _timing = TimingFunction::linear();
    std::shared_ptr<Group> _group;
};

// Sets a view's properties through its animations.
class Animator {
public:
    explicit Animator(View* view) : _view(view) {}

    // Moves the view's property of that key to `value`, animated with the
    // current context (at once for a duration of zero); replaces a running
    // animation of the same property. A key the view does not animate is set
    // at once (when the view can set it) and reported in debug builds.
    void setValue(std::string_view key, const AnimatableValue& value);
    void setValue(std::string_view key, double value) { setValue(key, animatableValue(value)); }
    void setFrame(const Rect& frame) { setValue("frame", animatableValue(frame)); }

    // Whether an animation of the view's property is running.
    static bool isAnimating(const View* view, std::string_view key);

private:
    ZFoundation::ObjPtr<View> _view;
};

inline Animator animator(View* view)
{
    return Animator(view);
}

} // namespace Kit
