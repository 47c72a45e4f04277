/*
 * Checks timing curves, animations with a delegate, and property changes made through animator
 * proxies inside and outside animation groups. A virtual main loop supplies the time, so a test
 * advances it by an exact amount and then reads the progress, the values set and the callbacks
 * received. Small recording types note every step, which lets the tests check order and counts as
 * well as final values. Frames come sixty to the second, and many expected numbers follow from
 * that. An animation or a group has to be started before time is run, since nothing moves until
 * the loop reaches a frame.
 */
#include "Platform/Kit/Animation.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/TimingFunction.h"
#include "Platform/Kit/View.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

TEST(TimingFunction, CurvesMeetTheirEndsAndKeepTheirShape)
{
    struct Case {
        TimingFunction function;
        double t;
        double expected;
    };
    // Reference values of the cubic curves through their control points.
    const Case cases[] = {
        {TimingFunction::linear(), 0.3, 0.3},
        {TimingFunction::easeInEaseOut(), 0.5, 0.5},
        {TimingFunction::easeInEaseOut(), 0.25, 0.1291},
        {TimingFunction::easeIn(), 0.5, 0.3153},
        {TimingFunction::easeOut(), 0.5, 0.6847},
        {TimingFunction::easeOut(), 0, 0},
        {TimingFunction::easeIn(), 1, 1},
        {TimingFunction::easeIn(), -2, 0},
        {TimingFunction::easeIn(), 3, 1},
    };
    // The tolerance fits reference values given to four decimals. Times outside 0 to 1 are
    // clamped: -2 gives the value at 0, and 3 the value at 1.
    for (const Case& c : cases)
        EXPECT_NEAR(c.function.valueAt(c.t), c.expected, 1e-3) << "t " << c.t;
    // A hundred steps along the curve must never go back. Starting from 0 also rules out a
    // negative first value.
    double last = 0;
    for (int i = 1; i <= 100; ++i) {
        double v = TimingFunction::easeInEaseOut().valueAt(i / 100.0);
        EXPECT_GE(v, last);
        last = v;
    }
}

namespace {

struct Recorder : AnimationDelegate {
    std::vector<std::string> calls;
    void animationDidEnd(Animation*) override { calls.push_back("end"); }
    void animationDidStop(Animation*) override { calls.push_back("stop"); }
};

class ProgressAnimation : public Animation {
public:
    using Animation::Animation;
    // The base class goes first so that currentProgress is already up to date when the value is
    // noted. The size of the list is the number of frames delivered.
    void setCurrentProgress(double progress) override
    {
        Animation::setCurrentProgress(progress);
        seen.push_back(progress);
    }
    std::vector<double> seen;
};

// A view with one animatable number, noting every value it is given.
class DialView : public View {
public:
    // Hands the animator a getter for the starting value and a setter for each frame. Other keys
    // go to the base class, so the view's own animatable properties keep working.
    std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override
    {
        if (key == "dial")
            return AnimatableProperty::number([this] { return dial; }, [this](double v) {
                dial = v;
                values.push_back(v);
            });
        return View::animatablePropertyForKey(key);
    }
    double dial = 0;
    std::vector<double> values;
};

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }
    // A member of the fixture, so each test gets a fresh loop, and it exists before SetUp starts
    // the application.
    QuilloryTest::VirtualMainLoop time;
};

} // namespace

TEST_F(AnimationTest, ProgressGrowsWithTimeOncePerFrameAndEndsAtOne)
{
    Recorder delegate;
    auto animation = adopt(new ProgressAnimation(0.5, AnimationCurve::EaseOut));
    animation->setDelegate(&delegate);
    animation->startAnimation();
    EXPECT_TRUE(animation->isAnimating());
    // The extra microsecond makes sure that the frame due at exactly 0.25 s is included despite
    // rounding: 0.25 * 60 = 15 frames.
    time.run(0.25 + 1e-6);
    ASSERT_EQ(animation->seen.size(), 15u) << "60 frames a second";
    EXPECT_NEAR(animation->currentProgress(), 0.5, 1e-6);
    // currentProgress is the plain share of time, 0.25 / 0.5 = 0.5, while currentValue is that
    // share put through the curve.
    EXPECT_NEAR(animation->currentValue(), TimingFunction::easeOut().valueAt(0.5), 1e-9);
    EXPECT_TRUE(delegate.calls.empty());

    time.run(1);
    EXPECT_FALSE(animation->isAnimating());
    // 0.5 s at 60 frames is 30. The rest of the second that was run adds no frame after the end.
    EXPECT_EQ(animation->seen.size(), 30u);
    EXPECT_EQ(animation->seen.back(), 1.0);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"end"});
}

TEST_F(AnimationTest, StoppingTellsTheDelegateOnceAndFreezesTheProgress)
{
    Recorder delegate;
    auto animation = adopt(new ProgressAnimation(1, AnimationCurve::Linear));
    animation->setDelegate(&delegate);
    animation->stopAnimation();
    EXPECT_TRUE(delegate.calls.empty()) << "not running";

    animation->startAnimation();
    time.run(0.1);
    animation->stopAnimation();
    // The second stop finds nothing running and must stay silent, so the log below holds a single
    // stop. No end follows either, although two more seconds pass.
    animation->stopAnimation();
    double frozen = animation->currentProgress();
    time.run(2);
    EXPECT_EQ(animation->currentProgress(), frozen);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"stop"});
}

TEST_F(AnimationTest, ARunningAnimationKeepsItselfAlive)
{
    Recorder delegate;
    auto* animation = new ProgressAnimation(0.1, AnimationCurve::Linear);
    animation->setDelegate(&delegate);
    animation->startAnimation();
    // Gives up the only reference the test holds. The pointer must not be used after this; the end
    // call in the log shows that the animation lived through its 0.1 s.
    animation->release();
    time.run(0.2);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"end"});
}

