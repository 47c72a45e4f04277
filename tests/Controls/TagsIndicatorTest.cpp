// The tags indicator over a real database: the renderer's geometry for
// several tag counts, with and without delegate and location and in narrow
// bounds; hit testing and the highlight modes; the faded dots; the
// indicator view's redraws after a commit; the hover overlay's spread,
// name label and collapse; and the colour adjustments' clamps.

#include "Common/Extensions/ColorAdjustments.h"
#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"
#include "support/DrawCounting.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/TagsIndicatorSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include <cmath>

namespace {

using Kit::Rect;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using TIC = TagsIndicatorConstants;

// Each test starts with an empty list in a fresh facade. The helpers fill that list with tasks and
// wrap a task in a renderer, so a test can check geometry without any window or view.
class TagsIndicatorFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        KitTest::startApplication();
        home = list("Home");
    }
    // Builds a task with the given tags, and optionally a delegate and a location, and commits
    // before returning, so the caller starts with nothing pending. Tags are titled "tag A", "tag
    // B" and so on, which the name label checks rely on.
    TaskWrapper* taskWith(int tags, bool delegated, bool located)
    {
        TaskWrapper* t = task(home, "shown");
        for (int i = 0; i < tags; ++i) {
            TagWrapper* tag = facade->createNewTag();
            tag->setTitle(u"tag " + std::u16string(1, char16_t(u'A' + i)));
            // Colours cycle through 0 to 6, so the eighth tag of the largest geometry case gets
            // colour 0 again.
            tag->setColor(uint32_t(i % 7));
            t->addTag(tag);
        }
        if (delegated)
            t->setDelegate(DelegateFactory(facade.get()).createNewDeleagteWithName(u"Ann Lee"));
        if (located)
            t->setLocation(LocationFactory(facade.get()).createNewLocationWithTitle(u"Office"));
        // A failed commit is recorded without stopping, because a fatal assertion cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(facade->commitChanges());
        return t;
    }
    // Feeds a renderer by hand from the task: container, delegate, location, then bounds. Trim and
    // gap keep the renderer's defaults until the test sets them.
    ObjPtr<TagsIndicatorRenderer> rendererFor(TaskWrapper* t, double width, double height = 12)
    {
        auto renderer = adopt(new TagsIndicatorRenderer());
        // The fixture keeps its own reference to the detached container, since the renderer is
        // handed only a bare pointer. The container therefore lives at least as long as the test
        // body.
        tagsOf.push_back(t->detachAssignedTagsContainerForUI());
        renderer->setContainer(tagsOf.back().get());
        renderer->setDelegate(t->delegate());
        renderer->setLocation(t->location());
        renderer->setBounds({0, 0, width, height});
        return renderer;
    }

    ListWrapper* home = nullptr;
    std::vector<ObjPtr<ContainerWrapper>> tagsOf;
};

// The width is read from the image so that the expected numbers follow the artwork. The tests also
// use it for the location icon, so both icons have to be equally wide. The image must exist, as
// the pointer is used unchecked.
double iconWidth()
{
    return TagsIndicatorRenderer::delegateImage()->size().width;
}

// One row of the layout table. Positions are distances from the right edge because the row is laid
// out from there, which keeps them independent of the width.
struct GeometryCase {
    int tags;
    bool delegated;
    bool located;
    bool trim;
    double width;
    // Space between neighbouring dots. It may be negative: 8-point dots with a gap of -2 overlap
    // by 2 and step by 6.
    double gap;
    // The dots' minX from the right edge, in layout order.
    std::vector<double> dotsFromRight;
    // The icons' maxX from the right edge; -1 for none.
    double delegateRightFromRight;
    // With a delegate present this is the delegate's distance plus one icon width plus 3.
    double locationRightFromRight;
};

} // namespace

