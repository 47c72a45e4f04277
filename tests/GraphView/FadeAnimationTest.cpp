// The fades of sets of card views: alpha from progress, and the delegate
// told once when a fade ends and once when it is stopped.
#include "Components/GraphView/ViewSetAnimation.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks fades in two ways: by setting the progress by hand and reading the alpha of the views,
// and by running them on a virtual clock with a delegate that counts how they finish. Separate
// counts for ending and stopping show that one fade never reports both.
struct FadeEndCounter : Kit::AnimationDelegate {
    int ended = 0;
    int stopped = 0;
    void animationDidEnd(Kit::Animation*) override { ++ended; }
    void animationDidStop(Kit::Animation*) override { ++stopped; }
};

std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> fadeViews(int count)
{
    // The fades made from this vector act on the same views, so a test can read the alpha straight
    // from them.
    std::vector<ZFoundation::ObjPtr<GenericGraphVertexView>> views;
    for (int i = 0; i < count; ++i)
        views.push_back(ZFoundation::adopt(new GenericGraphVertexView({0, 0, 272, 66})));
    return views;
}

} // namespace

TEST(FadeAnimation, AlphaFollowsTheProgressLinearly)
{
    KitTest::startApplication();
    auto views = fadeViews(3);
    auto out = ZFoundation::adopt(new FadeOutAnimation(views));
    auto in = ZFoundation::adopt(new FadeInAnimation(views, nullptr));
    auto dimmedTask = ZFoundation::adopt(new TaskWrapper(nullptr, nullptr));
    // Given a task, the fade-in is expected to stop at a quarter of full alpha: progress 0.5 gives
    // 0.125 and 1 gives 0.25.
    auto dimmed = ZFoundation::adopt(new FadeInAnimation(views, dimmedTask.get()));
    EXPECT_EQ(out->duration(), 0.25);
    EXPECT_EQ(out->animationCurve(), Kit::AnimationCurve::EaseOut);
    struct Case {
        Kit::Animation* fade;
        double progress;
        double alpha;
    };
    const Case cases[] = {
        {out.get(), 0, 1},   {out.get(), 0.3, 0.7},  {out.get(), 1, 0},
        {in.get(), 0, 0},    {in.get(), 0.3, 0.3},   {in.get(), 1, 1},
        {dimmed.get(), 0, 0}, {dimmed.get(), 0.5, 0.125}, {dimmed.get(), 1, 0.25},
    };
    for (const Case& c : cases) {
        // The three fades share their views, but each step sets the alpha anew, so nothing carries
        // over from the case before.
        c.fade->setCurrentProgress(c.progress);
        for (auto& view : views)
            EXPECT_DOUBLE_EQ(view->alphaValue(), c.alpha) << c.progress;
    }
}

TEST(FadeAnimation, EndingAndStoppingEachTellTheDelegateOnce)
{
    KitTest::startApplication();
    QuilloryTest::VirtualMainLoop time;
    auto views = fadeViews(2);

    FadeEndCounter toEnd;
    auto fadeIn = ZFoundation::adopt(new FadeInAnimation(views, nullptr));
    fadeIn->setDelegate(&toEnd);
    fadeIn->startAnimation();
    // Well past the 0.25 second duration, so the fade has ended by itself.
    time.run(1.0);
    EXPECT_EQ(toEnd.ended, 1);
    EXPECT_EQ(toEnd.stopped, 0);
    EXPECT_FALSE(fadeIn->isAnimating());
    fadeIn->stopAnimation(); // no longer running: nothing
    EXPECT_EQ(toEnd.stopped, 0);
    for (auto& view : views)
        EXPECT_EQ(view->alphaValue(), 1);

    FadeEndCounter toStop;
    auto fadeOut = ZFoundation::adopt(new FadeOutAnimation(views));
    fadeOut->setDelegate(&toStop);
    fadeOut->startAnimation();
    // Less than the 0.25 second duration, so the stop falls in the middle of the fade.
    time.run(0.1);
    fadeOut->stopAnimation();
    // Time goes on after the stop to show that no late end is reported and the alpha no longer
    // changes.
    time.run(1.0);
    EXPECT_EQ(toStop.stopped, 1);
    EXPECT_EQ(toStop.ended, 0);
    // Read from the fade, because on an ease-out curve 0.1 of 0.25 seconds need not mean a
    // progress of 0.4.
    double last = 1 - fadeOut->currentProgress();
    EXPECT_GT(last, 0);
    EXPECT_LT(last, 1);
    for (auto& view : views)
        EXPECT_DOUBLE_EQ(view->alphaValue(), last) << "left at the last frame's alpha";
}
