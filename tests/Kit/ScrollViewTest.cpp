// Scrolling by wheel, touchpad, keys and scrollers; overlay scrollers that
// show on hover and hide again.
#include "Platform/Kit/EventLoop.h"
#include "Platform/Kit/ScrollView.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// The orientation is chosen for each document: flipped puts y 0 at the top, unflipped at the
// bottom.
class Document : public View {
public:
    Document(const Rect& frame, bool flipped) : View(frame), _flipped(flipped) {}
    bool isFlipped() const override { return _flipped; }
    bool acceptsFirstResponder() const override { return true; }

private:
    bool _flipped;
};

// The numbers in the tests follow from this layout: a clip view 100 high over a document 1000 high
// lets the offset run from 0 to 900. The document is 185 wide, the 200 of the scroll view less the
// 15 of a legacy scroller.
class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference is shared by all scrollers, so it is set before the scroll view is made,
        // and TearDown takes it back for later tests.
        Scroller::setPreferredScrollerStyle(ScrollerStyle::Legacy);
        window = KitTest::shownWindow({100, 100, 300, 200});
        scrollView = adopt(new ScrollView({10, 10, 200, 100}));
        scrollView->setHasVerticalScroller(true);
        document = adopt(new Document({0, 0, 185, 1000}, true));
        scrollView->setDocumentView(document.get());
        window->contentView()->addSubview(scrollView.get());
        // Places the clip view and the scroller now, as tests read their frames right away.
        window->layoutIfNeeded();
    }
    void TearDown() override { Scroller::setPreferredScrollerStyle(std::nullopt); }

    double offset() const { return scrollView->contentView()->bounds().origin.y; }

    // A real Qt wheel event over the scroll view: whole steps, or touchpad points.
    void wheel(QPoint angle, QPoint pixels = {})
    {
        // The event goes to the host widget, so the position has to be in Qt's coordinates, not
        // the view's.
        QPoint local = KitTest::qtCenter(scrollView.get());
        QWheelEvent event(local, window->host()->mapToGlobal(local), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(window->host(), &event);
    }

    ObjPtr<Window> window;
    ObjPtr<ScrollView> scrollView;
    ObjPtr<Document> document;
};

} // namespace

TEST_F(ScrollViewTest, TheWheelAndTheTouchpadScrollInPointsWithinTheDocument)
{
    EXPECT_EQ(scrollView->contentView()->frame(), (Rect{0, 0, 185, 100})) << "the legacy scroller takes a strip";
    EXPECT_EQ(scrollView->verticalScroller()->frame(), (Rect{185, 0, 15, 100}));
    // One wheel step is an angle of 120 and scrolls 10 points.
    wheel({0, -120});
    EXPECT_EQ(offset(), 10);
    // Touchpad pixels count one to one: 10 + 37 = 47.
    wheel({0, 0}, {0, -37});
    EXPECT_EQ(offset(), 47);
    // Ten steps up would be 100 points, but only 47 are left above.
    wheel({0, 120 * 10});
    EXPECT_EQ(offset(), 0) << "stops at the top";
    // Would go 10000 points down; the end is at 1000 - 100 = 900.
    wheel({0, -120 * 1000});
    EXPECT_EQ(offset(), 900) << "and at the bottom";
    EXPECT_EQ(scrollView->documentVisibleRect(), (Rect{0, 900, 185, 100}));
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->doubleValue(), 1);
    // The visible share of the document: 100 of 1000.
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->knobProportion(), 0.1);
    auto inner = adopt(new View({0, 0, 10, 10}));
    document->addSubview(inner.get());
    EXPECT_EQ(enclosingScrollView(inner.get()), scrollView.get());
    // The search starts above the given view, so a scroll view does not count as enclosing itself.
    EXPECT_EQ(enclosingScrollView(scrollView.get()), nullptr);
}

TEST_F(ScrollViewTest, KeysThatReachTheScrollViewScrollByLinesPagesAndEnds)
{
    // The document does nothing with keys itself, so they climb the responder chain to the scroll
    // view.
    window->makeFirstResponder(document.get());
    struct Step {
        Qt::Key key;
        double expected;
    };
    // Each step starts where the last one ended. A line is 10 points and a page 90, the visible
    // 100 less one line: 0, 10, 100, 90, then the end at 900, back a page to 810, and home.
    const Step steps[] = {{Qt::Key_Down, 10}, {Qt::Key_PageDown, 100}, {Qt::Key_Up, 90},
                          {Qt::Key_End, 900}, {Qt::Key_PageUp, 810},  {Qt::Key_Home, 0}};
    for (const Step& step : steps) {
        KitTest::keyClick(window.get(), step.key);
        EXPECT_EQ(offset(), step.expected) << step.key;
    }
}

TEST_F(ScrollViewTest, TheScrollerDragsAndPagesAndFollowsTheClipView)
{
    Scroller* scroller = scrollView->verticalScroller();
    scrollView->contentView()->scrollToPoint({0, 450});
    EXPECT_DOUBLE_EQ(scroller->doubleValue(), 0.5);
    // A tenth of the 100 point track would be 10, which is raised to 20. That leaves 80 points of
    // travel, and half of it puts the knob at 40.
    Rect knob = scroller->rectForPart(ScrollerPart::Knob);
    EXPECT_EQ(knob, (Rect{0, 40, 15, 20})) << "knob length follows the visible part, 20 at least";

    // The press at 50 falls inside the knob, which covers 40 to 60, so this is a drag and not a
    // page. Moving 20 of 80 points adds a quarter of 900: 450 + 225 = 675.
    KitTest::press(scroller, {7, 50});
    KitTest::drag(scroller, {7, 70});
    KitTest::release(scroller, {7, 70});
    EXPECT_DOUBLE_EQ(offset(), 675) << "20 of 80 points of travel";

    // At 675 the knob covers 60 to 80, so 95 lies below it and adds a page of 90. The click at 2
    // lies above it and takes the page back.
    KitTest::click(scroller, {7, 95});
    EXPECT_DOUBLE_EQ(offset(), 765) << "a press below the knob pages down";
    KitTest::click(scroller, {7, 2});
    EXPECT_DOUBLE_EQ(offset(), 675);
}

