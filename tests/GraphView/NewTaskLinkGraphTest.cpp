// The new-task-link window on the graph tab over a real list: Alt-click on a
// card's add button opens it around the button, the other cards and the
// group views dim to a quarter, relayouts wait while it is open and one runs
// after it closes (none when nothing changed); a click on another card
// closes it and selects nothing; the left choice makes a task
// that enables the card's task and the right one a task that depends on it,
// each with its link in one commit, shown on the canvas afterwards. Pictures
// of the open window in light and dark, into
// build/pictures/new-task-link-<light|dark>.png.
#include "Actions/ActionSupport.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/AnimationContext.h"
#include "support/AppearanceSupport.h"
#include "support/GraphTabSupport.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ActionSupport::enabledTasks;
using ActionSupport::prerequisiteTasks;

using GraphTabTest::CommitCounter;

// Builds a list of three tasks: `before` is linked to `anchored`, and `other` has no link. A test
// thus has a card to open the window on, a linked neighbour and an unrelated card. newTasks()
// tells made tasks apart by comparing against these three pointers, so a fourth task added in
// SetUp would count as new.
class NewTaskLinkGraph : public GraphTabTest::GraphTabFixture {
protected:
    void SetUp() override
    {
        GraphTabTest::GraphTabFixture::SetUp();
        Kit::Application::shared()->setActive(true);
        anchored = task(home, "Paint the fence");
        before = task(home, "Sand the fence");
        other = task(home, "Water the plants");
        facade->createNewEdge(before, anchored);
        // Committed before the list is shown, so the first layout already holds the three cards
        // and the link. Uncommitted changes would bring a later relayout into the tests that
        // compare layout contexts.
        ASSERT_TRUE(facade->commitChanges());
        show(home);
        ASSERT_TRUE(settled(3));
        // Clicks are aimed at the centres of views, so the frames have to be current before a test
        // starts.
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        // The dimming's animations hold the canvas; they end before its database goes.
        runUntil([&] { return !Kit::Animator::isAnimating(canvas(), "_dimIntensity"); });
        // Keeps the loop turning a moment after the animation reports its end, so that work it
        // left queued still runs while the canvas and its database exist.
        pause(0.1);
        GraphTabTest::GraphTabFixture::TearDown();
    }
    // Goes from the model task to its layout vertex and from there to the controller already made
    // for it; it makes no card itself. Null when the layout has no vertex for the task or no such
    // controller exists. The tests dereference the result directly, so call it only for a task
    // that is on the canvas.
    GraphVertexViewController* card(TaskWrapper* task)
    {
        auto vertex = canvas()->graphLayout()->vertexLayoutForVertex(task->task());
        return vertex ? dynamic_cast<GraphVertexViewController*>(canvas()->existingVertexViewController(*vertex))
                      : nullptr;
    }
    // Handles pending Qt events before each check of the condition, inside the platform's main
    // loop, so posted events and run loop work both move on. Returns false when the time runs out
    // first, which the callers turn into a failure with ASSERT_TRUE.
    bool runUntil(const std::function<bool()>& done, double seconds = 5)
    {
        return Platform::RunLoop::main()->runUntil(
            [&] {
                QCoreApplication::processEvents();
                return done();
            },
            seconds);
    }
    // The condition never holds, so this runs for the whole time given. Unlike a sleep it keeps
    // events, animations and relayouts going, which a check that something does not happen depends
    // on.
    void pause(double seconds)
    {
        runUntil([] { return false; }, seconds);
    }
    // Selects the card, so that its add button shows, and Alt-clicks the button.
    // Kept by the test: the card lets it go when it closes.
    ZFoundation::ObjPtr<NewTaskLinkWindowController> altClickAddButton(TaskWrapper* task)
    {
        // The selection stays after the window closes; the tests use that to see whether a later
        // click reached another card.
        canvas()->select(task);
        window->layoutIfNeeded();
        ZXButton* button = card(task)->buttonAdd();
        EXPECT_FALSE(button->isHidden());
        QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, Qt::AltModifier, KitTest::qtCenter(button));
        // The controller may appear only after further turns of the loop. If it never does, the
        // returned pointer is null, so callers check it before use.
        EXPECT_TRUE(runUntil([&] { return card(task)->newTasksWindowController(); }));
        return ZFoundation::ObjPtr<NewTaskLinkWindowController>(card(task)->newTasksWindowController());
    }
    // The choice sits in the child window that opened over the graph, yet the click is sent
    // through the main window's Qt window, at the choice's centre. The layout pass comes first
    // because that centre is read from the choice's frame.
    void clickChoice(ZXButton* choice)
    {
        window->layoutIfNeeded();
        QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtCenter(choice));
    }
    // The tasks of the list that the fixture did not make.
    std::vector<TaskWrapper*> newTasks()
    {
        std::vector<TaskWrapper*> made;
        // Reads the list's graph container, not the canvas, so a new task is found before a
        // relayout shows it. Vertices that are not task wrappers drop out at the cast.
        ZFoundation::ObjPtr<ZFoundation::Set> vertices = node->graphContainer()->vertices();
        for (ZFoundation::Object* object : *vertices)
            if (auto* shown = dynamic_cast<TaskWrapper*>(object); shown && shown != anchored && shown != before &&
                                                                   shown != other)
                made.push_back(shown);
        return made;
    }
    // Looks in the current layout, not in the model, so it turns true only once a relayout has
    // taken the link in. Direction counts: a link from `to` to `from` does not match, and edge
    // layouts without a link object are skipped.
    bool canvasShowsLink(TaskWrapper* from, TaskWrapper* to)
    {
        for (const auto& edge : canvas()->graphLayout()->allEdges())
            if (auto link = canvas()->edgeOfEdgeLayout(*edge); link && link->from() == from && link->to() == to)
                return true;
        return false;
    }

    // The task whose add button is clicked; new tasks are linked to this one.
    TaskWrapper* anchored = nullptr;
    // Linked to `anchored` from the start, which does not spare its card from the dimming.
    TaskWrapper* before = nullptr;
    // Its card is the one the tests watch to learn that the dimming has reached its end.
    TaskWrapper* other = nullptr;
};

} // namespace

