// The new-task-link window over a plain anchor: its frame around the add
// button, the arrows against progress, the take-over of the add button and
// its exact return, the will-show and will-hide notices in pairs, the
// presses and keys that close it (and are swallowed) or leave it open, the
// heartbeat, and following the button through scrolling until it leaves
// the visible area.
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Layout/BezierPathExtensions.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/ScrollView.h"
#include "support/KitTestSupport.h"
#include "support/RecordingView.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using Kit::Rect;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The card: a background view with an add button, styled by the anchor.
class PlainAnchor : public Kit::Responder, public NewTaskUIAnchor {
public:
    // The card and the button are declared further down with initialisers of their own, so they
    // already exist when this body runs. The styles set here are what the take-over test expects
    // to get back after closing.
    PlainAnchor()
    {
        card->setHasStroke(true);
        card->setStrokeWidth(1);
        card->setStrokeColor(Kit::Color(0.5, 0.5, 0.5, 1));
        card->addSubview(button.get());
        button->setEllipse(true);
        button->setNormalBackgroundFillColor(Kit::Color(1, 1, 1, 1));
        button->setStrokeWidth(1);
        button->setImage(Kit::Image::named("graph-view-icon-plus-normal"), ZXButtonState::normal);
        button->addTarget(this, Kit::Selector("addNewTask:"), ZXButtonEvent::pressUp);
        setActionHandler(Kit::Selector("addNewTask:"), [this](ZFoundation::Object*) { ++addPresses; });
    }
    ZXButton* newTaskUIAddButton() override { return button.get(); }
    GenericBackgroundView* newTaskUIView() override { return card.get(); }
    // Counts the call and restores nothing, so the looks and actions the button regains in these
    // tests are not the anchor's work.
    void restoreNewTaskUIAddButton() override { ++restored; }
    void newTaskUIDidClose() override { ++closed; }
    ZFoundation::Object* newTaskUIAnchorObject() override { return this; }

    ObjPtr<BackgroundView> card = adopt(new BackgroundView({100, 200, 260, 60}));
    ObjPtr<ZXButton> button = adopt(new ZXButton({200, 20, 26, 20}));
    int addPresses = 0;
    int restored = 0;
    int closed = 0;
};

struct NewTaskLinkScene {
    // Declared first and so destroyed last, since the animations of the other members run on it.
    // For the same reason the log stands before the view that writes to it, and the notices before
    // their observations.
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 900, 700});
    std::vector<std::string> log;
    ObjPtr<KitTest::RecordingView> below = adopt(new KitTest::RecordingView("below", {0, 0, 900, 700}, &log));
    ObjPtr<PlainAnchor> anchor = adopt(new PlainAnchor());
    ObjPtr<NewTaskLinkWindowController> controller;
    std::vector<std::string> notices;
    Platform::NotificationObservation willShow, willHide;

    NewTaskLinkScene()
    {
        Kit::Application::shared()->setActive(true);
        window->contentView()->addSubview(below.get());
        below->addSubview(anchor->card.get());
        controller = adopt(new NewTaskLinkWindowController(nullptr, anchor.get(), {}));
        // The sender is compared when a notice arrives, and a foreign one is marked, so matching
        // the bare names also proves that the controller posted them.
        auto note = [this](const std::string& name, const void* object) {
            notices.push_back(name + (object == controller.get() ? "" : " (other object)"));
        };
        willShow.observe(NewTaskLinkWindowControllerWillShow, nullptr, note);
        willHide.observe(NewTaskLinkWindowControllerWillHide, nullptr, note);
    }
    ~NewTaskLinkScene()
    {
        // Closes what a test left open and lets the closing animations finish while the window and
        // the anchor still exist.
        controller->contentViewController()->dismissUI();
        time.run(1);
    }
    void showAndSettle()
    {
        controller->show();
        time.run(1);
    }
    NewTaskLinkView* linkView() { return controller->contentViewController()->linkView(); }
    // A button's press ends on a timer of the toolkit's own, then the animations run.
    void pressEnds(double seconds = 1)
    {
        // Two clocks are at work: qWait spends real milliseconds in Qt's event loop, time.run
        // moves the virtual time of the animations. The wait must come first, because animations
        // started by the end of the press do not exist before it.
        QTest::qWait(150);
        time.run(seconds);
    }
    int belowPresses() const { return int(std::count(log.begin(), log.end(), "below mouseDown")); }
};