TEST_F(AnimationTest, AGroupAnimatesWithItsDurationAndTimingThenCompletes)
{
    auto view = adopt(new DialView);
    std::vector<std::string> log;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(0.5);
            context.setTimingFunction(TimingFunction::easeInEaseOut());
            animator(view.get()).setValue("dial", 10);
            // The view offers no property under this key. The request must neither disturb the
            // dial nor keep the group from completing.
            animator(view.get()).setValue("missing", 3);
            log.push_back("set up");
        },
        [&] { log.push_back("completed at " + std::to_string(view->dial)); });
    EXPECT_EQ(view->dial, 0) << "nothing moves before the first frame";
    EXPECT_TRUE(Animator::isAnimating(view.get(), "dial"));

    time.run(0.25 + 1e-6);
    EXPECT_NEAR(view->dial, 5, 1e-6) << "the middle of an ease-in-ease-out";
    // Half a second has 30 frames, so a linear move would set 10 / 30 on the first one. A smaller
    // value shows that the group's curve is in use.
    EXPECT_LT(view->values.front(), 10.0 / 30) << "slow start";
    time.run(0.5);
    EXPECT_EQ(view->dial, 10);
    EXPECT_FALSE(Animator::isAnimating(view.get(), "dial"));
    // The value in the text shows that the completion runs after the last step has been set;
    // to_string writes six decimals.
    EXPECT_EQ(log, (std::vector<std::string>{"set up", "completed at 10.000000"}));
}

TEST_F(AnimationTest, ANewValueReplacesTheRunningAnimationAndItsGroupCompletes)
{
    auto view = adopt(new DialView);
    std::vector<std::string> log;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& c) {
            c.setDuration(1);
            animator(view.get()).setValue("dial", 100);
        },
        [&] { log.push_back("first"); });
    // Past the frame at 0.5 s, whatever rounding the loop's start time brings.
    time.run(0.5 + 1e-6);
    double reached = view->dial;
    EXPECT_NEAR(reached, 50, 1);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& c) {
            c.setDuration(0.25);
            animator(view.get()).setValue("dial", 0);
        },
        [&] { log.push_back("second"); });
    // Shorter than a frame of 1/60 s, and far from the first group's own end at 1 s. Its
    // completion can therefore only come from being replaced.
    time.run(0.01);
    EXPECT_EQ(log, std::vector<std::string>{"first"}) << "replaced, so done";
    time.run(0.3);
    EXPECT_EQ(view->dial, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    // Looks at the pairs whose earlier value is at the turning point or above it, and the next
    // value may not be higher. The rising values before that are passed over. A second animation
    // starting from the first one's target of 100 would fail here.
    for (size_t i = 1; i < view->values.size(); ++i)
        if (view->values[i - 1] > reached - 1e-9) {
            EXPECT_LE(view->values[i], view->values[i - 1]) << "the second starts where the first stood";
        }
}

TEST_F(AnimationTest, ZeroDurationSetsAtOnceAndAnEmptyGroupStillCompletesLater)
{
    auto view = adopt(new DialView);
    bool completed = false;
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& c) {
            c.setDuration(0);
            animator(view.get()).setValue("dial", 7);
        },
        [&] { completed = true; });
    EXPECT_EQ(view->dial, 7);
    EXPECT_FALSE(completed) << "on a later turn of the loop";
    // Turns the loop without moving the time forward, which is enough for the pending completion.
    time.run(0);
    EXPECT_TRUE(completed);
}

TEST_F(AnimationTest, TheFrameAnimatesOutsideGroupsWithTheDefaultDuration)
{
    auto view = adopt(new View({0, 0, 10, 10}));
    animator(view.get()).setFrame({100, 0, 20, 10});
    // Nine frames of fifteen: linear, 60% of the way.
    time.run(0.15 + 1e-6);
    // 0.15 s of the default 0.25 s is a share of 0.6. The left edge goes from 0 to 100 and stands
    // at 60; the width goes from 10 to 20 and stands at 10 + 0.6 * 10 = 16.
    EXPECT_NEAR(view->frame().minX(), 60, 1e-6);
    EXPECT_NEAR(view->frame().width(), 16, 1e-6);
    time.run(1);
    EXPECT_EQ(view->frame(), Rect(100, 0, 20, 10));
}

TEST_F(AnimationTest, ColoursMoveComponentByComponent)
{
    class TintView : public View {
    public:
        std::optional<AnimatableProperty> animatablePropertyForKey(std::string_view key) override
        {
            if (key == "tint")
                return AnimatableProperty::color([this] { return tint; }, [this](const Color& c) { tint = c; });
            return View::animatablePropertyForKey(key);
        }
        Color tint{1, 0, 0, 1};
    };
    auto view = adopt(new TintView);
    AnimationContext::runAnimationGroup([&](AnimationContext& c) {
        c.setDuration(0.5);
        animator(view.get()).setValue("tint", animatableValue(Color(0, 0, 1, 0.5)));
    });
    time.run(0.25 + 1e-6);
    // Halfway from (1, 0, 0, 1) to (0, 0, 1, 0.5): red falls to 0.5, blue rises to 0.5 and alpha
    // is (1 + 0.5) / 2 = 0.75.
    RGBA half = view->tint.rgba();
    EXPECT_NEAR(half.red, 0.5, 1e-6);
    EXPECT_NEAR(half.blue, 0.5, 1e-6);
    EXPECT_NEAR(half.alpha, 0.75, 1e-6);
    time.run(1);
    EXPECT_EQ(view->tint.rgba(), (RGBA{0, 0, 1, 0.5}));
}