TEST_F(NewTaskLinkGraph, AltClickDimsTheGraphAndTheLeftChoiceAddsATaskThatEnablesInOneCommit)
{
    // Kept so that a later comparison by identity can show that no new layout run took its place.
    auto layoutsBefore = canvas()->currentLayoutContext();
    ZFoundation::ObjPtr<NewTaskLinkWindowController> opened = altClickAddButton(anchored);
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(opened->isShown());
    EXPECT_EQ(opened->window()->parentWindow(), window.get());
    EXPECT_EQ(opened->task(), anchored);
    EXPECT_EQ(canvas()->dimmedTask(), anchored);
    EXPECT_TRUE(canvas()->ignoresUpdates());
    ZXButton* plus = card(anchored)->buttonAdd();
    Kit::Rect button = plus->convertRectToView(plus->bounds(), nullptr);
    // The expected frame comes from the same static function the controller offers, so this checks
    // which rectangle the window was opened around, not the arithmetic of the frame.
    EXPECT_EQ(opened->window()->frame(), NewTaskLinkWindowController::windowFrame(button));

    // The dimming has run its 0.75 s: the anchored card stays bright.
    ASSERT_TRUE(runUntil([&] { return card(other)->view()->alphaValue() == GraphView::dimmedAlpha; }));
    // Read without another wait: when the card of `other` reaches its final alpha, the remaining
    // cards and the group views must have reached theirs too.
    EXPECT_EQ(card(before)->view()->alphaValue(), GraphView::dimmedAlpha);
    EXPECT_EQ(card(anchored)->view()->alphaValue(), 1);
    for (const auto& [group, view] : canvas()->groupViews())
        EXPECT_EQ(view->alphaValue(), GraphView::dimmedAlpha);
    EXPECT_DOUBLE_EQ(canvas()->dimIntensity(), GraphView::dimmedIntensity);

    // A change elsewhere lays nothing out while the window is open.
    task(home, "Buy stamps");
    ASSERT_TRUE(facade->commitChanges());
    // Gives a wrongly started relayout time to show itself; right after the commit the next checks
    // would pass in any case.
    pause(0.5);
    EXPECT_EQ(canvas()->currentLayoutContext(), layoutsBefore);
    // The model now has four tasks, but the layout still has the three it had when the window
    // opened.
    EXPECT_EQ(canvas()->graphLayout()->allVertices().size(), 3u);
    // The held-back change must leave a mark, because closing is followed by a relayout only if
    // there was something to show.
    EXPECT_TRUE(canvas()->hasIgnoredUpdates());

    // Registered after the commit of "Buy stamps", so that commit is not counted and the expected
    // number is exactly one.
    CommitCounter counter;
    facade->addChangeObserver(&counter, &CommitCounter::didChange);
    NewTaskLinkView* view = opened->contentViewController()->linkView();
    ASSERT_TRUE(runUntil([&] { return view->isHeartbeating(); }));
    clickChoice(view->button1());
    // Two, because "Buy stamps" is not one of the fixture's three tasks either; the title tells
    // the two apart below.
    ASSERT_TRUE(runUntil([&] { return newTasks().size() == 2; }));
    facade->removeChangeObserver(&counter);
    EXPECT_EQ(counter.commits, 1) << "the task and its link in one commit";
    TaskWrapper* made = nullptr;
    for (TaskWrapper* candidate : newTasks())
        if (candidate->titleForUI() != u"Buy stamps")
            made = candidate;
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->list(), home);
    // The left choice puts the new task in front: the link runs from it to `anchored`, and nothing
    // leads into it.
    EXPECT_EQ(enabledTasks(made), std::vector<TaskWrapper*>{anchored});
    EXPECT_TRUE(prerequisiteTasks(made).empty());

    // Closing lets one relayout through, which shows both new tasks and the link.
    std::set<const void*> contexts;
    // Each check of the condition also notes the address of the running layout context, so a
    // second relayout would leave a second entry in the set. The wait ends when the window is
    // closed, five cards are laid out (three from the fixture, "Buy stamps" and the new one) and
    // no layout change or animation is under way.
    ASSERT_TRUE(runUntil([&] {
        if (canvas()->currentLayoutContext())
            contexts.insert(canvas()->currentLayoutContext().get());
        return !opened->isShown() && canvas()->graphLayout()->allVertices().size() == 5 &&
               canvas()->changingLayout() == 0 && !canvas()->isAnimatingRelayout();
    }));
    // A little longer than the 0.75 s of the dimming, so the cards can return to full brightness
    // before their alphas are compared exactly.
    pause(0.8);
    EXPECT_EQ(contexts.size(), 1u);
    EXPECT_EQ(canvas()->graphLayout()->allVertices().size(), 5u);
    EXPECT_TRUE(canvasShowsLink(made, anchored));
    EXPECT_FALSE(canvas()->ignoresUpdates());
    EXPECT_EQ(canvas()->dimmedTask(), nullptr);
    for (TaskWrapper* shown : {anchored, before, other, made})
        EXPECT_EQ(card(shown)->view()->alphaValue(), 1);
    for (const auto& [group, groupView] : canvas()->groupViews())
        EXPECT_EQ(groupView->alphaValue(), 1);
    EXPECT_EQ(canvas()->dimIntensity(), 0);
    // The card has let its controller go, although `opened` still keeps the object alive for this
    // test.
    EXPECT_EQ(card(anchored)->newTasksWindowController(), nullptr);
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

