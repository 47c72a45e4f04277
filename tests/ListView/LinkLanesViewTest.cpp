// The link lanes beside the list's rows over a real model in a shown
// window: real clicks select a lane and put the invert button on its
// middle, Delete asks before the link goes, the button inverts the link
// after its animation, a link chosen in the graph is selected here and
// scrolled into sight, and imaginary lanes are dashed and never taken.
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/Button/ZXButton.h"
#include "Layout/BezierPathExtensions.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionTestSupport.h"
#include "support/LinkLanesSupport.h"
#include "support/ListTabSupport.h"
#include "support/SampleGraph.h"
#include "support/WindowPaints.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>

#include <functional>

namespace {

// Shows the sample graph's list in the fixture's window and reaches the lanes through the list's
// controller. Tests find a link by the titles of its two tasks, act on its lane with real events,
// and then check the model, the focus and the recorded selections.
class LinkLanes : public ListTabTest::ListTabFixture {
protected:
    void SetUp() override
    {
        // The base comes first because it provides the facade and the home list. The sample tasks
        // are made before the list is shown, so the first load already has their links.
        ListTabFixture::SetUp();
        tasks = SampleGraph::makeSampleGraph(facade.get(), home);
        show(ZFoundation::adopt(new ListContainerNode(home)).get());
        ASSERT_NE(lanes(), nullptr);
    }
    TaskLinksViewController* lanesController() { return controller->connectionsViewController(); }
    TaskLinksView* lanes() { return lanesController()->connectionsView(); }
    // Finds the lane by the identity of the edge's two tasks and skips lanes without a stored
    // edge. It gives null when no lane matches, which tests also use to show that a link is gone;
    // a title that is not in the map throws.
    ConnectionLayoutRef linkOf(const char* from, const char* to)
    {
        for (const ConnectionLayoutRef& link : lanes()->model()->connections())
            if (link->edge() && link->edge()->from() == tasks.at(from) && link->edge()->to() == tasks.at(to))
                return link;
        return nullptr;
    }
    // The point is in the lanes' own coordinates. The link must have its path already, since the
    // pointer is dereferenced.
    Kit::Point middleOf(const ConnectionLayoutRef& link) { return zx_pointAtPosition(*link->path(), 0.5); }
    // The edges a task enables, as the model stores them.
    std::vector<TaskWrapper*> enabled(const char* title) { return ActionSupport::enabledTasks(tasks.at(title)); }

    // Runs Qt's loop (timers, animations) until the condition holds.
    static bool waitFor(const std::function<bool()>& condition, double seconds)
    {
        QElapsedTimer clock;
        clock.start();
        // The condition is tested before the first wait, so one that already holds costs no time,
        // and once more on return, so a change during the last wait still counts.
        while (!condition() && clock.elapsed() < seconds * 1000)
            QTest::qWait(10);
        return condition();
    }

    // Keyed by the title at creation; renaming a task later does not change its key.
    std::map<std::string, TaskWrapper*> tasks;
};

} // namespace

TEST_F(LinkLanes, EveryLinkBetweenListedTasksHasALaneWithItsRowsAndAPath)
{
    EXPECT_EQ(lanes()->superview(), table());
    EXPECT_EQ(lanes()->frame(), MagicTable::linksViewFrame(table()->bounds()));
    // Counted before anything is changed. The deletion test relies on the same 11 when it expects
    // 10.
    EXPECT_EQ(lanes()->model()->connections().size(), 11u);
    ConnectionLayoutRef first = linkOf("Pick a paint colour", "Buy paint and brushes");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->path());
    // The path joins the two rows' attach lines, top to bottom.
    Kit::Rect bounds = first->path()->bounds();
    // This link runs downward, so its from row gives the upper end and its to row the lower one.
    // Each end is measured from the top of its row plus the anchor offset.
    EXPECT_NEAR(bounds.minY(), table()->rectOfRow(int(first->from())).minY() + TaskLinksModel::anchor, 8);
    EXPECT_NEAR(bounds.maxY(), table()->rectOfRow(int(first->to())).minY() + TaskLinksModel::anchor, 8);
    EXPECT_FALSE(lanes()->acceptsFirstResponder() && lanes()->becomeFirstResponder())
        << "no focus without a selected link";
}

