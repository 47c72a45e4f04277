#pragma once
// A timed animation on the main run loop: while it runs, its progress grows
// linearly with time from 0 to 1 and setCurrentProgress is called once a
// frame; its delegate hears when it ends or is stopped. Events go on while it
// runs (the platform's non-blocking mode).

#include "Foundation/FoundationClass.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/TimingFunction.h"

namespace Kit {

class Animation;

// The curve values keep the platform's numbers.
enum class AnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    // Ran to its end.
    virtual void animationDidEnd(Animation* animation) {}
    // Stopped before its end.
    virtual void animationDidStop(Animation* animation) {}
};

class Animation : public ZFoundation::Object {
    ZF_CLASS(Animation)
public:
    static constexpr double defaultFrameRate = 60;

    Animation(double duration, AnimationCurve curve);

    double duration() const { return _duration; }
    AnimationCurve animationCurve() const { return _curve; }
    // Not retained; clear it before the delegate goes away.
    AnimationDelegate* delegate() const { return _delegate; }
    void setDelegate(AnimationDelegate* delegate) { _delegate = delegate; }

    // Starts from progress 0 (again, when it was running). The animation
    // keeps itself alive while it runs.
    void startAnimation();
    // Stops a running animation and tells the delegate; nothing otherwise.
    void stopAnimation();
    bool isAnimating() const { return _timer != 0; }

    double currentProgress() const { return _progress; }
    // Called for every frame; subclasses follow the progress here.
    virtual void setCurrentProgress(double progress) { _progress = progress; }
    // The progress through the curve.
    double currentValue() const;

protected:
    ~Animation() override;

private:
    void frame();
    void endTimer();

    double _duration;
    AnimationCurve _curve;
    AnimationDelegate* _delegate = nullptr;
    double _progress = 0;
    double _startTime = 0;
    Platform::RunLoop::TimerID _timer = 0;
};

TimingFunction timingFunctionForCurve(AnimationCurve curve);

} // namespace Kit
