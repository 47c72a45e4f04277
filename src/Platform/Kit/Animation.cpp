/*
 * Drives an animation from a repeating timer on the main run loop. Each frame derives progress
 * from the time elapsed since the start, so late frames do not stretch the duration. The last
 * frame ends the timer and reports an end to the delegate; stopAnimation() cuts the run short and
 * reports a stop instead.
 */
#include "Platform/Kit/Animation.h"

#include <algorithm>

namespace Kit {

ZF_DEFINE_ROOT_CLASS(Animation)

TimingFunction timingFunctionForCurve(AnimationCurve curve)
{
    switch (curve) {
    case AnimationCurve::EaseInOut:
        return TimingFunction::easeInEaseOut();
    case AnimationCurve::EaseIn:
        return TimingFunction::easeIn();
    case AnimationCurve::EaseOut:
        return TimingFunction::easeOut();
    case AnimationCurve::Linear:
        break;
    }
    return TimingFunction::linear();
}

Animation::Animation(double duration, AnimationCurve curve) : _duration(std::max(duration, 0.0)), _curve(curve) {}

Animation::~Animation()
{
    endTimer();
}

void Animation::startAnimation()
{
    // A restart drops the running timer without telling the delegate.
    endTimer();
    _progress = 0;
    Platform::RunLoop* loop = Platform::RunLoop::main();
    _startTime = loop->time();
    // The timer's function holds the animation until the timer is removed.
    ZFoundation::ObjPtr<Animation> keep(this);
    double interval = 1 / defaultFrameRate;
    _timer = loop->addTimer(interval, interval, [keep] { keep->frame(); });
}

void Animation::stopAnimation()
{
    if (!isAnimating())
        return;
    // Removing the timer can release the last other reference, and the delegate is still to be
    // called.
    ZFoundation::ObjPtr<Animation> keep(this);
    endTimer();
    if (_delegate)
        _delegate->animationDidStop(this);
}

void Animation::endTimer()
{
    if (_timer)
        Platform::RunLoop::main()->removeTimer(_timer);
    _timer = 0;
}

void Animation::frame()
{
    ZFoundation::ObjPtr<Animation> keep(this);
    double elapsed = Platform::RunLoop::main()->time() - _startTime;
    // Frames land on the deadline up to rounding; the last one is exactly 1.
    bool last = elapsed >= _duration - 1e-9;
    // A duration of 2 with 0.5 elapsed gives 0.25. A zero duration makes the first frame the last,
    // so it never divides.
    setCurrentProgress(last ? 1.0 : elapsed / _duration);
    // If setting the progress stopped the animation, no end is reported.
    if (!last || !isAnimating())
        return;
    endTimer();
    if (_delegate)
        _delegate->animationDidEnd(this);
}

double Animation::currentValue() const
{
    return timingFunctionForCurve(_curve).valueAt(_progress);
}

} // namespace Kit