TEST_F(LinkLanes, AClickSelectsALaneAndShowsTheInvertButtonOnItsMiddleAndEmptySpaceReachesTheTable)
{
    // The click goes through the window like a user's, so hit testing, selection, focus and the
    // report to the synchronizer are all covered by it.
    ConnectionLayoutRef link = linkOf("Sand the fence", "Paint the fence");
    ASSERT_NE(link, nullptr);
    KitTest::click(lanes(), middleOf(link));
    ASSERT_EQ(lanes()->selectedConnection(), link);
    EXPECT_EQ(window->firstResponder(), lanes());
    ASSERT_FALSE(synchronizer.selections.empty());
    // The selection is reported as the link's edge, the model object, which other views can
    // recognise; the lane's layout object stays in here.
    EXPECT_EQ(synchronizer.selections.back(), link->edge());
    ZXButton* button = lanes()->invertButton();
    ASSERT_EQ(button->superview(), lanes());
    EXPECT_NEAR(button->frame().midX(), middleOf(link).x, 1);
    EXPECT_NEAR(button->frame().midY(), middleOf(link).y, 1);
    EXPECT_EQ(button->frame().width(), TaskLinksView::invertButtonSize);

    // The same lane again changes and reports nothing.
    size_t reports = synchronizer.selections.size();
    KitTest::click(lanes(), {middleOf(link).x, middleOf(link).y + 2});
    EXPECT_EQ(synchronizer.selections.size(), reports);

    // Empty strip: the link is let go and the click selects the row beneath.
    int clears = synchronizer.clears;
    // The row three after the link's end is used with its y taken directly as a lanes coordinate,
    // which relies on the lanes and the table sharing their vertical origin.
    Kit::Rect row = table()->rectOfRow(int(link->to()) + 3);
    KitTest::click(lanes(), {lanes()->bounds().width() - 30, row.midY()});
    EXPECT_EQ(lanes()->selectedConnection(), nullptr);
    EXPECT_EQ(synchronizer.clears, clears + 1);
    EXPECT_EQ(table()->selectedRow(), int(link->to()) + 3);
    EXPECT_NE(button->superview(), lanes()) << "the button goes with the focus";
}

TEST_F(LinkLanes, DeleteAsksThenTheLinkLeavesTheModelAndItsLane)
{
    ConnectionLayoutRef link = linkOf("Book the venue", "Order the cake");
    ASSERT_NE(link, nullptr);
    // The click gives the lanes the focus, and the key below is sent to the window and reaches
    // them through that focus.
    KitTest::click(lanes(), middleOf(link));
    ASSERT_EQ(lanes()->selectedConnection(), link);
    KitTest::keyClick(window.get(), Qt::Key_Delete);
    ASSERT_EQ(alerts.openSheets(), 1) << "the link deletion asks first";
    alerts.answer(Kit::AlertFirstButtonReturn);
    // The deletion happens in the model; the list and the lanes take it over in the update, so
    // they are looked at after it.
    update();
    std::vector<TaskWrapper*> left = enabled("Book the venue");
    EXPECT_EQ(std::count(left.begin(), left.end(), tasks.at("Order the cake")), 0);
    EXPECT_EQ(linkOf("Book the venue", "Order the cake"), nullptr);
    // One fewer than the 11 links of the sample: no other lane may go with the deleted one.
    EXPECT_EQ(lanes()->model()->connections().size(), 10u);
    EXPECT_EQ(lanes()->selectedConnection(), nullptr);
}