TEST_F(TagsIndicatorFixture, TheLayoutRunsFromTheRightEdgeForEachCountOfTags)
{
    ASSERT_TRUE(TagsIndicatorRenderer::delegateImage());
    double icon = iconWidth();
    // The first dot's minX is a margin of 2 plus its 8 points, so 10. Each further dot adds 8 plus
    // the gap: 10, 16, 22 for -2, or 10, 21, 32 for 3. The first icon ends 3 points left of the
    // last dot, as in 22 + 3 = 25 and 87 + 3 = 90.
    const GeometryCase cases[] = {
        {0, false, false, true, 60, 0, {}, -1, -1},
        // No dots: the delegate icon ends at the margin, no gap reserved.
        {0, true, false, true, 60, 0, {}, 2, -1},
        {0, true, true, true, 60, 0, {}, 2, 2 + icon + 3},
        {1, false, false, true, 60, -2, {10}, -1, -1},
        {3, true, true, true, 60, -2, {10, 16, 22}, 25, 25 + icon + 3},
        // Eight tags trimmed to three; the icons follow the third dot.
        {8, true, false, true, 60, 0, {10, 18, 26}, 29, -1},
        {8, true, true, false, 200, 3, {10, 21, 32, 43, 54, 65, 76, 87}, 90, 90 + icon + 3},
        // Narrower than the content: the same offsets, running past the left edge.
        {3, true, true, true, 12, -2, {10, 16, 22}, 25, 25 + icon + 3},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tags << " tags, delegate " << c.delegated << ", location " << c.located
                                        << ", trim " << c.trim << ", width " << c.width << ", gap " << c.gap);
        ObjPtr<TagsIndicatorRenderer> r = rendererFor(taskWith(c.tags, c.delegated, c.located), c.width);
        // Trim and gap change after the bounds are in place, so the rectangles read below must
        // reflect settings made after the first layout inputs.
        r->setTrim(c.trim);
        r->setGap(c.gap);
        size_t dots = c.dotsFromRight.size();
        // The ordered objects are the dots shown, then the delegate, then the location; each flag
        // adds 0 or 1. A wrong count ends the test here, because the indices used below would no
        // longer match the items.
        ASSERT_EQ(r->orderedObjects().size(), dots + c.delegated + c.located);
        for (size_t i = 0; i < dots; ++i)
            EXPECT_EQ(r->rectAt(i), (Rect{c.width - c.dotsFromRight[i], 2, 8, 8})) << "dot " << i;
        if (c.delegated) {
            Rect d = r->delegateRect();
            EXPECT_EQ(d.maxX(), c.width - c.delegateRightFromRight);
            // The delegate comes right after the last visible dot, so its index is the number of
            // dots after trimming, not the number of tags.
            EXPECT_EQ(r->rectAt(dots), d);
        } else {
            EXPECT_EQ(r->delegateRect(), Rect{});
        }
        if (c.located)
            EXPECT_EQ(r->locationRect().maxX(), c.width - c.locationRightFromRight);
        // An index one past the last item yields an empty rectangle, so callers can ask with a
        // stale index and get nothing.
        EXPECT_EQ(r->rectAt(r->orderedObjects().size()), Rect{});
        // The expanded width ignores the current trim and gap: it counts all tags at a gap of 3
        // plus two margins of 2. Eight tags give 4 + 64 + 21 = 89, and each icon adds its width
        // plus 3, even when there are no dots.
        double expanded = 4 + (c.tags ? c.tags * 8 + (c.tags - 1) * 3 : 0) + (c.delegated ? icon + 3 : 0) +
                          (c.located ? icon + 3 : 0);
        EXPECT_EQ(r->expandedWidth(), expanded);
    }
}

// Extra height moves only the icons. A dot keeps its minY of 2 in bounds 20 high, while the icon
// goes to the middle, rounded to a whole point.
TEST_F(TagsIndicatorFixture, IconsAreCentredOnWholePointsWhileDotsKeepToTheBottom)
{
    ObjPtr<TagsIndicatorRenderer> r = rendererFor(taskWith(2, true, false), 60, 20);
    double h = TagsIndicatorRenderer::delegateImage()->size().height;
    EXPECT_EQ(r->rectAt(0).minY(), 2);
    EXPECT_EQ(r->delegateRect().minY(), std::round((20 - h) * 0.5));
    // An odd height can leave half a point to round: an icon 10 high would sit at 1.5 and be
    // placed at 2. Changing the bounds must also move the icon on the existing renderer.
    r->setBounds({0, 0, 60, 12 + 1});
    EXPECT_EQ(r->delegateRect().minY(), std::round((13 - h) * 0.5)); // halves away from zero
}