TEST_F(ScrollViewTest, DocumentsSmallerThanTheClipKeepTheirTopAtTheTop)
{
    for (bool flipped : {true, false}) {
        SCOPED_TRACE(flipped ? "flipped" : "unflipped");
        auto small = adopt(new Document({0, 0, 100, 40}, flipped));
        scrollView->setDocumentView(small.get());
        window->layoutIfNeeded();
        // Measured in the scroll view's coordinates, so the two orientations can be held to the
        // same expectation.
        Rect onScreen = small->convertRectToView(small->bounds(), scrollView.get());
        EXPECT_EQ(onScreen.maxY(), 100) << "the scroll view is unflipped: its top is y 100";
        scrollView->scrollBy(0, 30);
        EXPECT_EQ(small->convertRectToView(small->bounds(), scrollView.get()), onScreen) << "nothing to scroll";
    }
    // The last document, 40 high, is still in place and fits the 100 of the clip, so the scroller
    // goes and the clip view gets the full width.
    scrollView->setAutohidesScrollers(true);
    EXPECT_EQ(scrollView->verticalScroller()->superview(), nullptr) << "a legacy scroller hides when all shows";
    EXPECT_EQ(scrollView->contentView()->frame().width(), 200);
}

// A document that shrinks to fit, or grows past the clip, after the last
// tile (a table losing or gaining rows, a scroll view that was taller): an
// autohiding legacy scroller goes or comes back with it, and the clip view
// takes or gives up the scroller's strip.
TEST_F(ScrollViewTest, AnAutohidingScrollerFollowsTheDocumentsNewSize)
{
    scrollView->setAutohidesScrollers(true);
    window->layoutIfNeeded();
    const double strip = Scroller::scrollerWidth();
    struct Step {
        double height;
        bool shown;
    };
    // 100 and 101 test the limit: a document exactly as high as the clip needs no scroller, one
    // point more does.
    for (const Step& step : {Step{1000, true}, Step{40, false}, Step{100, false}, Step{101, true}, Step{60, false}}) {
        SCOPED_TRACE(step.height);
        document->setFrameSize({document->frame().width(), step.height});
        // No layout pass is requested afterwards, so this call alone has to bring the scroller and
        // the clip view up to date.
        scrollView->contentView()->documentFrameDidChange();
        EXPECT_EQ(scrollView->verticalScroller()->superview() == scrollView.get(), step.shown);
        EXPECT_EQ(scrollView->contentView()->frame().width(), step.shown ? 200 - strip : 200);
    }
}

TEST_F(ScrollViewTest, UnflippedDocumentsScrollTowardTheirEndDownward)
{
    auto tall = adopt(new Document({0, 0, 185, 1000}, false));
    scrollView->setDocumentView(tall.get());
    // The top 100 points of the document, from 900 to 1000, which put the offset at its largest
    // while the scroller stands at its start.
    scrollView->scrollRectToVisible({0, 900, 10, 100});
    EXPECT_EQ(offset(), 900);
    EXPECT_DOUBLE_EQ(scrollView->verticalScroller()->doubleValue(), 0) << "the top of an unflipped document is maxY";
    // A positive amount moves toward the document's end, which lowers the offset here: 900 - 100 =
    // 800.
    scrollView->scrollBy(0, 100);
    EXPECT_EQ(offset(), 800);
}

TEST_F(ScrollViewTest, OverlayScrollersShowOnHoverAndHideAfterADelay)
{
    scrollView->setScrollerStyle(ScrollerStyle::Overlay);
    // Kept short so that the waits of 0.15 seconds below last three times the delay.
    scrollView->setScrollerHideDelay(0.05);
    Scroller* scroller = scrollView->verticalScroller();
    EXPECT_EQ(scrollView->contentView()->frame(), (Rect{0, 0, 200, 100})) << "overlay scrollers lie over the content";
    EXPECT_TRUE(scroller->isHidden());
    // The pointer starts outside the scroll view, which covers x 10 to 210 and y 10 to 110, so the
    // next move counts as entering.
    KitTest::movePointer(window.get(), {250, 150});
    KitTest::movePointerTo(scrollView.get(), {50, 50});
    EXPECT_FALSE(scroller->isHidden()) << "shown on entering";
    KitTest::movePointer(window.get(), {250, 150});
    EventLoop::runFor(0.15);
    EXPECT_TRUE(scroller->isHidden()) << "hidden after the delay";

    // Over the scroller itself it stays until the pointer leaves it.
    KitTest::movePointerTo(scroller, {7, 50});
    EventLoop::runFor(0.15);
    EXPECT_FALSE(scroller->isHidden());
    KitTest::movePointerTo(scrollView.get(), {50, 50});
    EventLoop::runFor(0.15);
    EXPECT_TRUE(scroller->isHidden());
    // The pointer has not moved since the scroller hid, so only the scrolling can have brought it
    // back.
    wheel({0, -120});
    EXPECT_FALSE(scroller->isHidden()) << "scrolling flashes them";
}
