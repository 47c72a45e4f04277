// The animator on the background views and the button: the keys they
// declare move step by step, the other properties jump to their new value.

#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Button/ZXButton.h"
#include "Platform/Kit/AnimationContext.h"
#include "support/KitTestSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <string>
#include <vector>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Each test gets a new fixture, so its virtual clock starts afresh and no animation carries over
// from an earlier test.
class ControlAnimations : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }

    // Moves the property over half a second, linear, and answers its value
    // a quarter of a second in.
    AnimatableValue halfway(View* view, const std::string& key, const AnimatableValue& to)
    {
        // The duration belongs to the group's context, so it has to be set before the animator
        // call and inside the same closure.
        AnimationContext::runAnimationGroup([&](AnimationContext& c) {
            c.setDuration(0.5);
            animator(view).setValue(key, to);
        });
        // The extra microsecond lets a step due at exactly 0.25 s run in spite of rounding. The
        // value read has to be the one that step left: going from 0 to 10 in 0.5 s, a microsecond
        // is worth 2e-5, more than the 1e-6 that expectNear allows.
        time.run(0.25 + 1e-6);
        return valueOf(view, key);
    }
    static AnimatableValue valueOf(View* view, const std::string& key)
    {
        // A key the view does not know gives no property, and the answer is then an empty value.
        // In expectNear that shows up as a size mismatch, not as a crash here.
        auto property = view->animatablePropertyForKey(key);
        return property ? property->get() : AnimatableValue{};
    }

    QuilloryTest::VirtualMainLoop time;
};

void expectNear(const AnimatableValue& actual, const AnimatableValue& expected, const std::string& what)
{
    // The sizes must agree before the loop indexes both values. A failed ASSERT leaves only this
    // helper; the calling test goes on with its next line.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << what << " component " << i;
}

// The starting value is not listed but follows from the other two, since midway is the mean of
// start and end. A strokeWidth that ends at 5 and passes 3 must have started at 1.
struct Step {
    std::string key;
    AnimatableValue to;
    AnimatableValue midway;
};

} // namespace

TEST_F(ControlAnimations, ABackgroundViewAnimatesItsEightAppearanceKeys)
{
    // The midway column also pins the defaults of a new view, so changing a default means changing
    // its row. Components move separately, alpha included: shadowColor goes from {0, 0, 0, 1} to
    // {0, 0, 1, 0} and is {0, 0, 0.5, 0.5} halfway.
    const Step steps[] = {
        {"shadowBlurRadius", {10}, {5}},
        {"strokeWidth", {5}, {3}},
        {"cornerRadius", {8}, {4}},
        {"contentInset", {4, 8, 4, 8}, {2, 4, 2, 4}},
        {"shadowOffset", {2, 6}, {1, 3}},
        {"fillColor", {0, 0, 0, 1}, {0.5, 0.5, 0.5, 1}},
        {"strokeColor", {1, 1, 1, 1}, {0.5, 0.5, 0.5, 1}},
        {"shadowColor", {0, 0, 1, 0}, {0, 0, 0.5, 0.5}},
    };
    for (const Step& s : steps) {
        // A new view for each key, so that every row starts from the defaults.
        auto view = adopt(new BackgroundView({0, 0, 100, 40}));
        expectNear(halfway(view.get(), s.key, s.to), s.midway, s.key);
        EXPECT_TRUE(Animator::isAnimating(view.get(), s.key)) << s.key;
        // Only a quarter of a second is left, so one second surely passes the end.
        time.run(1);
        expectNear(valueOf(view.get(), s.key), s.to, s.key);
    }
    // Read back through the view's own getters, not only by key.
    auto view = adopt(new BackgroundView({0, 0, 100, 40}));
    // Called for its effect alone: it leaves the view in the middle of the animation.
    halfway(view.get(), "shadowBlurRadius", {10});
    EXPECT_NEAR(view->shadowBlurRadius(), 5, 1e-6);
    time.run(1);
    // Compared exactly, unlike the midway value: the last step must land on the target itself,
    // with no rounding left over.
    EXPECT_EQ(view->shadowBlurRadius(), 10);
}