Kit::Point firstPoint(const Kit::BezierPath& path) { return path.elementAt(0).points[0]; }
// A curve element holds its two control points before its end, hence index 2; for other kinds the
// end is taken from index 0. The path must not be empty.
Kit::Point lastPoint(const Kit::BezierPath& path)
{
    const Kit::BezierPath::Element& last = path.elementAt(path.elementCount() - 1);
    return last.kind == Kit::BezierPath::ElementKind::Curve ? last.points[2] : last.points[0];
}

} // namespace

TEST(NewTaskLinkGeometry, WindowFrameHangsAroundTheAddButton)
{
    // The window reaches 550 past the button on both sides and 400 below it, and shares its top: x
    // 600 - 550 = 50, width 26 + 1100 = 1126, y 500 - 400 = 100, height 20 + 400 = 420. An empty
    // rectangle leaves just these margins.
    EXPECT_EQ(NewTaskLinkWindowController::windowFrame({600, 500, 26, 20}), (Rect{50, 100, 1126, 420}));
    EXPECT_EQ(NewTaskLinkWindowController::windowFrame({}), (Rect{-550, -400, 1100, 400}));

    // The view's centre line runs through the button's centre, for any button width.
    NewTaskLinkScene scene;
    // 40 wide where the anchor's button is normally 26, so a fixed half width of 13 would put the
    // centre line in the wrong place.
    scene.anchor->button->setFrame({200, 20, 40, 24});
    scene.showAndSettle();
    Rect layer = scene.controller->window()->frame();
    Rect button = scene.anchor->button->convertRectToView(scene.anchor->button->bounds(), nullptr);
    EXPECT_EQ(layer, NewTaskLinkWindowController::windowFrame(button));
    EXPECT_DOUBLE_EQ(layer.midX(), button.midX());
    EXPECT_DOUBLE_EQ(layer.maxY(), button.maxY());
    // The choices stand 25 points either side of the centre line, 60 below the button's top.
    NewTaskLinkView* view = scene.linkView();
    EXPECT_DOUBLE_EQ(view->button1()->frame().maxX(), view->bounds().midX() - 25);
    EXPECT_DOUBLE_EQ(view->button2()->frame().minX(), view->bounds().midX() + 25);
    EXPECT_DOUBLE_EQ(view->button1()->frame().midY(), 60);
    EXPECT_DOUBLE_EQ(view->button2()->frame().midY(), 60);
}

TEST(NewTaskLinkGeometry, ArrowPathsAndWhatShowsAgainstProgress)
{
    // The two paths run in opposite directions. The left one starts at the far end, 75,90, and
    // finishes close to the button at 95,56; the right one starts close to the button and finishes
    // at the far end. The vertical parts stand 5 either side of the centre, 100.
    Kit::BezierPath left = NewTaskLinkView::leftPath(100, 50);
    Kit::BezierPath right = NewTaskLinkView::rightPath(100, 50);
    EXPECT_EQ(firstPoint(left), (Kit::Point{75, 90}));
    EXPECT_EQ(lastPoint(left), (Kit::Point{95, 56}));
    EXPECT_EQ(firstPoint(right), (Kit::Point{105, 55}));
    EXPECT_EQ(lastPoint(right), (Kit::Point{124, 90}));
    // Ten straight, a quarter circle of radius 10, then the rest of the run.
    EXPECT_NEAR(zx_length(left), 10 + 10 * std::numbers::pi / 2 + 24, 0.3);

    struct Row {
        bool appearing;
        bool rightArrow;
        double progress;
        bool drawn;
        double head, tail;
        std::optional<double> arrow;
    };
    // Head and tail are the shares of the path left off at either end. Appearing shortens the tail
    // to 1 - progress, while the arrowhead grows from 0 at 0.25 to 5 at 0.95: at 0.5 it is 5 *
    // 0.25 / 0.7. Disappearing raises the head with the progress and shrinks the arrowhead; 0.6 is
    // halfway between 0.25 and 0.95, hence 2.5. At the very end the two arrows differ: the left
    // still yields a part, the right none. For appearing rows the rightArrow column serves the
    // trace alone.
    const Row rows[] = {
        {true, false, 0, false, 0, 0, std::nullopt},
        {true, false, 0.1, true, 0, 0.9, std::nullopt},
        {true, false, 0.25, true, 0, 0.75, 0},
        {true, true, 0.5, true, 0, 0.5, 5 * 0.25 / 0.7},
        {true, false, 0.95, true, 0, 0.05, 5},
        {true, true, 1, true, 0, 0, 5},
        {false, false, 0, true, 0, 0, 5},
        {false, true, 0.2, true, 0.2, 0, 5},
        {false, false, 0.6, true, 0.6, 0, 2.5},
        {false, true, 0.95, true, 0.95, 0, std::nullopt},
        {false, false, 1, true, 1, 0, std::nullopt},
        {false, true, 1, false, 0, 0, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << (row.appearing ? "appearing " : "disappearing ")
                                          << (row.rightArrow ? "right " : "left ") << row.progress);
        auto part = row.appearing ? NewTaskLinkView::appearingPart(row.progress)
                                  : NewTaskLinkView::disappearingPart(row.progress, row.rightArrow);
        // An assertion that ends the test, because the lines below dereference the part; the arrow
        // length gets the same guard.
        ASSERT_EQ(part.has_value(), row.drawn);
        if (!part)
            continue;
        EXPECT_NEAR(part->head, row.head, 1e-9);
        EXPECT_NEAR(part->tail, row.tail, 1e-9);
        ASSERT_EQ(part->arrowLength.has_value(), row.arrow.has_value());
        if (row.arrow)
            EXPECT_NEAR(*part->arrowLength, *row.arrow, 1e-9);
    }
}

