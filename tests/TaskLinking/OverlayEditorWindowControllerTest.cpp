// The overlay editor: its frames, the fade in and out, one present and one
// dismiss told per showing, Escape and presses outside closing it (and
// swallowed), click-through views and the overlay itself keeping it open,
// and following the host through scrolling and a window resize.
#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TextField.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"
#include "support/VirtualTimeSupport.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

using Kit::Rect;
using Kit::Size;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Exercises the editor overlay that opens from a host view: the frame arithmetic first, then a
// scene whose views record the events they get. Presenting and dismissing only start a fade, so
// the tests run the virtual loop before they look at settled frames or at the delegate's counts.
// The shared log shows which keys and presses got past the overlay. The scene dismisses the
// overlay and lets the fade finish before its members are destroyed.
struct OverlayDelegateCounter : OverlayEditorWindowControllerDelegate {
    int presented = 0;
    int dismissed = 0;
    void overlayEditorWindowControllerDidPresent(OverlayEditorWindowController*) override { ++presented; }
    void overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController*) override { ++dismissed; }
};

struct OverlayScene {
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 400, 300});
    std::vector<std::string> log;
    ObjPtr<KitTest::RecordingView> below = adopt(new KitTest::RecordingView("below", {0, 0, 400, 300}, &log));
    ObjPtr<KitTest::RecordingView> host = adopt(new KitTest::RecordingView("host", {100, 200, 80, 20}, &log));
    ObjPtr<KitTest::RecordingView> editor = adopt(new KitTest::RecordingView("editor", {0, 0, 200, 150}, &log));
    ObjPtr<Kit::ViewController> content = adopt(new Kit::ViewController());
    OverlayDelegateCounter delegate;
    ObjPtr<OverlayEditorWindowController> overlay;

    explicit OverlayScene(Size offset = {})
    {
        // The active flag belongs to the shared application and decides whether outside presses
        // close the overlay, so it is set here and not assumed.
        Kit::Application::shared()->setActive(true);
        window->contentView()->addSubview(below.get());
        below->addSubview(host.get());
        content->setView(editor.get());
        overlay = adopt(new OverlayEditorWindowController(content.get(), host.get(), &delegate, offset));
    }
    ~OverlayScene()
    {
        // Harmless after a test that already closed the overlay, because dismissing a hidden one
        // does nothing.
        overlay->dismissOverlay();
        time.run(1);
    }
    void presentAndSettle()
    {
        overlay->presentOverlay();
        time.run(1);
    }
    Rect presented() const
    {
        // Works from the host's present position, so it gives the expected frame even after the
        // host has moved. The size is that of the editor view.
        return OverlayEditorWindowController::presentedFrame(overlay->hostRect(), {200, 150}, overlay->offset());
    }
};

} // namespace

TEST(OverlayEditorFrames, CollapsedPresentedAndOvershootFrames)
{
    struct Case {
        Rect host;
        Size fitting, offset;
        Rect collapsed, presented, overshoot;
    };
    // Collapsed is the host's frame moved by the offset. Presented keeps that x and hangs the
    // editor below the host's lower edge: 500 - 3 - 150 = 347 in the second row. Overshoot starts
    // 10 lower and is 5 taller, so its top edge dips by 5, from 497 to 492. An empty host follows
    // the same sums.
    const Case cases[] = {
        {{100, 500, 80, 20}, {200, 150}, {0, 0}, {100, 500, 80, 20}, {100, 350, 200, 150}, {100, 340, 200, 155}},
        // The pickers' offset: 5 to the left and 3 down (y grows upwards).
        {{100, 500, 80, 20}, {200, 150}, {-5, -3}, {95, 497, 80, 20}, {95, 347, 200, 150}, {95, 337, 200, 155}},
        {{0, 0, 0, 0}, {120, 40}, {0, 0}, {0, 0, 0, 0}, {0, -40, 120, 40}, {0, -50, 120, 45}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OverlayEditorWindowController::collapsedFrame(c.host, c.offset), c.collapsed);
        Rect presented = OverlayEditorWindowController::presentedFrame(c.host, c.fitting, c.offset);
        EXPECT_EQ(presented, c.presented);
        EXPECT_EQ(OverlayEditorWindowController::overshootFrame(presented), c.overshoot);
    }
}