TEST_F(ControlAnimations, KeysThatDoNotAnimateAreSetAtOnce)
{
    // The case owns its view, which keeps it alive until the loop reaches it.
    struct Case {
        ObjPtr<View> view;
        std::string key;
        AnimatableValue to;
    };
    const Case cases[] = {
        {adopt(new BackgroundView()), "hasFill", {0}},
        {adopt(new BackgroundView()), "hasShadow", {1}},
        {adopt(new BackgroundView()), "hasStroke", {1}},
        // The plain background view animates none of its appearance.
        {adopt(new GenericBackgroundView()), "cornerRadius", {6}},
        {adopt(new GenericBackgroundView()), "fillColor", {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        // The same half-second group as in halfway(), but no virtual time passes before the value
        // is read. Only a value set at once can match.
        AnimationContext::runAnimationGroup([&](AnimationContext& context) {
            context.setDuration(0.5);
            animator(c.view.get()).setValue(c.key, c.to);
        });
        expectNear(valueOf(c.view.get(), c.key), c.to, c.key);
        EXPECT_FALSE(Animator::isAnimating(c.view.get(), c.key)) << c.key;
    }
    auto background = adopt(new BackgroundView());
    AnimationContext::runAnimationGroup([&](AnimationContext& c) {
        c.setDuration(0.5);
        animator(background.get()).setValue("hasFill", 0.0);
    });
    EXPECT_FALSE(background->hasFill());

    // A key no view knows changes nothing and breaks nothing.
    animator(background.get()).setValue("noSuchKey", 1.0);
    EXPECT_FALSE(Animator::isAnimating(background.get(), "noSuchKey"));
}

#ifndef NDEBUG
TEST_F(ControlAnimations, DebugBuildsReportAKeyThatDoesNotAnimate)
{
    // Static because a message handler is a plain function pointer: the lambda may not capture,
    // yet it can reach a static. It outlives the test, hence the clear() for repeated runs in one
    // process.
    static std::vector<std::string> messages;
    messages.clear();
    // The handler takes messages of every type, so any other Qt output before it is put back would
    // count too.
    QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.push_back(message.toStdString()); });
    auto view = adopt(new BackgroundView());
    animator(view.get()).setValue("hasFill", 0.0);
    animator(view.get()).setValue("noSuchKey", 1.0);
    animator(view.get()).setValue("cornerRadius", 3.0);
    // Put back before the first ASSERT, which would otherwise leave the test with this handler
    // still installed.
    qInstallMessageHandler(previous);
    // Three keys are set but only two reports come: cornerRadius animates on this view and stays
    // silent.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("\"hasFill\"; set at once"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("\"noSuchKey\""), std::string::npos) << messages[1];
}
#endif

TEST_F(ControlAnimations, AButtonAnimatesItsFiveKeys)
{
    // These starting values are the button's own: strokeWidth passes 2 on its way to 4, so it
    // starts at 0 here, where the background view starts at 1.
    const Step steps[] = {
        {"iconRotationAngle", {90}, {45}},
        {"strokeWidth", {4}, {2}},
        {"cornerRadius", {10}, {5}},
        // An absent normal colour starts from clear.
        {"normalBackgroundFillColor", {0, 0, 1, 1}, {0, 0, 0.5, 0.5}},
        {"normalBackgroundStrokeColor", {1, 0, 0, 1}, {0.5, 0, 0, 0.5}},
    };
    for (const Step& s : steps) {
        auto button = adopt(new ZXButton({0, 0, 80, 30}));
        expectNear(halfway(button.get(), s.key, s.to), s.midway, s.key);
        time.run(1);
        expectNear(valueOf(button.get(), s.key), s.to, s.key);
    }
    auto button = adopt(new ZXButton({0, 0, 80, 30}));
    halfway(button.get(), "normalBackgroundFillColor", {0, 0, 1, 1});
    // The colour may be absent, as it is on a new button, so its presence is asserted before the
    // lines below dereference it.
    ASSERT_TRUE(button->normalBackgroundFillColor());
    EXPECT_NEAR(button->normalBackgroundFillColor()->rgba().blue, 0.5, 1e-6);
    time.run(1);
    EXPECT_EQ(button->normalBackgroundFillColor()->rgba(), (RGBA{0, 0, 1, 1}));
    EXPECT_FALSE(button->backgroundFillColor(ZXButtonState::highlighted)) << "only the normal entry moves";
}