TEST(NewTaskLinkWindow, TakesTheAddButtonOverAndGivesItBackExactly)
{
    NewTaskLinkScene scene;
    ZXButton* button = scene.anchor->button.get();
    // Kept from before the window opens, to compare with after it closes. The highlighted fill is
    // checked as unset here, so that giving it back means clearing it again, not setting some
    // colour.
    const ZXButtonActions actions = button->actions();
    ZXButton::ImagePtr icon = button->image(ZXButtonState::normal);
    EXPECT_FALSE(button->highlightedBackgroundFillColor());

    scene.showAndSettle();
    ASSERT_TRUE(scene.controller->isShown());
    EXPECT_EQ(scene.controller->window()->parentWindow(), scene.window.get());
    EXPECT_EQ(scene.notices, std::vector<std::string>{NewTaskLinkWindowControllerWillShow});
    EXPECT_EQ(button->image(ZXButtonState::normal), Kit::Image::named("graph-view-icon-plus-selected"));
    EXPECT_DOUBLE_EQ(button->iconRotationAngle(), 135);
    EXPECT_DOUBLE_EQ(button->strokeWidth(), 0);
    EXPECT_EQ(button->normalBackgroundFillColor()->rgba(), GlobalConstants::linkColor().rgba());
    EXPECT_EQ(button->highlightedBackgroundFillColor()->rgba(), NewTaskLinkViewController::pressedLinkColor().rgba());
    EXPECT_DOUBLE_EQ(scene.anchor->card->strokeWidth(), 2);
    EXPECT_EQ(scene.anchor->card->strokeColor().rgba(), GlobalConstants::linkColor().rgba());
    EXPECT_TRUE(scene.linkView()->isHeartbeating());

    // Pressing the add button now closes the UI instead of adding a task.
    KitTest::click(button, {13, 10});
    QTest::qWait(150);
    // Closing has two stages. The will-hide notice is posted as it begins, while newTaskUIDidClose
    // reaches the anchor only once the animations have run.
    EXPECT_EQ(scene.controller->contentViewController()->phase(), NewTaskLinkViewController::Phase::closing);
    EXPECT_EQ(scene.notices.size(), 2u);
    EXPECT_EQ(scene.anchor->closed, 0) << "closing takes its animations first";
    scene.time.run(1);
    EXPECT_FALSE(scene.controller->isShown());
    EXPECT_EQ(scene.anchor->addPresses, 0);
    EXPECT_EQ(scene.anchor->restored, 1);
    EXPECT_EQ(scene.anchor->closed, 1);
    EXPECT_EQ(scene.notices,
              (std::vector<std::string>{NewTaskLinkWindowControllerWillShow, NewTaskLinkWindowControllerWillHide}));

    // Equal counts do not show that the action is the same one; the click at the end of the test
    // does, by raising addPresses.
    EXPECT_EQ(button->actions().size(), actions.size());
    EXPECT_EQ(button->image(ZXButtonState::normal), icon);
    EXPECT_DOUBLE_EQ(button->iconRotationAngle(), 0);
    EXPECT_DOUBLE_EQ(button->strokeWidth(), 1);
    EXPECT_EQ(button->normalBackgroundFillColor()->rgba(), Kit::Color(1, 1, 1, 1).rgba());
    EXPECT_FALSE(button->highlightedBackgroundFillColor());
    EXPECT_DOUBLE_EQ(scene.anchor->card->strokeWidth(), 1);
    EXPECT_EQ(scene.anchor->card->strokeColor().rgba(), Kit::Color(0.5, 0.5, 0.5, 1).rgba());
    EXPECT_FALSE(scene.linkView()->isHeartbeating());
    KitTest::click(button, {13, 10});
    scene.pressEnds();
    EXPECT_EQ(scene.anchor->addPresses, 1) << "the button's own action is back";
}