// Each item can be hit within a rectangle one point larger on every side. Where these overlap, the
// item laid out first, which is the one further right, is found.
TEST_F(TagsIndicatorFixture, AHitUpToAPointOutsideAnItemFindsItAndTheRightmostWinsAnOverlap)
{
    ObjPtr<TagsIndicatorRenderer> r = rendererFor(taskWith(3, true, false), 60);
    r->setGap(-2);
    // Dot 0 spans x 50..58, dot 1 44..52, the delegate icon ends at 33.
    struct Hit {
        Kit::Point point;
        // A position in the ordered objects: 0 to 2 are the dots and 3 is the delegate. No value
        // means the point hits nothing.
        std::optional<size_t> index;
    } hits[] = {
        {{54, 6}, 0}, {{58.5, 6}, 0}, {{54, 1}, 0}, {{51, 6}, 0}, {{46, 6}, 1}, {{42, 6}, 2},
        {{33 - iconWidth() / 2, 6}, 3}, {{59.5, 6}, std::nullopt}, {{54, 11.5}, std::nullopt},
        {{36, 6}, std::nullopt}, {{5, 6}, std::nullopt},
    };
    // Dot 0 reaches from 49 to 59 with its extra point, so 58.5 hits and 59.5 misses. At 51 both
    // dot 0 and dot 1 match and dot 0 wins. Vertically the reach is 1 to 11, so 1 hits and 11.5
    // misses.
    for (const Hit& h : hits)
        EXPECT_EQ(r->indexOfObjectAt(h.point), h.index) << h.point.x << ", " << h.point.y;
}

// The same renderer and dot are asked again after each change of the process arguments, so the
// mode has to be looked up at the time of the call and not remembered from the first one.
TEST_F(TagsIndicatorFixture, TheHighlightGrowsTheItemOrMovesItUpInTheJumpMode)
{
    ObjPtr<TagsIndicatorRenderer> r = rendererFor(taskWith(1, false, false), 60);
    Rect dot = r->rectAt(0);
    // Without the setting the dot grows by one point on every side: 8 by 8 at y 2 becomes 10 by 10
    // at y 1.
    EXPECT_EQ(r->highlightedRect(dot), (Rect{dot.minX() - 1, 1, 10, 10}));
    Platform::setProcessArguments({"-NODATA", "-kTweakKeyTagIndicatorHighlightMode", "jump"});
    // Jump keeps the size and shifts the item by one point in y.
    EXPECT_EQ(r->highlightedRect(dot), dot.offsetBy(0, 1));
    Platform::setProcessArguments({"-NODATA", "-kTweakKeyTagIndicatorHighlightMode", "grow"});
    EXPECT_EQ(r->highlightedRect(dot), (Rect{dot.minX() - 1, 1, 10, 10}));
}

// The two ends must be exact, so that extra dots vanish fully when collapsed and are opaque when
// spread. At a gap of 0.5 the alpha is only 1/64, which keeps them nearly invisible for much of
// the way.
TEST(TagsIndicatorDots, DotsBeyondTheThirdFadeInLateAsTheGapWidens)
{
    EXPECT_EQ(TagsIndicatorRenderer::extraDotAlpha(TIC::collapsedGap), 0);
    EXPECT_DOUBLE_EQ(TagsIndicatorRenderer::extraDotAlpha(0.5), 0.015625);
    EXPECT_EQ(TagsIndicatorRenderer::extraDotAlpha(TIC::expandedGap), 1);
}

TEST_F(TagsIndicatorFixture, TheLocationIconFollowsTheAuthorisationAtEveryLayout)
{
    ObjPtr<Kit::Image> active = Kit::Image::named("indicator-location");
    ObjPtr<Kit::Image> inactive = Kit::Image::named("indicator-location-inactive");
    // Both images must load first; otherwise the comparisons below could succeed by matching null
    // with null.
    ASSERT_TRUE(active && inactive);
    bool always = false;
    // The callback is shared by all renderers and is asked again for each image, which is why
    // flipping the local flag is enough to change the result.
    TagsIndicatorRenderer::setLocationAuthorizedAlways([&] { return always; });
    EXPECT_EQ(TagsIndicatorRenderer::locationImage(), inactive.get());
    always = true;
    EXPECT_EQ(TagsIndicatorRenderer::locationImage(), active.get());
    // The callback refers to a local variable, so it has to be removed before the test returns.
    // With no callback the location counts as not authorised and the inactive icon is used.
    TagsIndicatorRenderer::setLocationAuthorizedAlways(nullptr);
    EXPECT_EQ(TagsIndicatorRenderer::locationImage(), inactive.get());
}