TEST_F(LinkLanes, ACommitRepaintsTheLanesThatChangedAndNoOther)
{
    // Scrolling and its update come before the recording starts, so that their repaints are not
    // counted as caused by a commit.
    table()->scrollRowToVisible(table()->numberOfRows() - 1);
    update();
    ConnectionLayoutRef stays = linkOf("Draft the report", "Proofread the text");
    ASSERT_TRUE(stays && stays->path());
    // A copy of the lane's area. The later checks can use it because neither the rows of this link
    // nor its level change in this test.
    Kit::Rect staying = stays->path()->bounds();
    // Flushes what is still waiting to be painted; otherwise the first recorded frame would
    // include it and could touch the lane that has to stay quiet.
    KitTest::paintNextFrame(window.get());
    KitTest::PaintedRegions paints(window.get());
    // Compares what the window shows with a fresh drawing of it. This catches the opposite mistake
    // to repainting too much: an area that changed but was not repainted.
    auto expectNothingStale = [&] {
        EXPECT_TRUE(KitTest::shownPixels(window.get()) == KitTest::freshPixels(window.get()))
            << "stale pixels on screen";
    };

    // A rename leaves every lane as it was.
    tasks.at("Water the plants")->setTitle(u"Water the plants and the lawn");
    commit();
    KitTest::paintNextFrame(window.get());
    // The new title repaints its row, but the recorded region must not reach the lane of an
    // unrelated link.
    EXPECT_FALSE(paints.meets(lanes(), staying));

    // A link that comes, and goes again, over a row of its own: the lane
    // over that row is drawn, then cleared.
    paints.clear();
    facade->createNewEdge(tasks.at("Water the plants"), tasks.at("Call the plumber about the leaking tap"));
    commit();
    KitTest::paintNextFrame(window.get());
    ConnectionLayoutRef comes = linkOf("Water the plants", "Call the plumber about the leaking tap");
    ASSERT_TRUE(comes && comes->path());
    // Copied while the link exists, because the same area is checked again after the link and its
    // path are gone.
    Kit::Rect lane = comes->path()->bounds();
    EXPECT_TRUE(paints.covers(lanes(), lane));
    EXPECT_FALSE(paints.meets(lanes(), staying));
    expectNothingStale();

    paints.clear();
    facade->deleteObject(comes->edge());
    commit();
    KitTest::paintNextFrame(window.get());
    EXPECT_EQ(linkOf("Water the plants", "Call the plumber about the leaking tap"), nullptr);
    // Clearing needs a repaint of the area where the lane used to be, which no remaining link
    // covers for it.
    EXPECT_TRUE(paints.covers(lanes(), lane));
    EXPECT_FALSE(paints.meets(lanes(), staying));
    expectNothingStale();
}

TEST_F(LinkLanes, TheInvertButtonAnimatesThenStoresTheReverseLink)
{
    ConnectionLayoutRef link = linkOf("Pick a paint colour", "Buy paint and brushes");
    ASSERT_NE(link, nullptr);
    KitTest::click(lanes(), middleOf(link));
    ZXButton* button = lanes()->invertButton();
    ASSERT_EQ(button->superview(), lanes());
    // The point is in the button's own coordinates, near its upper left part and well within the
    // frame.
    KitTest::click(button, {8, 8});
    // connectionToInvert is set for as long as the link is turning, so waiting for it to appear
    // and then to vanish brackets the animation.
    ASSERT_TRUE(waitFor([&] { return lanes()->connectionToInvert() != nullptr; }, 1)) << "the press runs the inversion";
    EXPECT_TRUE(button->isHidden()) << "no button while the link turns";
    EXPECT_EQ(enabled("Pick a paint colour").size(), 1u) << "nothing changes before the animation ends";
    // One second beyond the animation's own length leaves room for a slow machine; the wait ends
    // as soon as the condition holds.
    EXPECT_TRUE(waitFor([&] { return lanes()->connectionToInvert() == nullptr; }, TaskLinksView::inversionDuration + 1));
    update();
    EXPECT_TRUE(enabled("Pick a paint colour").empty());
    // The task had one enabled task of its own, and the reversed link adds the second, while the
    // former start is left with none.
    EXPECT_EQ(enabled("Buy paint and brushes").size(), 2u);
    EXPECT_NE(linkOf("Buy paint and brushes", "Pick a paint colour"), nullptr);
    EXPECT_FALSE(button->isHidden());
}