TEST(NewTaskLinkWindow, PressesElsewhereCloseItAndAreSwallowed)
{
    NewTaskLinkScene scene;
    scene.showAndSettle();
    NewTaskLinkView* view = scene.linkView();
    EXPECT_EQ(view->button1()->alphaValue(), 1);
    EXPECT_EQ(view->button2()->alphaValue(), 1);

    // Inside the window but beside the choices: the press reaches what lies below, and closes.
    Rect layer = scene.controller->window()->frame();
    // The window frame sticks out of its host: the button is at 300,220, so the frame starts at
    // 300 - 550 = -250 and 220 - 400 = -180. Clamping to 0 before adding 40 gives 40,40, a point
    // that is inside both and far from the choices.
    Kit::Point beside{std::max(layer.minX(), 0.0) + 40, std::max(layer.minY(), 0.0) + 40};
    ASSERT_LT(beside.y, layer.maxY());
    QTest::mouseClick(KitTest::qtWindow(scene.window.get()), Qt::LeftButton, {},
                      KitTest::qtPoint(scene.window.get(), beside));
    // No wait is needed here, unlike after a click on the add button: the press itself starts the
    // closing.
    EXPECT_EQ(scene.controller->contentViewController()->phase(), NewTaskLinkViewController::Phase::closing);
    EXPECT_EQ(scene.belowPresses(), 0) << "the closing press is swallowed";
    scene.time.run(1);
    EXPECT_EQ(scene.notices.size(), 2u);

    // Closed: presses reach the view below again.
    QTest::mouseClick(KitTest::qtWindow(scene.window.get()), Qt::LeftButton, {},
                      KitTest::qtPoint(scene.window.get(), beside));
    EXPECT_EQ(scene.belowPresses(), 1);
}

TEST(NewTaskLinkWindow, EscapeFlashesTheButtonThenCloses)
{
    NewTaskLinkScene scene;
    scene.below->acceptsFocus = true;
    scene.window->makeFirstResponder(scene.below.get());
    scene.showAndSettle();
    KitTest::keyClick(scene.window.get(), Qt::Key_A); // other keys go on
    EXPECT_EQ(std::count(scene.log.begin(), scene.log.end(), "below keyDown"), 1);

    KitTest::keyClick(scene.window.get(), Qt::Key_Escape);
    // Escape acts as a press of the add button: it is highlighted at once, and the phase stays
    // open until the press ends in real time, which the wait below allows for.
    EXPECT_TRUE(scene.anchor->button->isHighlighted());
    EXPECT_EQ(scene.controller->contentViewController()->phase(), NewTaskLinkViewController::Phase::open);
    QTest::qWait(150);
    EXPECT_EQ(scene.controller->contentViewController()->phase(), NewTaskLinkViewController::Phase::closing);
    scene.time.run(1);
    EXPECT_EQ(scene.anchor->closed, 1);
    EXPECT_EQ(std::count(scene.log.begin(), scene.log.end(), "below keyDown"), 1) << "Escape was swallowed";
}

TEST(NewTaskLinkWindow, AChoiceTellsTheDelegateAndAGoneDelegateHearsNothing)
{
    struct Choices : NewTaskLinkViewDelegate {
        std::vector<std::string> heard;
        void newTaskLinkViewAddTaskThatEnables(NewTaskLinkView*) override { heard.push_back("enables"); }
        void newTaskLinkViewAddTaskThatDepends(NewTaskLinkView*) override { heard.push_back("depends"); }
    };
    NewTaskLinkScene scene;
    scene.showAndSettle();
    NewTaskLinkView* view = scene.linkView();
    // Held by a unique_ptr so that the delegate can be destroyed while the view is still in use.
    auto choices = std::make_unique<Choices>();
    view->setDelegate(choices.get());
    KitTest::click(view->button1(), {10, 5});
    QTest::qWait(50);
    KitTest::click(view->button2(), {10, 5});
    QTest::qWait(50);
    EXPECT_EQ(choices->heard, (std::vector<std::string>{"enables", "depends"}));
    EXPECT_TRUE(scene.controller->isShown()) << "a press on the choices is theirs";
    choices.reset();
    // Nothing is expected after these calls; they just have to return without reaching the
    // destroyed delegate.
    view->leftAction();
    view->rightAction();
}