TEST_F(TagsIndicatorFixture, TheViewReservesRoomForThreeDotsAndTwoIconsAndReportsItsTags)
{
    // The 30 points are two margins of 2, three 8-point dots overlapping by 2 (20 points), and 3
    // points before each of the two icons: 4 + 20 + 6.
    EXPECT_EQ(TagsIndicatorView::maximumWidth(), 30 + 2 * iconWidth());
    auto view = adopt(new TagsIndicatorView());
    EXPECT_EQ(view->intrinsicContentSize(), (Kit::Size{TagsIndicatorView::maximumWidth(), 12}));
    // The accessibility value arrives as a plain Object and is cast without a check, so it has to
    // be a String in every state asked for here, including when no task is set.
    auto text = [&] {
        ObjPtr<ZFoundation::Object> value = view->accessibilityValue();
        return static_cast<ZFoundation::String*>(value.get())->text();
    };
    EXPECT_EQ(view->accessibilityRole(), Kit::AccessibilityRole::ValueIndicator);
    EXPECT_EQ(text(), u"0 tags");
    EXPECT_FALSE(view->isAccessibilityHidden());
    EXPECT_FALSE(view->hasSomethingToShow());
    view->setTask(taskWith(0, false, true));
    // Hiding from accessibility depends on the tags alone, as the spoken value counts only them. A
    // task with just a location is hidden there although its icon is still drawn.
    EXPECT_TRUE(view->isAccessibilityHidden());
    EXPECT_TRUE(view->hasSomethingToShow());
    view->setTask(taskWith(1, false, false));
    EXPECT_EQ(text(), u"1 tag");
    view->setTask(taskWith(3, false, false));
    EXPECT_EQ(text(), u"3 tags");
    EXPECT_FALSE(view->isAccessibilityHidden());
    // Clearing the task must reset the value instead of leaving the count of the last one.
    view->setTask(nullptr);
    EXPECT_EQ(text(), u"0 tags");
}

// Counts real draws of a view in a shown window. A commit that touches the task in any of the
// tried ways may cost one redraw, and a change to another task none.
TEST_F(TagsIndicatorFixture, OneCommitThatChangesTheTaskRedrawsTheIndicatorOnce)
{
    TaskWrapper* shown = taskWith(2, false, false);
    TaskWrapper* other = taskWith(1, false, false);
    auto window = KitTest::shownWindow({100, 100, 200, 60});
    auto view = adopt(new KitTest::DrawCounting<TagsIndicatorView>(Rect{20, 20, TagsIndicatorView::maximumWidth(), 12}));
    view->setTask(shown);
    window->contentView()->addSubview(view.get());
    // Several short rounds let work that is queued by other queued work run too, such as a repaint
    // requested from a deferred notification.
    auto settle = [] {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(5);
        }
    };
    settle();
    // The first paint must be over before counting starts, or it would be added to the first
    // change measured below.
    ASSERT_GE(view->draws, 1);
    // Returns how many draws a change causes once it is committed and the event queue has settled.
    // A difference is used because the counter is never reset.
    auto redrawsAfter = [&](const std::function<void()>& change) {
        int before = view->draws;
        change();
        EXPECT_TRUE(facade->commitChanges());
        settle();
        return view->draws - before;
    };
    ObjPtr<ContainerWrapper> tags = shown->detachAssignedTagsContainerForUI();
    auto* first = static_cast<TagWrapper*>(tags->objectAtIndex(0).get());
    // The colour belongs to the tag and not to the task, yet the indicator showing that tag must
    // still redraw.
    EXPECT_EQ(redrawsAfter([&] { first->setColor(5); }), 1);
    EXPECT_EQ(redrawsAfter([&] {
                  shown->setDelegate(DelegateFactory(facade.get()).createNewDeleagteWithName(u"Bo"));
              }),
              1);
    // The redraw alone would not prove that the new delegate is shown, so the renderer is checked
    // for holding the same object.
    EXPECT_EQ(view->renderer()->delegate(), shown->delegate());
    EXPECT_EQ(redrawsAfter([&] { other->setTitle(u"renamed"); }), 0);
    view->removeFromSuperview();
}