// Opens the window three times on the same card and closes it by a click elsewhere, by Escape and
// by the right choice. The first two leave the graph as it was, so only the third may lead to a
// relayout.
TEST_F(NewTaskLinkGraph, TheRightChoiceAddsATaskThatDependsAndAnUnchangedGraphIsNotLaidOutAgain)
{
    auto layoutsBefore = canvas()->currentLayoutContext();
    ZFoundation::ObjPtr<NewTaskLinkWindowController> opened = altClickAddButton(anchored);
    ASSERT_NE(opened, nullptr);
    // A click on another card closes the window and does nothing else.
    ASSERT_TRUE(runUntil([&] { return card(other)->view()->alphaValue() == GraphView::dimmedAlpha; }));
    Kit::View* otherCard = card(other)->view();
    KitTest::click(otherCard, {otherCard->bounds().midX() + 60, otherCard->bounds().midY()});
    ASSERT_TRUE(runUntil([&] { return !opened->isShown(); }));
    // altClickAddButton() had selected `anchored`. That it is still selected shows the click was
    // used up by closing the window.
    EXPECT_EQ(canvas()->selectedObject(), anchored);
    // Lets the graph brighten again, so the next opening starts from an undimmed canvas.
    pause(0.8);

    opened = altClickAddButton(anchored);
    ASSERT_NE(opened, nullptr);
    // The key goes to the main window, not to the opened child window, and must close it all the
    // same.
    KitTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return !opened->isShown(); }));
    pause(0.8);
    // The context was taken before the first opening, so this one comparison covers both closings.
    EXPECT_EQ(canvas()->currentLayoutContext(), layoutsBefore) << "nothing changed: no relayout";
    EXPECT_EQ(card(other)->view()->alphaValue(), 1);
    EXPECT_FALSE(card(anchored)->buttonAdd()->isHidden()) << "a selected card keeps its button";

    opened = altClickAddButton(anchored);
    ASSERT_NE(opened, nullptr);
    NewTaskLinkView* view = opened->contentViewController()->linkView();
    // Waits until the right choice is fully opaque before clicking it.
    ASSERT_TRUE(runUntil([&] { return view->button2()->alphaValue() == 1; }));
    clickChoice(view->button2());
    // Exactly one, which also shows that the two earlier closings made no task.
    ASSERT_TRUE(runUntil([&] { return newTasks().size() == 1; }));
    TaskWrapper* made = newTasks().front();
    EXPECT_EQ(prerequisiteTasks(made), std::vector<TaskWrapper*>{anchored});
    EXPECT_TRUE(enabledTasks(made).empty());
    ASSERT_TRUE(runUntil([&] {
        return !opened->isShown() && canvas()->graphLayout()->allVertices().size() == 4 &&
               canvas()->changingLayout() == 0 && !canvas()->isAnimatingRelayout();
    }));
    // The reverse of the left choice: here the link starts at `anchored` and ends at the new task.
    EXPECT_TRUE(canvasShowsLink(anchored, made));
}

