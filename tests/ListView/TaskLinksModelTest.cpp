// The lanes model: attach points spread over a row, the paths of links over
// one, two and many rows, the coalesced reload, and the selected link across
// a reload that moves rows.

#include "Components/ListView/TaskConnectionsView/TaskLinksModel.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/BezierPathExtensions.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/Application.h"
#include "support/FacadeTestSupport.h"
#include "support/LinkLanesSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using LinkLanesTest::makeLink;
using LinkLanesTest::RowsEnvironment;

// Checks how links between table rows become attach offsets, lanes, drawn paths and hit outlines,
// and when the model tells its surface to redraw. The geometry tests hand links to the model, fix
// their levels and then ask for offsets or paths, since the level decides how far right a lane
// lies. The reload tests read counters and the hovered or selected link from the environment, and
// use this function to send the interface update a pending change waits for. The last test takes
// its links from a committed list.
void postUpdateUserInterface()
{
    Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                       Kit::Application::shared());
}

// Links leaving row 0 for rows 1 to n; their offsets at row 0, top to bottom.
std::vector<double> offsetsAtFirstRow(int n, double rowHeight)
{
    // Declared before the model, which keeps using it through the pointer: locals go in reverse
    // order, so the model is gone first.
    RowsEnvironment env({rowHeight});
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    std::vector<ConnectionLayoutRef> links;
    for (int to = 1; to <= n; ++to)
        links.push_back(makeLink(0, to));
    model->setConnections(links);
    model->assignLevels(model->connections());
    std::vector<double> offsets;
    for (const ConnectionLayoutRef& link : model->connectionsTouchingRow(0))
        offsets.push_back(model->outletOffset(*link, 0, rowHeight));
    return offsets;
}

// The spacing in these cases is the smaller of 8 and rowHeight / (links + 1): two links in a row
// of 46 get 8, seven in a row of 60 get 60 / 8 = 7.5. Centred, those seven would start at -22.5;
// moved down 6 they run -16.5, -9, -1.5, 6, 13.5, 21, 28.5 and are then rounded.
TEST(TaskLinksAttachOffsets, SpreadOverTheRowRoundedHalfAwayFromZero)
{
    struct Case {
        int links;
        double rowHeight;
        std::vector<double> offsets;
    } cases[] = {
        {1, 46, {0}},
        {2, 46, {-4, 4}},
        {3, 48, {-8, 0, 8}},
        {4, 20, {-6, -2, 2, 6}},            // spacing 4: the row is short
        {5, 30, {-10, -5, 0, 5, 10}},       // spacing 5
        {7, 60, {-17, -9, -2, 6, 14, 21, 29}},  // spacing 7.5, pushed down 6; -16.5 and -1.5 round down
        {9, 100, {-16, -8, 0, 8, 16, 24, 32, 40, 48}}, // spacing 8, pushed down 16: the first 8 below the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.links << " links, row " << c.rowHeight);
        EXPECT_EQ(offsetsAtFirstRow(c.links, c.rowHeight), c.offsets);
    }
}

// An outer link runs in a lane further right than the inner one it spans. Coming from above it
// must end below the inner link, or its last stretch to the left would cross the inner lane; going
// down it must leave above the inner link for the same reason.
TEST(TaskLinksAttachOffsets, ArrivingLinksAboveLeavingOnesEachNestedWithoutCrossing)
{
    RowsEnvironment env;
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    ConnectionLayoutRef outerIn = makeLink(0, 5), innerIn = makeLink(3, 5);
    ConnectionLayoutRef innerOut = makeLink(5, 8), outerOut = makeLink(5, 9);
    // Given out of order, so the sequence expected below is the model's own and not the input's.
    model->setConnections({outerOut, innerIn, outerIn, innerOut});
    model->assignLevels(model->connections());
    EXPECT_EQ(model->connectionsTouchingRow(5), (std::vector<ConnectionLayoutRef>{innerIn, outerIn, outerOut, innerOut}));
    EXPECT_EQ(outerIn->level(), 1);
    EXPECT_EQ(outerOut->level(), 1);
}

struct PathCase {
    const char* name;
    int64_t from, to;
    double level;
};