// Walks through one complete hover on virtual time: open, spread, name, move to another item,
// leave, collapse. The steps build on each other, so the order matters.
TEST_F(TagsIndicatorFixture, HoveringSpreadsTheDotsThenNamesTheTagAndLeavingCollapsesThem)
{
    QuilloryTest::VirtualMainLoop time;
    TaskWrapper* shown = taskWith(5, true, false);
    auto window = KitTest::shownWindow({100, 100, 300, 80});
    double w = TagsIndicatorView::maximumWidth();
    auto view = adopt(new TagsIndicatorView(Rect{250 - w, 30, w, 12}));
    view->setTask(shown);
    window->contentView()->addSubview(view.get());

    // The first dot stays where it is while the others spread to its left.
    KitTest::hoverTagsIndicator(view.get(), 0);
    ASSERT_TRUE(view->isMouseInside());
    OverlayWindow* overlay = view->overlayWindow();
    ASSERT_TRUE(overlay && overlay->isVisible());
    // Five tags and a delegate need 4 + 40 + 12 points plus 3 and the icon. The overlay keeps the
    // view's right edge at 250 and grows to the left.
    double expanded = view->renderer()->expandedWidth();
    EXPECT_EQ(overlay->frame(), (Rect{250 - expanded, 30, expanded, 12}));

    TagsIndicatorOverlayView* spread = view->overlayView();
    // The window rebuilds the overlay's tracking while the pointer stays: it stays open.
    spread->updateTrackingAreas();
    // This is longer than a collapse takes further down, so a closing wrongly started by the
    // rebuild would have finished and would show here.
    time.run(0.3);
    ASSERT_TRUE(overlay->isVisible());
    ASSERT_TRUE(view->isMouseInside());
    // A compact dot: the dots spread; its name waits for the end.
    spread->setHighlightedIndex(0);
    EXPECT_FALSE(TagsIndicatorOverlayView::isNameLabelVisible());
    // A tenth of a second in, the gap must lie strictly between its ends, which proves that the
    // spread is animated and does not jump.
    time.run(0.1);
    EXPECT_GT(spread->currentGap(), TIC::collapsedGap);
    EXPECT_LT(spread->currentGap(), TIC::expandedGap);
    EXPECT_FALSE(TagsIndicatorOverlayView::isNameLabelVisible());
    time.run(0.15);
    EXPECT_EQ(spread->currentGap(), TIC::expandedGap);
    // With trim off all five dots are laid out, not just the first three.
    EXPECT_FALSE(view->renderer()->trim());
    ASSERT_TRUE(TagsIndicatorOverlayView::isNameLabelVisible());
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"tag A");
    // The dot is converted to window coordinates to compare it with the label's frame, which is
    // centred on the dot and starts 4 points beyond its maxY.
    Rect dot = spread->convertRectToView(view->renderer()->rectAt(0), nullptr);
    Rect label = TagsIndicatorOverlayView::nameLabelFrame();
    EXPECT_DOUBLE_EQ(label.midX(), dot.midX());
    EXPECT_EQ(label.minY(), dot.maxY() + 4);

    // Another item of the spread row: a new name, no new animation.
    spread->setHighlightedIndex(5);
    // Index 5 is the delegate, after the five dots 0 to 4. No time is run before the check, so the
    // name has to change at once.
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"Ann Lee");
    spread->setHighlightedIndex(std::nullopt);
    EXPECT_FALSE(TagsIndicatorOverlayView::isNameLabelVisible());

    spread->mouseExited(Kit::Event());
    EXPECT_TRUE(view->isMouseInside()); // until the collapse has run
    // The view counts the pointer as inside until the gap is back at its collapsed value; only
    // then does the overlay close.
    time.run(0.2);
    EXPECT_EQ(spread->currentGap(), TIC::collapsedGap);
    EXPECT_FALSE(view->isMouseInside());
    EXPECT_FALSE(overlay->isVisible());
    view->removeFromSuperview();
}

// Spreading only helps when several dots overlap. With a single tag, or with the pointer on an
// icon, the name appears without any time being run.
TEST_F(TagsIndicatorFixture, OneTagOrAnIconIsNamedAtOnceWithoutASpread)
{
    QuilloryTest::VirtualMainLoop time;
    auto window = KitTest::shownWindow({100, 100, 300, 80});
    auto view = adopt(new TagsIndicatorView(Rect{150, 30, TagsIndicatorView::maximumWidth(), 12}));
    window->contentView()->addSubview(view.get());

    view->setTask(taskWith(1, false, true));
    KitTest::hoverTagsIndicator(view.get(), 0);
    view->overlayView()->setHighlightedIndex(0);
    EXPECT_EQ(view->overlayView()->currentGap(), TIC::collapsedGap);
    EXPECT_TRUE(TagsIndicatorOverlayView::isNameLabelVisible());
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"tag A");
    // The overlay is never narrower than the indicator.
    EXPECT_EQ(view->overlayWindow()->frame().width(), view->frame().width());
    // Without a delegate the location takes the index right after the single dot.
    view->overlayView()->setHighlightedIndex(1);
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"Office");
    view->hideOverlay();
    time.run(0.2);
    EXPECT_FALSE(view->isMouseInside());

    // Several tags, the pointer on the delegate icon: named at once, no spread.
    view->setTask(taskWith(4, true, false));
    // Four tags are trimmed to three dots while collapsed, so the delegate is at index 3 here; in
    // a spread row it would be at 4.
    KitTest::hoverTagsIndicator(view.get(), 3);
    view->overlayView()->setHighlightedIndex(3);
    EXPECT_TRUE(TagsIndicatorOverlayView::isNameLabelVisible());
    EXPECT_EQ(TagsIndicatorOverlayView::nameLabelText(), u"Ann Lee");
    // A spread would be complete by now, so an unchanged gap shows that none was started.
    time.run(0.3);
    EXPECT_EQ(view->overlayView()->currentGap(), TIC::collapsedGap);
    view->removeFromSuperview(); // leaving the window hides the overlay
    time.run(0.2);
    EXPECT_FALSE(view->overlayWindow()->isVisible());
}

