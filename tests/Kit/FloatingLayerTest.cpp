/*
 * Exercises layers that float over a window's content: where they sit, which view gets keys and
 * presses, and what they cover. A layer is ordered front in a window and may be tied to an anchor
 * view, whose moves it then follows. Keys and presses are sent through the Qt window, and
 * recording views write what reaches them to one shared log, so the order of the entries shows the
 * route an event took. Coordinates are the window's, with y growing upward, while images and
 * editor masks count rows from the top.
 */
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/TrackingArea.h"
#include "support/FilledView.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/RecordingView.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;
using KitTest::RecordingView;

namespace {

// Presses and key presses only: the releases add nothing here.
std::vector<std::string> downs(const std::vector<std::string>& log)
{
    // The match is on the text "Up", so "first keyUp" is dropped and "first keyDown" stays; the
    // order of the remaining entries is kept.
    std::vector<std::string> result;
    for (const std::string& entry : log)
        if (entry.find("Up") == std::string::npos)
            result.push_back(entry);
    return result;
}

// A window with a focused view of its own and a layer holding two focusable views.
struct LayerWindow {
    // Builds the layer but does not show it: a test calls orderFront itself. The content view is
    // made first responder here, so the window has a responder of its own to fall back on when the
    // layer gives up the keys.
    LayerWindow()
    {
        window = KitTest::shownWindow({100, 100, 400, 300});
        content = adopt(new RecordingView("content", {0, 0, 400, 300}, &log));
        content->acceptsFocus = true;
        window->contentView()->addSubview(content.get());
        window->makeFirstResponder(content.get());
        layer = adopt(new FloatingLayer({50, 50, 120, 80}));
        first = adopt(new RecordingView("first", {10, 40, 100, 30}, &log, false, true));
        second = adopt(new RecordingView("second", {10, 5, 100, 30}, &log, false, true));
        first->acceptsFocus = second->acceptsFocus = true;
        layer->contentView()->addSubview(first.get());
        layer->contentView()->addSubview(second.get());
        // The handler captures this and the views hold the address of log, so the struct has to
        // stay where it was built and must not be copied.
        layer->setClickOutsideHandler([this](const Event&) { log.push_back("outside"); });
    }
    // Declared first and so destroyed last: the views below keep a pointer to it for as long as
    // they live.
    std::vector<std::string> log;
    ObjPtr<Window> window;
    ObjPtr<RecordingView> content, first, second;
    ObjPtr<FloatingLayer> layer;
};

} // namespace

TEST(FloatingLayer, FollowsItsAnchorWhenTheWindowResizes)
{
    auto window = KitTest::shownWindow({100, 100, 400, 300});
    // Kept at the top right corner.
    auto anchor = adopt(new View({300, 250, 80, 30}));
    anchor->setAutoresizingMask(AutoresizingMask::MinXMargin | AutoresizingMask::MinYMargin);
    window->contentView()->addSubview(anchor.get());
    auto layer = adopt(new FloatingLayer({0, 0, 120, 60}));
    layer->orderFront(window.get());
    layer->setAnchor(anchor.get(), FloatingLayer::below({-5, -3}));
    // The layer's top left corner hangs from the anchor's bottom left corner, moved by the offset:
    // x is 300 - 5 = 295, and y is 250 - 60 (the layer's height) - 3 = 187.
    EXPECT_EQ(layer->frame(), (Rect{295, 187, 120, 60}));
    EXPECT_EQ(layer->contentView()->window(), window.get());
    EXPECT_EQ(layer->contentView()->convertPointToView({0, 0}, nullptr), (Point{295, 187}))
        << "the layer's views are in the window's coordinates";

    window->setFrame({100, 100, 600, 400});
    // The window grew by 200 and 100, and the anchor's flexible left and bottom margins took up
    // both, so it now starts at (500, 350). The same sum gives 500 - 5 = 495 and 350 - 60 - 3 =
    // 287.
    EXPECT_EQ(layer->frame(), (Rect{495, 287, 120, 60}));
    EXPECT_EQ(layer->contentView()->frame(), layer->frame());
}