TEST_F(LinkLanes, ALinkChosenInTheGraphIsSelectedHereAndScrolledIntoSight)
{
    // Makes the list longer than its visible part, so that a link can lie out of sight and the
    // scrolling has something to do.
    for (int i = 0; i < 30; ++i)
        task(home, ("Later " + std::to_string(i)).c_str());
    tasks["Last but one"] = task(home, "Last but one");
    tasks["Last"] = task(home, "Last");
    facade->createNewEdge(tasks.at("Last but one"), tasks.at("Last"));
    commit();
    ConnectionLayoutRef far = linkOf("Last but one", "Last");
    ASSERT_NE(far, nullptr);
    // The list is scrolled to its end, away from the link.
    table()->scrollRowToVisible(table()->numberOfRows() - 1);
    update();
    // Without this check the visibility tests below could pass although nothing had scrolled. The
    // path is converted first, because visibleRect is in the table's coordinates.
    ASSERT_TRUE(
        table()->visibleRect().intersection(table()->convertRectFromView(far->path()->bounds(), lanes())).isEmpty());

    // As the synchronizer tells the list and its lanes.
    controller->selectionDidChange(far->edge());
    // The list hears of the link first and gives up its row, then the lanes select it and take the
    // focus. The checks below cover the outcome of both calls together.
    lanesController()->selectionDidChange(far->edge());
    EXPECT_EQ(lanes()->selectedConnection(), far);
    EXPECT_EQ(window->firstResponder(), lanes());
    Kit::Rect visible = table()->visibleRect();
    Kit::Rect path = table()->convertRectFromView(far->path()->bounds(), lanes());
    // Both ends are compared, so the whole path has to be in sight and not just a part of it.
    EXPECT_GE(path.minY(), visible.minY());
    EXPECT_LE(path.maxY(), visible.maxY());
    EXPECT_EQ(table()->selectedRow(), -1) << "a link leaves no row selected";

    // The same link again is no change; a task chosen elsewhere lets it go.
    EXPECT_FALSE(lanesController()->reveal(far->edge()));
    EXPECT_TRUE(controller->reveal(tasks.at("Hire a band")));
    lanesController()->selectionDidChange(tasks.at("Hire a band"));
    EXPECT_EQ(lanes()->selectedConnection(), nullptr);
    // The list answers for links whose tasks it shows.
    EXPECT_TRUE(controller->reveal(far->edge()));
    // Asking the list's controller is enough to select the lane; the lanes' controller is not
    // called for it here.
    EXPECT_EQ(lanes()->selectedConnection(), far);
}