TEST(NewTaskLinkWindow, HeartbeatKeepsTheArrowsWholeUntilClosing)
{
    NewTaskLinkScene scene;
    scene.controller->show();
    NewTaskLinkView* view = scene.linkView();
    EXPECT_EQ(view->state(), NewTaskLinkView::State::appear);
    scene.time.run(0.3);
    // The choices fade in one after the other: at 0.3 seconds the first is complete and the second
    // is not, and the heartbeat has to wait for both.
    EXPECT_EQ(view->button1()->alphaValue(), 1);
    EXPECT_LT(view->button2()->alphaValue(), 1);
    EXPECT_FALSE(view->isHeartbeating());
    scene.time.run(0.4);
    ASSERT_TRUE(view->isHeartbeating());
    // Samples about half a second of the beat in small steps. Progress may swing between 0.95 and
    // 1 and no lower, because from 0.95 on the arrowhead has its full length, so the arrows never
    // look unfinished.
    for (int step = 0; step < 40; ++step) {
        scene.time.run(0.013);
        EXPECT_GE(view->progress(), 0.95 - 1e-9);
        EXPECT_LE(view->progress(), 1 + 1e-9);
    }
    EXPECT_GT(view->heartbeatValue(), 0);

    scene.controller->contentViewController()->dismissUI();
    EXPECT_FALSE(view->isHeartbeating());
    EXPECT_EQ(view->state(), NewTaskLinkView::State::disappear);
    // The progress changes meaning with the state: 0 while disappearing is a whole arrow, just as
    // 1 was while appearing, so the reset causes no jump.
    EXPECT_EQ(view->progress(), 0);
    scene.time.run(1);
    EXPECT_EQ(view->progress(), 1);
    EXPECT_EQ(view->button1()->alphaValue(), 0);
    EXPECT_EQ(view->button2()->alphaValue(), 0);
}

TEST(NewTaskLinkWindow, FollowsTheButtonAndClosesWhenItScrollsOutOfSight)
{
    NewTaskLinkScene scene;
    auto scroll = adopt(new Kit::ScrollView({0, 0, 900, 700}));
    auto document = adopt(new KitTest::RecordingView("document", {0, 0, 900, 2000}, &scene.log, true));
    scroll->setDocumentView(document.get());
    scene.below->addSubview(scroll.get());
    scene.anchor->card->setFrame({100, 100, 260, 60});
    document->addSubview(scene.anchor->card.get());
    scene.window->layoutIfNeeded();
    scene.showAndSettle();
    Rect start = scene.controller->window()->frame();

    scroll->contentView()->scrollToPoint({0, 30});
    // Scrolling the document by 30 moves the button 30 up in the window, and the frame follows
    // during the call, with no time run in between.
    EXPECT_EQ(scene.controller->window()->frame(), start.offsetBy(0, 30));
    EXPECT_TRUE(scene.controller->isShown());

    // The card covers 100 to 160 in the document, so a visible part starting at 1000 leaves it out
    // entirely.
    scroll->contentView()->scrollToPoint({0, 1000});
    scene.time.run(1);
    EXPECT_FALSE(scene.controller->isShown());
    EXPECT_EQ(scene.notices.size(), 2u);
    EXPECT_EQ(scene.anchor->closed, 1);

    // Closed, it follows nothing any more.
    Rect last = scene.controller->window()->frame();
    // This brings the button back into sight, which must neither reopen nor move the closed
    // window.
    scroll->contentView()->scrollToPoint({0, 10});
    EXPECT_EQ(scene.controller->window()->frame(), last);
    EXPECT_EQ(scene.anchor->closed, 1);
}