TEST(TaskLinksPaths, CoordinatesAndLengthsOverOneTwoAndManyRows)
{
    const PathCase cases[] = {
        {"down one row", 0, 1, 0},  {"down two rows", 0, 2, 0},   {"down many rows", 1, 12, 3},
        {"up one row", 1, 0, 0},    {"up many rows at level 2", 9, 2, 2},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        RowsEnvironment env; // rows 46 high
        auto model = ZFoundation::adopt(new TaskLinksModel(&env));
        ConnectionLayoutRef link = makeLink(c.from, c.to);
        model->setConnections({link});
        link->setLevel(c.level);
        model->updatePaths();
        ASSERT_TRUE(link->path() && link->hitPath());
        const Kit::BezierPath& path = *link->path();

        // The lane is at centre + radius, where a quarter turn that starts at centre ends. Level 3
        // gives radius 7, centre 25 and lane 32; one level more moves the lane 6 to the right.
        double radius = 4 + c.level, centre = 10 + 5 * c.level, lane = 14 + 6 * c.level;
        double y1 = 46.0 * c.from + 24, y2 = 46.0 * c.to + 24;
        double turn = c.from < c.to ? radius : -radius;
        ASSERT_EQ(path.elementCount(), 6u);
        EXPECT_EQ(path.elementAt(0).points[0], (Kit::Point{0, y1}));
        EXPECT_EQ(path.elementAt(1).points[0], (Kit::Point{centre, y1}));
        // A curve element holds two control points and then its end, hence index 2.
        Kit::Point intoLane = path.elementAt(2).points[2];
        EXPECT_NEAR(intoLane.x, lane, 1e-9);
        EXPECT_NEAR(intoLane.y, y1 + turn, 1e-9);
        EXPECT_EQ(path.elementAt(3).points[0], (Kit::Point{lane, y2 - turn}));
        Kit::Point outOfLane = path.elementAt(4).points[2];
        EXPECT_NEAR(outOfLane.x, centre, 1e-9);
        EXPECT_NEAR(outOfLane.y, y2, 1e-9);
        EXPECT_EQ(path.elementAt(5).points[0], (Kit::Point{1.4142135623730951, y2}));
        EXPECT_NEAR(path.bounds().maxX(), lane, 1e-9);

        // Two horizontal stretches, centre and centre - sqrt(2), two quarter circles that add up
        // to pi * radius, and the vertical distance less one radius at each corner. One row down
        // at level 0 gives 18.59 + 12.57 + 38, about 69.15.
        double length = 2 * centre - std::sqrt(2.0) + std::numbers::pi * radius + std::abs(y2 - y1) - 2 * radius;
        // Measured on the flattened line, whose chords cut the corners a little.
        EXPECT_NEAR(zx_length(path), length, 0.6);
        EXPECT_LE(zx_length(path), length);
        // The hit outline is 5 points wide around the drawn line, corners too.
        Kit::Rect hit = link->hitPath()->bounds();
        EXPECT_NEAR(hit.maxX(), lane + 2.5, 0.5);
        EXPECT_TRUE(link->hitPath()->containsPoint({lane + 2, (y1 + y2) / 2}));
        EXPECT_FALSE(link->hitPath()->containsPoint({lane + 3, (y1 + y2) / 2}));
        // The middle of the first corner, 45 degrees round the circle about (centre, y1 + turn).
        // turn / radius is 1 or -1 and mirrors the point for upward links. From row 0 to row 1 at
        // level 0 it is about (12.83, 25.17).
        EXPECT_TRUE(link->hitPath()->containsPoint({centre + radius * std::cos(std::numbers::pi / 4),
                                                    y1 + turn - radius * std::sin(std::numbers::pi / 4) * (turn / radius)}));
        EXPECT_TRUE(link->hitPath()->containsPoint({centre / 2, y1 + 2}));
    }
}

TEST(TaskLinksPaths, StoredAndImaginaryLinkOverTheSameRowsBothEnd)
{
    RowsEnvironment env({46, 60, 46, 46});
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    ConnectionLayoutRef stored = makeLink(1, 3), imaginary = makeLink(1, 3, true);
    model->setConnections({stored, imaginary});
    ASSERT_EQ(model->connections().size(), 2u);
    model->assignLevels(model->connections());
    model->updatePaths();
    EXPECT_NE(stored->level(), imaginary->level());
    // Row 3 starts at 46 + 60 + 46 = 152, so its attach line is at 176. The two ends lie 4 above
    // and 4 below it, at 172 and 180; which link gets which is left open.
    double toAttach = 46 + 60 + 46 + 24;
    std::vector<double> ends;
    for (const ConnectionLayoutRef& link : {stored, imaginary}) {
        const Kit::BezierPath& path = *link->path();
        Kit::Point end = path.elementAt(path.elementCount() - 1).points[0];
        EXPECT_EQ(end.x, 1.4142135623730951);
        ends.push_back(end.y);
    }
    // Apart on the attach line of their common last row.
    EXPECT_EQ(std::abs(ends[0] - ends[1]), 8);
    EXPECT_EQ(ends[0] + ends[1], 2 * toAttach);
}

