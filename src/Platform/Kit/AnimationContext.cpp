/*
 * Keeps a stack of animation contexts and one list of running property animations. A value set
 * through the animator reads the top context, counts itself into that context's group and becomes
 * an entry in the ticker's list, whose frames work out each value from the elapsed time. When an
 * entry ends or is replaced its group's count drops, and at zero, once setup is over, the
 * completion is queued on the main run loop. Stack, list and counts are shared without locks, so
 * all of this belongs on the main run loop's thread.
 */
#include "Platform/Kit/AnimationContext.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Animation.h"
#include "Platform/Kit/View.h"

#include <QtGlobal>

#include <algorithm>
#include <list>
#include <optional>
#include <string>
#include <vector>

namespace Kit {

// `settingUp` holds the completion back while the changes still run. An animation begun and then
// cancelled by a zero-duration set takes `pending` from 1 to 0, though more animations may follow.
struct AnimationContext::Group {
    int pending = 0;
    bool settingUp = true;
    std::function<void()> completion;
};

namespace {

std::vector<AnimationContext>& contextStack()
{
    // The bottom entry has no group and stands for the context outside any group; pushes and pops
    // must balance so that it stays.
    static auto* stack = new std::vector<AnimationContext>(1);
    return *stack;
}

using GroupPtr = std::shared_ptr<AnimationContext::Group>;

void scheduleCompletion(const GroupPtr& group)
{
    if (!group->completion)
        return;
    // Moved out and cleared, so a second call finds nothing and the completion is queued once at
    // most.
    auto completion = std::move(group->completion);
    group->completion = nullptr;
    Platform::RunLoop::main()->perform(std::move(completion));
}

void finishOne(const GroupPtr& group)
{
    if (!group)
        return;
    if (--group->pending == 0 && !group->settingUp)
        scheduleCompletion(group);
}

// View and key together identify an entry; the ticker keeps at most one for each pair.
struct PropertyAnimation {
    ZFoundation::ObjPtr<View> view;
    std::string key;
    AnimatableProperty property;
    AnimatableValue from;
    AnimatableValue to;
    double start;
    double duration;
    TimingFunction timing;
    GroupPtr group;
};

// Every running property animation, stepped by one timer at the frame rate
// while there is any.
class Ticker {
public:
    static Ticker& shared()
    {
        static auto* ticker = new Ticker;
        return *ticker;
    }

    void add(PropertyAnimation animation)
    {
        remove(animation.view.get(), animation.key);
        _running.push_back(std::move(animation));
        // Frames count from the newest animation; values come from the time,
        // so the others only change phase.
        Platform::RunLoop* loop = Platform::RunLoop::main();
        if (_timer)
            loop->removeTimer(_timer);
        double interval = 1 / Animation::defaultFrameRate;
        _timer = loop->addTimer(interval, interval, [this] { step(); });
    }

    // Ends the animation of that property where it stands; its group counts it as done.
    void remove(const View* view, std::string_view key)
    {
        for (auto it = _running.begin(); it != _running.end(); ++it) {
            if (it->view.get() == view && it->key == key) {
                // Copied first, because erasing the entry destroys its own reference to the group.
                GroupPtr group = it->group;
                _running.erase(it);
                finishOne(group);
                return;
            }
        }
    }

    bool contains(const View* view, std::string_view key) const
    {
        for (const PropertyAnimation& a : _running)
            if (a.view.get() == view && a.key == key)
                return true;
        return false;
    }

private:
    void step()
    {
        // One time for the whole frame, so animations begun together stay in step.
        double now = Platform::RunLoop::main()->time();
        // Setters may start or replace animations: work on a snapshot and
        // skip the ones that left in the meantime.
        std::vector<std::pair<const View*, std::string>> keys;
        for (const PropertyAnimation& a : _running)
            keys.emplace_back(a.view.get(), a.key);
        for (auto& [view, key] : keys) {
            auto it = std::find_if(_running.begin(), _running.end(),
                                   [&](const PropertyAnimation& a) { return a.view.get() == view && a.key == key; });
            if (it == _running.end())
                continue;
            // With a duration of 0.25, a frame 0.1 seconds after the start gives t = 0.4.
            double t = it->duration > 0 ? (now - it->start) / it->duration : 1;
            // The tolerance lets a frame that falls short of the end only by rounding count as the
            // last one, instead of costing another frame.
            if (t < 1 - 1e-9) {
                it->property.set(interpolate(it->from, it->to, it->timing.valueAt(t)));
                continue;
            }
            // Taken off the list before the setter runs, so an animation the setter starts for the
            // same key is not mistaken for this one. The exact end value is set before the group
            // hears of it.
            PropertyAnimation done = std::move(*it);
            _running.erase(it);
            done.property.set(done.to);
            finishOne(done.group);
        }
        // Removing entries elsewhere leaves the timer running; the next frame finds the list empty
        // and stops it here.
        if (_running.empty() && _timer) {
            Platform::RunLoop::main()->removeTimer(_timer);
            _timer = 0;
        }
    }

    std::list<PropertyAnimation> _running;
    Platform::RunLoop::TimerID _timer = 0;
};

// A key without an animation is usually a misspelt one or a property that
// was never declared: say so while developing.
void reportUnanimatedKey([[maybe_unused]] const View* view, [[maybe_unused]] std::string_view key,
                         [[maybe_unused]] bool settable)
{
#ifndef NDEBUG
    qWarning("Animator: %s does not animate \"%.*s\"%s", view->className(), int(key.size()), key.data(),
             settable ? "; set at once" : " and has no such property");
#endif
}

} // namespace

AnimationContext& AnimationContext::current()
{
    return contextStack().back();
}

void AnimationContext::runAnimationGroup(const std::function<void(AnimationContext&)>& changes,
                                         std::function<void()> completion)
{
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    {
        // A copy of the enclosing context, so a nested group inherits duration and timing. Its
        // animations count for the inner group only.
        AnimationContext context = contextStack().back();
        context._group = group;
        contextStack().push_back(context);
    }
    if (changes)
        changes(contextStack().back());
    contextStack().pop_back();
    group->settingUp = false;
    // Covers a group that began no animations, or whose animations have already gone; otherwise
    // the last one to finish schedules the completion.
    if (group->pending == 0)
        scheduleCompletion(group);
}

void Animator::setValue(std::string_view key, const AnimatableValue& value)
{
    if (!_view)
        return;
    std::optional<AnimatableProperty> property = _view->animatablePropertyForKey(key);
    Ticker& ticker = Ticker::shared();
    if (!property || !property->animates) {
        reportUnanimatedKey(_view.get(), key, property.has_value());
        if (property) {
            ticker.remove(_view.get(), key);
            property->set(value);
        }
        return;
    }
    const AnimationContext& context = AnimationContext::current();
    if (context.duration() <= 0) {
        // Removed first, or the old animation's next frame would write over the new value.
        ticker.remove(_view.get(), key);
        property->set(value);
        return;
    }
    const GroupPtr& group = context.group();
    // Counted before the entry is added, since adding may end an older animation of the same group
    // and lower the count.
    if (group)
        ++group->pending;
    // The start value is read now, so a replacement goes on from wherever the running animation
    // has brought the property.
    ticker.add({_view, std::string(key), *property, property->get(), value, Platform::RunLoop::main()->time(),
                context.duration(), context.timingFunction(), group});
}

bool Animator::isAnimating(const View* view, std::string_view key)
{
    return Ticker::shared().contains(view, key);
}

} // namespace Kit