TEST(OverlayEditorWindowController, FadesInFromTheHostAndTellsThePresentationOnce)
{
    OverlayScene scene({-5, -3});
    // The same window object serves both showings in this test, so the pointer stays good after
    // the dismissal.
    OverlayWindow* layer = scene.overlay->window();
    scene.overlay->presentOverlay();
    ASSERT_TRUE(scene.overlay->isVisible());
    EXPECT_EQ(layer->parentWindow(), scene.window.get());
    EXPECT_EQ(layer->alphaValue(), 0);
    // The fade starts invisible at the collapsed frame: the host at 100,200 moved by -5 and -3.
    EXPECT_EQ(layer->frame(), (Rect{95, 197, 80, 20}));
    EXPECT_FALSE(layer->isKeyLayer());

    scene.time.run(0.3); // the fade-in's end: fully opaque at the overshoot frame
    EXPECT_EQ(layer->alphaValue(), 1);
    // The delegate hears of the presentation at the end of the fade-in, before the frame has
    // settled from its overshoot.
    EXPECT_EQ(scene.delegate.presented, 1);
    scene.time.run(1);
    EXPECT_EQ(layer->frame(), (Rect{95, 47, 200, 150}));

    scene.overlay->presentOverlay(); // shown already: nothing
    scene.time.run(1);
    EXPECT_EQ(scene.delegate.presented, 1);

    scene.overlay->dismissOverlay();
    scene.overlay->dismissOverlay(); // fading out already: nothing more
    // Dismissing starts the fade-out, and the overlay counts as visible until that ends; the
    // dismissal is counted once it has.
    EXPECT_TRUE(scene.overlay->isVisible());
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(scene.delegate.dismissed, 1);
    scene.overlay->dismissOverlay(); // hidden: no second notice
    EXPECT_EQ(scene.delegate.dismissed, 1);

    scene.presentAndSettle(); // the same controller shows again
    EXPECT_EQ(scene.delegate.presented, 2);
    EXPECT_EQ(layer->frame(), (Rect{95, 47, 200, 150}));
}

TEST(OverlayEditorWindowController, EscapeClosesItAndNoViewSeesTheKey)
{
    OverlayScene scene;
    scene.below->acceptsFocus = true;
    scene.window->makeFirstResponder(scene.below.get());
    scene.presentAndSettle();

    auto keyDowns = [&] { return std::count(scene.log.begin(), scene.log.end(), "below keyDown"); };
    KitTest::keyClick(scene.window.get(), Qt::Key_A); // other keys go on
    EXPECT_EQ(keyDowns(), 1);
    KitTest::keyClick(scene.window.get(), Qt::Key_Escape);
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(scene.delegate.dismissed, 1);
    EXPECT_EQ(keyDowns(), 1);

    KitTest::keyClick(scene.window.get(), Qt::Key_Escape); // closed: the key reaches the view again
    EXPECT_EQ(keyDowns(), 2);
}

TEST(OverlayEditorWindowController, AKeyOverlayTakesTheKeysUntilItCloses)
{
    OverlayScene scene;
    scene.below->acceptsFocus = true;
    scene.window->makeFirstResponder(scene.below.get());
    scene.editor->acceptsFocus = true;
    scene.overlay->presentOverlay(true);
    scene.time.run(1);
    // The argument true makes the overlay the key layer, so keys sent to the window go to the
    // overlay's own first responder. Nothing from the view below may appear in the log.
    EXPECT_TRUE(scene.overlay->window()->isKeyLayer());
    scene.overlay->window()->makeFirstResponder(scene.editor.get());
    KitTest::keyClick(scene.window.get(), Qt::Key_A);
    EXPECT_EQ(scene.log, (std::vector<std::string>{"editor keyDown", "editor keyUp"}));
    KitTest::keyClick(scene.window.get(), Qt::Key_Escape);
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    // The window kept its own first responder while the overlay had the keys, so nothing has to be
    // set again after closing.
    EXPECT_EQ(scene.window->firstResponder(), scene.below.get());

    scene.presentAndSettle(); // presented without the keys: they stay below
    // Taking the keys is a matter of each presentation; the earlier true does not carry over to
    // this call.
    EXPECT_FALSE(scene.overlay->window()->isKeyLayer());
    EXPECT_EQ(scene.window->firstResponder(), scene.below.get());
}