// The same click as in altClickAddButton() but without the modifier. It gives the link of the
// right choice, with the new task depending on `anchored`, and the card never keeps a window
// controller.
TEST_F(NewTaskLinkGraph, APlainClickAddsADependentTaskAtOnce)
{
    canvas()->select(anchored);
    window->layoutIfNeeded();
    ZXButton* button = card(anchored)->buttonAdd();
    QTest::mouseClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {}, KitTest::qtCenter(button));
    ASSERT_TRUE(runUntil([&] { return newTasks().size() == 1; }));
    EXPECT_EQ(prerequisiteTasks(newTasks().front()), std::vector<TaskWrapper*>{anchored});
    EXPECT_EQ(card(anchored)->newTasksWindowController(), nullptr);
}

namespace {
// Runs the fixture once for each appearance. SetUp comes before the test body, so the graph is
// already on show when the body sets the appearance.
class NewTaskLinkPicture : public NewTaskLinkGraph, public ::testing::WithParamInterface<Kit::Appearance> {};
} // namespace

TEST_P(NewTaskLinkPicture, OpenWindowOverTheDimmedGraph)
{
    KitTest::DesktopAppearance desktop(GetParam());
    ZFoundation::ObjPtr<NewTaskLinkWindowController> opened = altClickAddButton(anchored);
    ASSERT_NE(opened, nullptr);
    NewTaskLinkView* view = opened->contentViewController()->linkView();
    ASSERT_TRUE(runUntil([&] { return view->isHeartbeating() && card(other)->view()->alphaValue() == 0.25; }));
    pause(0.6);
    window->layoutIfNeeded();
    // The grab of the main window's host also takes in the window opened over it, so its buttons
    // can be looked up in the same image as the cards.
    QImage image = window->host()->grab().toImage();
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/new-task-link-") + KitTest::appearanceName(GetParam())));

    // The choices' titles read on their fill (4.5:1), also pressed, and the
    // rendered title reaches it; the dimmed card's fill paler against the
    // canvas than the anchored one's.
    const double scale = image.devicePixelRatio();
    // Turns a point in a view into a pixel of the grabbed image. The image is in device pixels: at
    // a ratio of 2, a window point of (10, 20) is pixel (20, 40).
    auto pixel = [&](Kit::View* shown, Kit::Point p) {
        QPoint at = KitTest::qtPoint(shown, p);
        return QPoint(int(at.x() * scale), int(at.y() * scale));
    };
    constexpr double kTextContrast = 4.5;
    // Works from the colours the buttons declare, since the picture shows no pressed button.
    for (ZXButton* choice : {view->button1(), view->button2()})
        for (ZXButtonState state : {ZXButtonState::normal, ZXButtonState::highlighted}) {
            ASSERT_TRUE(choice->titleColor(state) && choice->backgroundFillColor(state));
            EXPECT_GE(KitTest::contrastRatio(choice->titleColor(state)->qColor(), choice->backgroundFillColor(state)->qColor()),
                      kTextContrast)
                << Platform::utf16ToUTF8(choice->title().value_or(u"")) << " in state " << int(state);
        }
    ZXButton* left = view->button1();
    // Three points in from the left edge at half height, where the fill is expected and not the
    // title.
    QPoint fillAt = pixel(left, {3, left->bounds().midY()});
    const QColor fill = image.pixelColor(fillAt);
    EXPECT_TRUE(KitTest::pixelIs(image, fillAt.x(), fillAt.y(), left->backgroundFillColor(ZXButtonState::normal)->qColor(), 12))
        << KitTest::describePixel(image, fillAt.x(), fillAt.y());
    // 1 is the lowest contrast ratio there is. Smoothed glyph edges mix title and fill, so the
    // search keeps the strongest pixel instead of judging a single one.
    double strongest = 1;
    // The insets of 6 and 3 points keep the button's edges and the graph around it out of the
    // search; either could give a high contrast without any title.
    const QPoint from = pixel(left, {left->bounds().minX() + 6, left->bounds().minY() + 3});
    const QPoint to = pixel(left, {left->bounds().maxX() - 6, left->bounds().maxY() - 3});
    for (int y = from.y(); y < to.y(); ++y)
        for (int x = from.x(); x < to.x(); ++x)
            strongest = std::max(strongest, KitTest::contrastRatio(image.pixelColor(x, y), fill));
    EXPECT_GE(strongest, kTextContrast);
    Kit::View* dimmed = card(other)->view();
    Kit::View* bright = card(anchored)->view();
    // The same offset from the middle on both cards, so that like is compared with like.
    QPoint inDimmed = pixel(dimmed, {dimmed->bounds().midX() + 60, dimmed->bounds().midY()});
    QPoint inBright = pixel(bright, {bright->bounds().midX() + 60, bright->bounds().midY()});
    EXPECT_NE(image.pixelColor(inDimmed), image.pixelColor(inBright));
    // Closed here so that TearDown finds the window gone and has only the end of the dimming to
    // wait for.
    opened->contentViewController()->dismissUI();
    ASSERT_TRUE(runUntil([&] { return !opened->isShown(); }));
}

INSTANTIATE_TEST_SUITE_P(Appearances, NewTaskLinkPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