TEST_F(LinkLanes, ImaginaryLanesAreDashedAndNeitherClickedNorHovered)
{
    // An imaginary link between the report's last step and the passport, beside a stored one.
    TaskWrapper* from = tasks.at("Send the report to the board");
    TaskWrapper* to = tasks.at("Renew the passport");
    // The rows come from the tasks' places in the container, so the lane stands beside the real
    // rows of its two tasks.
    ConnectionLayoutRef imaginary = LinkLanesTest::makeImaginaryLink(
        int64_t(node->container()->indexOfObject(from)), int64_t(node->container()->indexOfObject(to)), from, to,
        facade.get());
    ASSERT_TRUE(imaginary->isImaginary());
    ConnectionLayoutRef stored = linkOf("Draft the report", "Check the figures");
    // These two links replace the sample's, so no other lane lies at the points that are clicked
    // and hovered below.
    lanes()->model()->setConnections({imaginary, stored});
    lanes()->model()->assignLevels(lanes()->model()->connections());
    lanes()->model()->updatePaths();
    ASSERT_TRUE(imaginary->path());

    KitTest::click(lanes(), middleOf(imaginary));
    EXPECT_EQ(lanes()->selectedConnection(), nullptr);
    // The lookup by point is checked as well as the click, since it has to pass over the imaginary
    // lane even when the point is exactly on it.
    EXPECT_EQ(lanes()->connectionAtPoint(middleOf(imaginary)), nullptr);
    KitTest::movePointerTo(lanes(), middleOf(imaginary));
    EXPECT_EQ(lanes()->highlightedConnection(), nullptr);
    // Hovering a stored lane shows that pointer moves do arrive, so the empty result before it is
    // not due to a lost event.
    KitTest::movePointerTo(lanes(), middleOf(stored));
    EXPECT_EQ(lanes()->highlightedConnection(), stored) << "a stored lane is hovered";
    // Moves the pointer off the lanes, so that a highlight does not end up in the picture that is
    // examined next.
    KitTest::movePointerTo(lanes(), {110, 5});

    // Along the imaginary lane's straight part the line breaks every few points.
    QImage image = Kit::renderView(lanes(), 1);
    Kit::Point top = zx_pointAtPosition(*imaginary->path(), 0.35);
    // A pixel 12 to the right of the line serves as the background colour, so the test needs no
    // fixed colour.
    QRgb background = image.pixel(int(top.x) + 12, int(top.y));
    int changes = 0;
    bool inked = image.pixel(int(top.x), int(top.y)) != background;
    // Walks down one pixel column from 0.35 to 0.65 of the path, where x stays the same, and
    // counts the changes between ink and background. A solid line gives 0; ink, gap, ink, gap, ink
    // gives 4.
    for (int y = int(top.y); y < int(zx_pointAtPosition(*imaginary->path(), 0.65).y); ++y) {
        bool now = image.pixel(int(top.x), y) != background;
        changes += now != inked;
        inked = now;
    }
    EXPECT_GE(changes, 4) << "dashes, not a solid line";
}

TEST_F(LinkLanes, ARightClickOffersTheLinkMenuOfTheLaneOrOfTheSelectedLinkAndTheLanesDescribeThemselves)
{
    // Mouse events carry window coordinates, and a null target view in the conversion stands for
    // the window.
    auto rightPress = [&](Kit::Point inLanes) {
        return Kit::Event::mouseEvent(Kit::EventType::RightMouseDown, lanes()->convertPointToView(inLanes, nullptr), 0,
                                      0, window.get(), 1, 1);
    };
    Kit::Point away{lanes()->bounds().width() - 30, 40};
    // Asked before any link is selected; the same point gives a menu further down, once there is a
    // selection to fall back on.
    EXPECT_EQ(lanes()->menuForEvent(rightPress(away)), nullptr) << "no link, no menu";

    ConnectionLayoutRef link = linkOf("Draft the report", "Proofread the text");
    ASSERT_NE(link, nullptr);
    // Asking for the menu on a lane also selects its link and gives the lanes the focus, so the
    // menu's commands have a link to work on.
    ZFoundation::ObjPtr<Kit::Menu> menu = lanes()->menuForEvent(rightPress(middleOf(link)));
    EXPECT_EQ(menu.get(), ContextualMenuProvider::edgeMenu());
    EXPECT_EQ(lanes()->selectedConnection(), link);
    EXPECT_EQ(window->firstResponder(), lanes());
    EXPECT_EQ(lanes()->menuForEvent(rightPress(away)).get(), ContextualMenuProvider::edgeMenu())
        << "away from every lane: the selected link's menu";
    EXPECT_EQ(lanes()->selectedConnection(), link);

    // The link menu's commands reach the lanes: Insert Task puts a task between the two.
    size_t before = node->container()->objectsCount();
    // No target is named, so the action has to find its receiver through the focus, which the
    // right click has given to the lanes.
    Kit::Application::shared()->sendAction(ActionSelectors::insertTask(), nullptr, nullptr);
    update();
    EXPECT_EQ(node->container()->objectsCount(), before + 1);
    std::vector<TaskWrapper*> after = enabled("Draft the report");
    // The insertion must replace the direct link; keeping it beside the two new ones would leave
    // this count at 1.
    EXPECT_EQ(std::count(after.begin(), after.end(), tasks.at("Proofread the text")), 0) << "the link now runs through the new task";

    EXPECT_EQ(lanes()->accessibilityIdentifier(), u"TaskLinksView");
    EXPECT_EQ(lanes()->accessibilityLabel(), ActionSupport::localized("AccessibilityLabelTaskLinksView"));
    std::u16string help = lanes()->accessibilityHelp();
    EXPECT_NE(help, u"Some help here");
    EXPECT_NE(help.find(u"Delete"), std::u16string::npos) << "a sentence on how the lanes are used";
    // Checked after the insertion has changed the links, so the elements have to follow the
    // current model and not the first load.
    EXPECT_EQ(lanes()->accessibilityChildElements().size(), lanes()->model()->connections().size());
}