TEST(OverlayEditorWindowController, APressOutsideClosesItAndIsSwallowed)
{
    OverlayScene scene;
    // The overlay will cover 100,50 to 300,200, so this view lies outside it, and a press on it
    // stays harmless just because of the click-through list.
    auto spare = adopt(new KitTest::RecordingView("through", {300, 250, 40, 20}, &scene.log));
    scene.below->addSubview(spare.get());
    scene.overlay->setClickThroughViews({spare});
    scene.presentAndSettle();

    KitTest::click(scene.editor.get(), {100, 70}); // inside the overlay
    KitTest::click(spare.get(), {20, 10}); // a click-through view
    scene.time.run(1);
    EXPECT_TRUE(scene.overlay->isVisible());
    EXPECT_EQ(scene.log, (std::vector<std::string>{"editor mouseDown", "editor mouseUp", "through mouseDown",
                                                   "through mouseUp"}));
    EXPECT_EQ(scene.delegate.dismissed, 0);

    // Inactive, the application lets every press go on.
    Kit::Application::shared()->setActive(false);
    KitTest::click(scene.below.get(), {20, 20});
    EXPECT_TRUE(scene.overlay->isVisible());
    // Four entries from the two clicks above, plus the press and release that now reach the view
    // below.
    EXPECT_EQ(scene.log.size(), 6u);
    Kit::Application::shared()->setActive(true);

    scene.log.clear();
    // Press and release are sent apart, because the press already starts the closing and the
    // release that follows must still be held back.
    KitTest::press(scene.below.get(), {20, 20});
    EXPECT_TRUE(scene.log.empty());
    KitTest::release(scene.below.get(), {20, 20});
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(scene.delegate.dismissed, 1);
    EXPECT_EQ(scene.log, std::vector<std::string>{}); // neither the press nor its release arrived
}

TEST(OverlayEditorWindowController, KeysAndPressesThatGoStraightToAHostedEditorAreSeenToo)
{
    OverlayScene scene;
    auto field = adopt(new Kit::TextField({20, 20, 150, 24}));
    scene.below->addSubview(field.get());
    scene.window->makeFirstResponder(field.get());
    // Lets Qt deliver the focus change; the direct key events below are meant for an editor that
    // has the focus.
    QCoreApplication::processEvents();
    QLineEdit* edit = field->lineEdit();
    ASSERT_TRUE(edit->hasFocus());
    scene.presentAndSettle();

    // Sent to the line edit itself and not through the window, the way Qt delivers keys to a
    // focused widget. The letter must arrive, while Escape must close the overlay.
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "b");
    QTest::keyClick(edit, Qt::Key_Escape);
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());

    // A press into the editor closes the overlay and does not move the caret.
    scene.presentAndSettle();
    // The caret is put behind the single letter. A press at x 2 would move it in front, so finding
    // it still at 1 shows that the press was held back.
    edit->setCursorPosition(1);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, 12));
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(edit->cursorPosition(), 1);
    EXPECT_EQ(scene.delegate.dismissed, 2);
}