TEST(FloatingLayer, FollowsItsAnchorWhenTheViewScrolls)
{
    auto window = KitTest::shownWindow({100, 100, 400, 300});
    auto scroll = adopt(new ScrollView({0, 0, 400, 300}));
    auto document = adopt(new View({0, 0, 400, 1000}));
    auto anchor = adopt(new View({20, 900, 100, 20}));
    document->addSubview(anchor.get());
    scroll->setDocumentView(document.get());
    window->contentView()->addSubview(scroll.get());
    auto layer = adopt(new FloatingLayer({0, 0, 100, 40}));
    layer->orderFront(window.get());
    layer->setAnchor(anchor.get(), FloatingLayer::below());
    window->layoutIfNeeded();
    scroll->contentView()->scrollToPoint({0, 200});
    QCoreApplication::processEvents();
    Rect before = layer->frame();
    Rect anchorBefore = anchor->convertRectToView(anchor->bounds(), nullptr);
    // The expected place is worked out from the anchor's converted rectangle, not written as fixed
    // numbers, so it does not depend on how the scroll view lays out its parts. Without an offset
    // the layer's top touches the anchor's bottom, hence minus its height of 40.
    EXPECT_EQ(before.origin, (Point{anchorBefore.minX(), anchorBefore.minY() - 40}));

    scroll->contentView()->scrollToPoint({0, 500});
    QCoreApplication::processEvents();
    Rect anchorAfter = anchor->convertRectToView(anchor->bounds(), nullptr);
    ASSERT_NE(anchorAfter.minY(), anchorBefore.minY()) << "the scroll moved the anchor";
    EXPECT_EQ(layer->frame().origin, (Point{anchorAfter.minX(), anchorAfter.minY() - 40}));
}

TEST(FloatingLayer, TakesTheKeysWhileItIsKey)
{
    LayerWindow w;
    w.layer->orderFront(w.window.get());
    // Making a view inside the layer first responder is what makes the layer key. From then on
    // firstResponder() answers with the layer's view, while windowFirstResponder() still names the
    // one the window had before.
    w.window->makeFirstResponder(w.first.get());
    EXPECT_TRUE(w.layer->isKeyLayer());
    EXPECT_EQ(w.window->firstResponder(), w.first.get());
    EXPECT_EQ(w.window->windowFirstResponder(), w.content.get()) << "the window keeps its own";

    KitTest::keyClick(w.window.get(), Qt::Key_A);
    KitTest::keyClick(w.window.get(), Qt::Key_Tab);
    KitTest::keyClick(w.window.get(), Qt::Key_B);
    // A, then Tab (seen by the view, then taken by the layer), then B.
    EXPECT_EQ(downs(w.log), (std::vector<std::string>{"first keyDown", "first keyDown", "second keyDown"}))
        << "Tab walks the layer's own views";
    EXPECT_EQ(w.window->windowFirstResponder(), w.content.get());

    // A press in the content gives the keys back to the window.
    w.log.clear();
    // The layer covers x 50 to 170 and y 50 to 130, so this point is well outside it. The outside
    // handler runs before the content sees the press.
    KitTest::click(w.content.get(), {350, 250});
    EXPECT_FALSE(w.layer->isKeyLayer());
    KitTest::keyClick(w.window.get(), Qt::Key_C);
    EXPECT_EQ(downs(w.log), (std::vector<std::string>{"outside", "content mouseDown", "content keyDown"}));

    // A press in the layer makes it key again, its first responder kept.
    w.log.clear();
    KitTest::click(w.first.get(), {5, 5});
    EXPECT_TRUE(w.layer->isKeyLayer());
    KitTest::keyClick(w.window.get(), Qt::Key_D);
    // The B above went to second, so a D that reaches first shows that the press also moved the
    // focus within the layer.
    EXPECT_EQ(downs(w.log), (std::vector<std::string>{"first mouseDown", "first keyDown"}));

    // Closed, the layer leaves the keys to the window.
    w.log.clear();
    w.layer->orderOut();
    EXPECT_EQ(w.window->firstResponder(), w.content.get());
    KitTest::keyClick(w.window.get(), Qt::Key_E);
    EXPECT_EQ(downs(w.log), std::vector<std::string>{"content keyDown"});
}

TEST(FloatingLayer, ReportsPressesOutsideItToItsOwner)
{
    LayerWindow w;
    w.layer->orderFront(w.window.get());
    auto other = adopt(new FloatingLayer({250, 20, 100, 60}));
    auto otherView = adopt(new RecordingView("other", {0, 0, 100, 60}, &w.log));
    other->contentView()->addSubview(otherView.get());
    other->orderFront(w.window.get());

    // A press at a window point and the entries it should leave, in order. With the layer at (50,
    // 50), first covers x 60 to 160 and y 90 to 120, so (70, 105) hits it; (55, 55) is inside the
    // layer but left of both views, so nothing at all is logged.
    struct Case {
        Point inWindow;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {{70, 105}, {"first mouseDown"}},                     // inside: nothing to report
        {{55, 55}, {}},                                       // the layer's own background
        {{20, 280}, {"outside", "content mouseDown"}},       // the content still gets the press
        {{260, 30}, {"outside", "other mouseDown"}},         // another layer is outside too
    };
    for (const Case& c : cases) {
        w.log.clear();
        // The points are given for the window and not for a view, because which view answers is
        // the thing being tested.
        QTest::mouseClick(KitTest::qtWindow(w.window.get()), Qt::LeftButton, {}, KitTest::qtPoint(w.window.get(), c.inWindow));
        EXPECT_EQ(downs(w.log), c.expected) << c.inWindow.x << "," << c.inWindow.y;
    }
}