TEST(TaskLinksModelChanges, EachChangeTellsTheSurfaceAndClearsTheHover)
{
    RowsEnvironment env;
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    env.highlighted = makeLink(1, 2);
    model->reload();
    EXPECT_TRUE(model->connections().empty());
    EXPECT_EQ(env.invertButtonUpdates, 2);
    EXPECT_EQ(env.redraws, 1);
    EXPECT_EQ(env.highlighted, nullptr);

    // Equal links: the first stays.
    ConnectionLayoutRef first = makeLink(2, 4);
    // Direction counts: 4 to 2 is another link than 2 to 4, so three go in and two stay.
    model->setConnections({first, makeLink(2, 4), makeLink(4, 2)});
    EXPECT_EQ(model->connections().size(), 2u);
    EXPECT_EQ(model->connections().front(), first);
}

TEST(TaskLinksModelChanges, StructureChangesWaitForOneInterfaceUpdate)
{
    RowsEnvironment env;
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    model->connectionsDidChange();
    model->connectionsDidChange();
    model->connectionsDidChange();
    EXPECT_EQ(env.redraws, 0);
    postUpdateUserInterface();
    EXPECT_EQ(env.redraws, 1);
    // The first update used up the pending reload, so a further one finds nothing to do.
    postUpdateUserInterface();
    EXPECT_EQ(env.redraws, 1);
}

TEST(TaskLinksModelSelection, ImaginaryOrVanishedLinksAreDeselected)
{
    RowsEnvironment env;
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    ConnectionLayoutRef imaginary = makeLink(1, 2, true);
    model->setConnections({imaginary});
    env.selected = imaginary;
    // The imaginary link is still in the new set, so its absence cannot be the reason: being
    // imaginary is enough to lose the selection.
    model->setConnections({imaginary});
    EXPECT_EQ(env.selected, nullptr);

    ConnectionLayoutRef stored = makeLink(1, 2);
    model->setConnections({stored});
    env.selected = stored;
    model->setConnections({makeLink(3, 4)});
    EXPECT_EQ(env.selected, nullptr);
}

class TaskLinksModelSource : public FacadeTest::FacadeFixture {
protected:
    int64_t rowOf(ListWrapper* list, TaskWrapper* task) const
    {
        return static_cast<int64_t>(list->container()->indexOfObject(task));
    }
};

TEST_F(TaskLinksModelSource, OneReloadPerCommitAndTheSelectionFollowsItsLink)
{
    ListWrapper* errands = list("Errands");
    ListWrapper* other = list("Other");
    std::vector<TaskWrapper*> t;
    for (const char* title : {"A", "B", "C", "D"})
        t.push_back(task(errands, title));
    TaskWrapper* elsewhere = task(other, "E");
    facade->createNewEdge(t[0], t[2]);
    facade->createNewEdge(t[1], t[3]);
    facade->createNewEdge(t[3], elsewhere);
    facade->commitChanges();

    RowsEnvironment env;
    auto model = ZFoundation::adopt(new TaskLinksModel(&env));
    auto node = ZFoundation::adopt(new ListContainerNode(errands));
    model->setSource(node.get());
    ASSERT_EQ(model->connections().size(), 2u); // the link to another list has no line
    ConnectionLayoutRef bd;
    for (const ConnectionLayoutRef& link : model->connections())
        if (link->from() == rowOf(errands, t[1]))
            bd = link;
    ASSERT_TRUE(bd && bd->path());
    env.selected = bd;
    int redraws = env.redraws;

    // Two structure changes in one commit; rows move up.
    facade->deleteObject(t[0]);
    // Deleting A takes its link to C with it and this adds C to D, so there are two links again,
    // on other rows.
    facade->createNewEdge(t[2], t[3]);
    facade->commitChanges();
    EXPECT_EQ(env.redraws, redraws);
    postUpdateUserInterface();
    EXPECT_EQ(env.redraws, redraws + 1);
    postUpdateUserInterface();
    EXPECT_EQ(env.redraws, redraws + 1);

    ASSERT_EQ(model->connections().size(), 2u);
    ASSERT_TRUE(env.selected);
    // The reload makes new link objects and the selection passes to the new one for B to D. The
    // old object keeps its old rows, which shows below that the link really moved.
    EXPECT_NE(env.selected, bd);
    EXPECT_EQ(env.selected->from(), rowOf(errands, t[1]));
    EXPECT_EQ(env.selected->to(), rowOf(errands, t[3]));
    EXPECT_NE(env.selected->from(), bd->from());
    EXPECT_TRUE(env.selected->path());
    EXPECT_TRUE(std::find(model->connections().begin(), model->connections().end(), env.selected) !=
                model->connections().end());

    // Without a source nothing is observed.
    model->setSource(nullptr);
    EXPECT_TRUE(model->connections().empty());
    // Read again after the source is taken away, so a redraw caused by that step itself is not
    // counted.
    redraws = env.redraws;
    facade->createNewEdge(t[1], t[2]);
    facade->commitChanges();
    postUpdateUserInterface();
    EXPECT_EQ(env.redraws, redraws);
}

} // namespace