TEST(NewTaskLinkWindow, AnAddButtonInNoWindowOpensNothing)
{
    QuilloryTest::VirtualMainLoop time;
    auto anchor = adopt(new PlainAnchor());
    auto controller = adopt(new NewTaskLinkWindowController(nullptr, anchor.get(), {}));
    int posted = 0;
    Platform::NotificationObservation willShow;
    willShow.observe(NewTaskLinkWindowControllerWillShow, nullptr, [&](const std::string&, const void*) { ++posted; });
    controller->show();
    EXPECT_FALSE(controller->isShown());
    EXPECT_EQ(posted, 0);
    // The anchor is told of a close although nothing was shown and no notice was posted, so an
    // anchor that waits for the end of the UI still gets it.
    EXPECT_EQ(anchor->closed, 1);
    EXPECT_EQ(controller->contentViewController()->phase(), NewTaskLinkViewController::Phase::closed);
}

TEST(NewTaskLinkGeometry, ChoicesStackOnTheSideWithRoomNearTheWindowEdges)
{
    using A = NewTaskLinkView::Arrangement;
    struct Row {
        double m;
        A expected;
    };
    // Choices 150 and 160 wide in a window from 0 to 800: each needs 25 + its width + 5.
    const Row rows[] = {
        {400, A::sideBySide}, {180, A::sideBySide}, {610, A::sideBySide},
        {620, A::stackedLeft}, {170, A::stackedRight}, {100, A::stackedRight},
        {150, A::stackedRight}, {790, A::stackedLeft},
    };
    // The left side needs 25 + 150 + 5 = 180 and the right 25 + 160 + 5 = 190. Centres 180 and 610
    // fit exactly; 620 leaves 180 on the right, too little, so both go left, and 170 is too little
    // on the left, so both go right.
    for (const Row& row : rows)
        EXPECT_EQ(NewTaskLinkView::arrangementFor(row.m, 150, 160, 0, 800), row.expected) << "centre " << row.m;
    // Room on neither side: side by side, as far as the window shows it.
    EXPECT_EQ(NewTaskLinkView::arrangementFor(150, 150, 160, 0, 300), A::sideBySide);

    // The lower choice's arrow turns towards it, clear of the other arrow.
    Kit::BezierPath right = NewTaskLinkView::rightPath(100, 50, A::stackedLeft);
    EXPECT_EQ(firstPoint(right), (Kit::Point{105, 55}));
    // The far end is mirrored across the centre, from 124 to 76, and lies 35 lower, at 125 instead
    // of 90. The end near the button stays where it was.
    EXPECT_EQ(lastPoint(right), (Kit::Point{76, 125}));
    Kit::BezierPath left = NewTaskLinkView::leftPath(100, 50, A::stackedRight);
    EXPECT_EQ(firstPoint(left), (Kit::Point{125, 125}));
    EXPECT_EQ(lastPoint(left), (Kit::Point{95, 56}));
}

TEST(NewTaskLinkWindow, NearTheWindowsRightEdgeTheRightChoiceGoesUnderTheLeftOne)
{
    NewTaskLinkScene scene;
    scene.anchor->card->setFrame({560, 200, 260, 60}); // the add button's centre 100 points from the edge
    scene.showAndSettle();
    scene.window->layoutIfNeeded();
    NewTaskLinkView* view = scene.linkView();
    // The button's centre is at 560 + 200 + 13 = 773, which leaves 127 points of the 900 wide
    // window on its right; the right choice would need 30 of them besides its own width.
    EXPECT_EQ(view->arrangement(), NewTaskLinkView::Arrangement::stackedLeft);
    // Brings the window's content area into the view's own coordinates, since the view itself
    // reaches past the window's edge.
    Rect visible = view->convertRectFromView(scene.window->contentView()->frame(), nullptr);
    Rect left = view->button1()->frame(), right = view->button2()->frame();
    // Stacked, the second choice takes the right edge that the first one has, and differs from it
    // by stackDrop in height.
    EXPECT_DOUBLE_EQ(right.maxX(), view->bounds().midX() - 25);
    EXPECT_DOUBLE_EQ(right.midY(), left.midY() + NewTaskLinkView::stackDrop);
    EXPECT_LE(right.maxX(), visible.maxX());

    // Moved back into the open, the choices stand side by side again.
    scene.anchor->card->setFrame({200, 200, 260, 60});
    scene.window->layoutIfNeeded();
    // The arrangement is chosen again by following the button and laying out, without the window
    // being closed and shown anew.
    EXPECT_EQ(view->arrangement(), NewTaskLinkView::Arrangement::sideBySide);
    EXPECT_DOUBLE_EQ(view->button2()->frame().minX(), view->bounds().midX() + 25);
}