namespace {
// Stands for the graph tab: it only sends.
class SendingTab : public SelectionObserver {
public:
    // Both handlers are empty because the object is used for its address alone, which names it as
    // the sender of a selection.
    void selectionDidChange(ModelObjectWrapper*) override {}
    void selectionDidClear() override {}
};
} // namespace

TEST_F(LinkLanes, ALinkChosenInTheGraphShowsSelectedInTheLanesThroughTheTabs)
{
    // The real tab controller takes the place of the fixture's recording synchronizer, so the
    // selection travels the whole way from one tab to the other.
    ZFoundation::ObjPtr<TasksTabViewController> tabs = ZFoundation::adopt(new TasksTabViewController());
    controller->setSelectionSynchronizer(tabs.get());
    SendingTab graph;
    tabs->registerObserver(&graph);
    ConnectionLayoutRef link = linkOf("Sand the fence", "Paint the fence");
    ASSERT_NE(link, nullptr);
    // A row is selected first, so that the -1 after the link arrives shows a row being given up
    // and not one that was never chosen.
    clickRow(2);
    ASSERT_NE(table()->selectedRow(), -1);

    tabs->selectionDidChange(link->edge(), &graph);
    EXPECT_EQ(table()->selectedRow(), -1) << "a link leaves no row selected";
    ASSERT_NE(lanes()->selectedConnection(), nullptr);
    EXPECT_EQ(lanes()->selectedConnection()->edge(), link->edge());

    // A task from the other tab has to undo the link's selection and select its row in the same
    // step.
    tabs->selectionDidChange(tasks.at("Hire a band"), &graph);
    EXPECT_EQ(lanes()->selectedConnection(), nullptr);
    EXPECT_EQ(controller->selectedTask(), tasks.at("Hire a band"));

    // While the graph tab is shown the list is out of the window; the link
    // chosen there shows when the list comes back.
    Kit::View* tab = controller->view();
    // The controller still holds the view, so the pointer stays valid while the view is out of the
    // window.
    tab->removeFromSuperview();
    tabs->selectionDidChange(link->edge(), &graph);
    window->contentView()->addSubview(tab);
    // The link was chosen while the view had no window, so the lanes must have kept it and still
    // show it, with no row selected, after the view is back.
    update();
    EXPECT_EQ(table()->selectedRow(), -1);
    ASSERT_NE(lanes()->selectedConnection(), nullptr);
    EXPECT_EQ(lanes()->selectedConnection()->edge(), link->edge());
    // Both objects are locals, while the fixture's controller lives on after this body.
    // Unregistering the observer and clearing the synchronizer here leaves no pointer to either
    // once they are destroyed.
    tabs->unregisterObserver(&graph);
    controller->setSelectionSynchronizer(nullptr);
}