// Covers both empty states: no task at all and a task without tags, delegate or location. The
// overlay window is created only when there is something to show, so it must still be null
// afterwards.
TEST_F(TagsIndicatorFixture, NothingToShowOpensNoOverlay)
{
    auto window = KitTest::shownWindow({100, 100, 300, 80});
    auto view = adopt(new TagsIndicatorView(Rect{150, 30, TagsIndicatorView::maximumWidth(), 12}));
    window->contentView()->addSubview(view.get());
    view->mouseEntered(Kit::Event());
    EXPECT_FALSE(view->isMouseInside());
    view->setTask(taskWith(0, false, false));
    view->mouseEntered(Kit::Event());
    EXPECT_FALSE(view->isMouseInside());
    EXPECT_EQ(view->overlayWindow(), nullptr);
    view->removeFromSuperview();
}

TEST(ColorAdjustmentsTest, SaturationAndBrightnessAreClampedAndAlphaIsKeptOrReplaced)
{
    // The flag picks the function under test: saturation when true, brightness when false. Without
    // an alpha the colour keeps its own, so 0.7 stays 0.7, while a given 0.5 replaces it.
    struct Case {
        Kit::Color color;
        bool saturation;
        double delta;
        std::optional<double> alpha;
        Kit::RGBA expected;
    } cases[] = {
        {Kit::Color(1, 0, 0), true, 0.25, std::nullopt, {1, 0, 0, 1}},      // already fully saturated
        {Kit::Color(0, 0, 0), false, -0.25, std::nullopt, {0, 0, 0, 1}},    // black stays black
        {Kit::Color(0.2, 0.4, 0.8, 0.7), true, 0, 0.5, {0.2, 0.4, 0.8, 0.5}},
        {Kit::Color(0.2, 0.4, 0.8, 0.7), false, 0, std::nullopt, {0.2, 0.4, 0.8, 0.7}},
        {Kit::Color(1, 0.5, 0.5), true, -1, std::nullopt, {1, 1, 1, 1}},   // no saturation: white
        {Kit::Color(1, 0.5, 0.5), false, -0.5, std::nullopt, {0.5, 0.25, 0.25, 1}},
        {Kit::Color(0.5, 0.25, 0.25), false, 2, std::nullopt, {1, 0.5, 0.5, 1}},
    };
    // Brightness scales all channels together: -0.5 turns 1, 0.5, 0.5 into 0.5, 0.25, 0.25. A
    // delta of 2 stops at full brightness, so 0.5, 0.25, 0.25 ends at 1, 0.5, 0.5 with the hue
    // unchanged.
    for (const Case& c : cases) {
        Kit::Color out = c.saturation ? ColorAdjustments::adjustingSaturation(c.color, c.delta, c.alpha)
                                      : ColorAdjustments::adjustingBrightness(c.color, c.delta, c.alpha);
        Kit::RGBA got = out.rgba(Kit::Appearance::Light);
        // The tolerance leaves room for rounding in the colour conversions and is only a little
        // more than one step of an 8-bit channel.
        EXPECT_NEAR(got.red, c.expected.red, 0.005);
        EXPECT_NEAR(got.green, c.expected.green, 0.005);
        EXPECT_NEAR(got.blue, c.expected.blue, 0.005);
        EXPECT_NEAR(got.alpha, c.expected.alpha, 0.005);
    }
    Kit::RGBA overflow = ColorAdjustments::overflowColor().rgba(Kit::Appearance::Dark);
    EXPECT_EQ(overflow, (Kit::RGBA{0.8010, 0, 0, 1}));
}