TEST(OverlayEditorWindowController, FollowsTheHostAndClosesWhenItScrollsOutOfSight)
{
    OverlayScene scene;
    auto scroll = adopt(new Kit::ScrollView({0, 0, 400, 300}));
    auto document = adopt(new KitTest::RecordingView("document", {0, 0, 400, 1000}, &scene.log, true));
    scroll->setDocumentView(document.get());
    scene.below->addSubview(scroll.get());
    // The document counts y from its top, so the host covers 240 to 260 in the 300 high window.
    scene.host->setFrame({100, 40, 80, 20});
    document->addSubview(scene.host.get());
    auto content = adopt(new Kit::ViewController());
    content->setView(adopt(new Kit::View({0, 0, 200, 150})).get());
    // Replaces the scene's overlay, which was never presented, with one around a fresh view; the
    // scene's destructor then closes this one.
    scene.overlay = adopt(new OverlayEditorWindowController(content.get(), scene.host.get(), &scene.delegate, {}));
    scene.window->layoutIfNeeded();
    scene.presentAndSettle();
    Rect start = scene.overlay->window()->frame();
    EXPECT_EQ(start, scene.presented());

    scroll->contentView()->scrollToPoint({0, 30});
    EXPECT_EQ(scene.overlay->window()->frame(), start.offsetBy(0, 30));
    EXPECT_TRUE(scene.overlay->isVisible());

    // A taller window: the document hangs from the top, and so does the overlay.
    scroll->setAutoresizingMask(Kit::AutoresizingMask::HeightSizable);
    // The view below has to grow as well, since the scroll view gets its extra height from it.
    scene.below->setAutoresizingMask(Kit::AutoresizingMask::HeightSizable);
    scene.window->setFrame({100, 100, 400, 360});
    QCoreApplication::processEvents();
    scene.window->layoutIfNeeded();
    // The 30 from scrolling and the 60 by which the window grew, both upwards.
    EXPECT_EQ(scene.overlay->window()->frame(), start.offsetBy(0, 90));

    scroll->contentView()->scrollToPoint({0, 500});
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(scene.delegate.dismissed, 1);
}

TEST(OverlayEditorWindowController, ADelegateThatIsGoneHearsNothing)
{
    OverlayScene scene;
    auto shortLived = std::make_unique<OverlayDelegateCounter>();
    scene.overlay = adopt(new OverlayEditorWindowController(scene.content.get(), scene.host.get(), shortLived.get(),
                                                            {}));
    scene.overlay->presentOverlay();
    // Destroyed while the fade-in is running, so the presentation notice and later the dismissal
    // notice both come due without a receiver. The test passes if neither reaches the freed
    // object.
    shortLived.reset();
    scene.time.run(1);
    scene.overlay->dismissOverlay();
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
}

TEST(OverlayEditorWindowController, AWindowThatGoesTakesTheOverlayAndItsMonitorWithIt)
{
    OverlayScene scene;
    scene.presentAndSettle();
    scene.window = nullptr; // closes every layer shown in it
    // No time has been run, so the overlay goes at once with its window, without a fade-out.
    EXPECT_FALSE(scene.overlay->isVisible());
    // The next key anywhere finds the monitor gone, and goes on.
    auto other = KitTest::shownWindow({100, 100, 200, 100});
    auto view = adopt(new KitTest::RecordingView("other", {0, 0, 200, 100}, &scene.log));
    view->acceptsFocus = true;
    other->contentView()->addSubview(view.get());
    other->makeFirstResponder(view.get());
    KitTest::keyClick(other.get(), Qt::Key_Escape);
    // A second Escape, because a monitor that lingered might swallow one key before it goes; both
    // have to arrive.
    KitTest::keyClick(other.get(), Qt::Key_Escape);
    EXPECT_EQ(std::count(scene.log.begin(), scene.log.end(), "other keyDown"), 2);
    // Losing the window still counts as one dismissal, so the delegate is not left believing the
    // editor is open.
    EXPECT_EQ(scene.delegate.dismissed, 1);
}

TEST(OverlayEditorWindowController, AHostInNoWindowShowsNothing)
{
    OverlayScene scene;
    // Without a superview the host has no window in which the overlay could be placed, so
    // presenting does nothing and tells the delegate nothing.
    scene.host->removeFromSuperview();
    scene.overlay->presentOverlay();
    scene.time.run(1);
    EXPECT_FALSE(scene.overlay->isVisible());
    EXPECT_EQ(scene.delegate.presented, 0);
}