TEST(FloatingLayer, IsDrawnAboveTheContentAndCoversItsHover)
{
    auto window = KitTest::shownWindow({100, 100, 200, 200});
    std::vector<std::string> log;
    auto below = adopt(new RecordingView("below", {0, 0, 200, 200}, &log));
    window->contentView()->addSubview(below.get());
    below->addTrackingArea(adopt(new TrackingArea({0, 0, 200, 200},
                                                  TrackingOption::MouseEnteredAndExited | TrackingOption::ActiveAlways,
                                                  below.get()))
                               .get());
    // This view covers the one with the tracking area, yet the checks further down still see that
    // one entered and left: a sibling on top does not take the hover away, a layer does.
    auto fill = adopt(new KitTest::FilledView({0, 0, 200, 200}, Color(0, 0, 1)));
    window->contentView()->addSubview(fill.get());
    auto layer = adopt(new FloatingLayer({50, 50, 60, 60}));
    // The new content view starts with an empty frame and gets its size from the layer; otherwise
    // no red would show.
    layer->setContentView(adopt(new KitTest::FilledView({}, Color(1, 0, 0))).get());
    layer->orderFront(window.get());
    QImage image = window->host()->grab().toImage();
    // Image rows run from the top, so window y 80 is row 200 - 80 = 120. The point (80, 80) lies
    // in the layer, which spans 50 to 110 both ways.
    EXPECT_TRUE(KitTest::pixelIs(image, 80, 200 - 80, QColor(255, 0, 0))) << KitTest::describePixel(image, 80, 120);
    EXPECT_TRUE(KitTest::pixelIs(image, 20, 20, QColor(0, 0, 255)));

    // Wherever the pointer was before, beside the layer the content is hovered.
    KitTest::movePointer(window.get(), {150, 150});
    // The first move only sets a known starting point; whether it logged an entry depends on where
    // the pointer was.
    log.clear();
    KitTest::movePointer(window.get(), {80, 80});
    EXPECT_EQ(log, std::vector<std::string>{"below mouseExited"}) << "under the layer the content is not hovered";
    // A move within the layer must add nothing: the whole log is compared below, and it holds one
    // exit and one entry.
    KitTest::movePointer(window.get(), {85, 85});
    KitTest::movePointer(window.get(), {150, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"below mouseExited", "below mouseEntered"}));
}

TEST(FloatingLayer, CoversTheQtEditorsOfTheContent)
{
    auto window = KitTest::shownWindow({100, 100, 300, 200});
    auto field = adopt(new TextField({0, 150, 200, 30}));
    window->contentView()->addSubview(field.get());
    QCoreApplication::processEvents();
    QWidget* editor = field->widget();
    ASSERT_TRUE(editor && editor->isVisible());
    auto layer = adopt(new FloatingLayer({50, 100, 60, 100}));
    auto inLayer = adopt(new TextField({0, 60, 60, 30}));
    layer->contentView()->addSubview(inLayer.get());
    layer->orderFront(window.get());
    QCoreApplication::processEvents();
    // Editor pixels: the field's left part shows, the part under the layer does not.
    EXPECT_TRUE(editor->mask().contains(QPoint(10, 10)));
    // Masks are in the editor's own coordinates. The field starts at window x 0, so columns match:
    // the layer hides columns 50 to 110, which leaves 10 in sight and takes 70 away.
    EXPECT_FALSE(editor->mask().contains(QPoint(70, 10)));
    ASSERT_TRUE(inLayer->widget()->isVisible());
    // In Qt an empty mask means that none is set and the widget is not clipped, not that nothing
    // of it shows.
    EXPECT_TRUE(inLayer->widget()->mask().isEmpty()) << "the layer's own editor shows whole";

    layer->orderOut();
    QCoreApplication::processEvents();
    // Once the layer is gone the mask has to be removed altogether, so that the editor is whole
    // again.
    EXPECT_TRUE(editor->mask().isEmpty());
    EXPECT_FALSE(inLayer->widget()->isVisible());
}
