// How a group view draws its links: the colour rule that wins for each
// relation to the selection and the pointer, which links show while a new
// layout is animated in, the dashes of imaginary links, the fade into the
// selected task, and the inversion that shrinks a link to its middle and
// grows it back.
#include "Components/GraphView/GenericGraphGroupView.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Graph/ImaginaryEdge.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Task.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/VirtualTimeSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using Style = GenericGraphGroupView::EdgeStyle;

// The selection and hover state a group view asks for, set by the test.
class StubParent : public GraphGroupViewParent {
public:
    // The getters hand back whatever the fields hold at the moment of the call, so a test steers
    // the view by assigning to the fields, with no setter or notice in between.
    TaskWrapper* selectedTask() const override { return task; }
    EdgeWrapper* selectedEdge() const override { return edge; }
    const GraphLayoutGenericEdge* highlightedEdge() const override { return hovered; }
    const EdgeSet& semiSelectedEdges() const override { return semi; }
    // Cards are told apart by address, so the set must hold the same vertex objects that the links
    // were built with. An empty set means no card has arrived.
    bool isVertexViewInPlace(const GraphLayoutVertex& vertex) const override { return inPlace.count(&vertex) > 0; }

    // These pointers own nothing; the test keeps their targets alive for as long as the view may
    // ask.
    TaskWrapper* task = nullptr;
    EdgeWrapper* edge = nullptr;
    const GraphLayoutGenericEdge* hovered = nullptr;
    EdgeSet semi;
    std::set<const GraphLayoutVertex*> inPlace;
};

// A group holding the links it is given.
class LinkGroup : public GraphLayoutGroup {
public:
    explicit LinkGroup(Kit::Size size) : GraphLayoutGroup(nullptr, 0), _size(size) {}
    Kit::Size size() const override { return _size; }
    double weight() const override { return 0; }
    int mode() const override { return kOwnSize; }
    void setWidth(double) override {}
    std::vector<VertexPtr> vertices() const override { return {}; }
    // The list is copied as it stands at the call, so a link added after the view was made is in
    // the next answer.
    std::vector<EdgePtr> edges() const override { return links; }
    std::vector<EdgePtr> links;

protected:
    const char* kindName() const override { return "LinkGroup"; }

private:
    Kit::Size _size;
};

// The view is made in SetUp over an empty group, and each test then adds links with link(). Tasks
// A to E and their vertices share the indices 0 to 4.
class LinkDrawing : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the list and the tasks below are made through it.
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        home = list("Home");
        for (const char* title : {"A", "B", "C", "D", "E"})
            tasks.push_back(task(home, title));
        ASSERT_TRUE(facade->commitChanges());
        for (TaskWrapper* t : tasks)
            vertices.push_back(std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(t->task()), nullptr));
        // C and D lie on a cycle of links.
        for (int onCycle : {2, 3})
            tasks[onCycle]->task()->taskRow()->setInt(TaskModelKeys::orderIndex(), -1);
        // Links run from x = 20 to 220, which leaves 20 points free at either side for arrowheads.
        group = std::make_shared<LinkGroup>(Kit::Size{240, 200});
        view = ZFoundation::adopt(new GraphGroupView(group, &parent));
    }
    void TearDown() override
    {
        // The view is let go while the facade and the model behind its links still exist.
        view = nullptr;
        FacadeTest::FacadeFixture::TearDown();
    }
    // A link from task `from` to task `to` along a level line at height y.
    std::shared_ptr<GraphLayoutEdge> link(int from, int to, double y, bool imaginary = false)
    {
        ZFoundation::ObjPtr<ZDatabase::Edge> edge;
        if (imaginary) {
            // An imaginary link is built directly, not through the facade, and gets no wrapper. So
            // wrappers counts real links only, and its indices can differ from those of
            // group->links.
            edge = ZFoundation::adopt(new ZDatabase::ImaginaryEdge());
            edge->initWithVertices(tasks[from]->task(), tasks[to]->task());
        } else {
            EdgeWrapper* wrapper = facade->createNewEdge(tasks[from], tasks[to]);
            wrappers.push_back(wrapper);
            edge = wrapper->edge();
        }
        // The shared vertices are passed on, not copies, so that a test can name a link's ends by
        // vertices[i].get().
        auto made = std::make_shared<GraphLayoutEdge>(std::make_shared<GraphEdgeLink>(edge.get()), vertices[from],
                                                      vertices[to]);
        auto path = std::make_shared<Kit::BezierPath>();
        // The path runs left to right and is 200 long: its middle is at x = 120 and its arrowhead
        // at x = 220.
        path->moveTo({20, y});
        path->lineTo({220, y});
        made->setPath(path);
        group->links.push_back(made);
        return made;
    }
    // At scale 1 a pixel has the same coordinates as the point in the group, so the tests sample
    // at the link's own x and y.
    QImage picture() { return Kit::renderView(view.get(), 1); }
    static QColor colour(const Kit::Color& named) { return named.qColor(); }

    ListWrapper* home = nullptr;
    std::vector<TaskWrapper*> tasks;
    std::vector<EdgeWrapper*> wrappers;
    std::vector<std::shared_ptr<GraphLayoutVertex>> vertices;
    StubParent parent;
    std::shared_ptr<LinkGroup> group;
    ZFoundation::ObjPtr<GraphGroupView> view;
};

TEST_F(LinkDrawing, TheFirstColourRuleThatAppliesWins)
{
    auto ab = link(0, 1, 20);              // A enables B
    // The links made here form no loop; the order index of -1 that SetUp gives C and D is what
    // counts as being on a cycle.
    auto cd = link(2, 3, 40);              // both ends on the cycle
    auto ca = link(2, 0, 60);              // one end on the cycle
    auto eb = link(4, 1, 80, true);        // imaginary, into B
    // Link ab was the first real one made, hence index 0.
    EdgeWrapper* abWrapper = wrappers[0];
    struct Case {
        const char* what;
        std::function<void()> state;
        const GraphLayoutGenericEdge* edge;
        // The second member is true in just one case below, the real link that ends at the
        // selected task. Leaving that task, or being imaginary, keeps it false.
        GenericGraphGroupView::EdgeLook look;
    };
    // Taken together the cases fix the order selected, semi-selected, highlighted, issue, normal:
    // each overlap sets up two states and expects the earlier one.
    const std::vector<Case> cases = {
        {"plain", [] {}, ab.get(), {Style::normal, false}},
        {"both ends on a cycle", [] {}, cd.get(), {Style::issue, false}},
        {"one end on a cycle", [] {}, ca.get(), {Style::normal, false}},
        {"hovered on a cycle", [&] { parent.hovered = cd.get(); }, cd.get(), {Style::highlighted, false}},
        {"selected and hovered",
         [&] {
             parent.edge = abWrapper;
             parent.hovered = ab.get();
         },
         ab.get(),
         {Style::selected, false}},
        {"selected and semi-selected",
         [&] {
             parent.edge = abWrapper;
             parent.semi = {ab.get()};
         },
         ab.get(),
         {Style::selected, false}},
        {"leaving the selected task",
         [&] {
             // The stub derives nothing from the selected task, so the semi-selected links have to
             // be filled in along with it.
             parent.task = tasks[0];
             parent.semi = {ab.get()};
         },
         ab.get(),
         {Style::semiselected, false}},
        {"ending at the selected task, and hovered",
         [&] {
             parent.task = tasks[1];
             parent.semi = {ab.get(), eb.get()};
             parent.hovered = ab.get();
         },
         ab.get(),
         {Style::semiselected, true}},
        {"imaginary, ending at the selected task",
         [&] {
             parent.task = tasks[1];
             parent.semi = {ab.get(), eb.get()};
         },
         eb.get(),
         {Style::semiselected, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Assigning over the object clears the state of the previous case but keeps its address,
        // which the view was given in SetUp.
        parent = StubParent();
        c.state();
        EXPECT_EQ(view->lookOf(*c.edge), c.look);
    }
}

TEST_F(LinkDrawing, DuringARelayoutOnlyKeptLinksBetweenArrivedCardsShow)
{
    auto kept = link(0, 1, 20);
    auto moving = link(2, 3, 40);
    auto fresh = link(4, 1, 60);
    kept->setReused(true);
    moving->setReused(true);
    // Everyone but D has arrived, so the link from C to D has one end missing although it is
    // marked as reused.
    parent.inPlace = {vertices[0].get(), vertices[1].get(), vertices[2].get(), vertices[4].get()};
    EXPECT_TRUE(view->drawsEdge(*fresh));
    view->setChangingLayout(true);
    EXPECT_TRUE(view->drawsEdge(*kept));
    EXPECT_FALSE(view->drawsEdge(*moving)); // D is still on its way
    EXPECT_FALSE(view->drawsEdge(*fresh));  // new in this layout
    QImage during = picture();
    EXPECT_TRUE(KitTest::pixelIs(during, 120, 20, colour(GraphViewConstants::edgeNormalColor()), 40))
        << KitTest::describePixel(during, 120, 20);
    EXPECT_EQ(during.pixelColor(120, 40).alpha(), 0);
    EXPECT_EQ(during.pixelColor(120, 60).alpha(), 0);
    // D is still not in place here, so the link to it showing again proves that arrival counts
    // only during the change.
    view->setChangingLayout(false);
    QImage after = picture();
    EXPECT_GT(after.pixelColor(120, 40).alpha(), 0);
    EXPECT_GT(after.pixelColor(120, 60).alpha(), 0);
}

TEST_F(LinkDrawing, DashesFadeAndArrows)
{
    // The loop below samples this link every 7 points. Against a dash pattern 6 long, each step
    // lands one place further on, so gaps could not slip between the samples.
    auto plain = link(0, 1, 20);
    auto imaginary = link(4, 1, 60, true);
    // Both ends are on the cycle, yet the semi-selected colour is expected, since that rule comes
    // before the issue one.
    auto into = link(2, 3, 100);
    parent.task = tasks[3];
    parent.semi = {into.get()};
    QImage image = picture();

    // A solid line with its arrowhead at the end.
    for (int x = 30; x < 210; x += 7)
        ASSERT_GT(image.pixelColor(x, 20).alpha(), 200) << x;
    // Two points before the end and three above the line.
    EXPECT_GT(image.pixelColor(218, 17).alpha(), 0); // a wing of the arrow
    // Dashes of 4 with gaps of 2.
    int gaps = 0;
    // Of the 180 columns, 2 in every 6 fall in a gap, which makes 60. The tolerance of 8 allows
    // for half-covered pixels at the dash ends.
    for (int x = 30; x < 210; ++x)
        gaps += image.pixelColor(x, 60).alpha() < 60;
    EXPECT_NEAR(gaps, 180 / 3, 8);
    // The link into the selected task starts in the plain colour and is the
    // selection's colour past its first 30 points.
    const QColor normal = colour(GraphViewConstants::edgeNormalColor());
    const QColor semi = colour(GraphViewConstants::edgeSemiselectedColor());
    EXPECT_TRUE(KitTest::pixelIs(image, 22, 100, normal, 40)) << KitTest::describePixel(image, 22, 100);
    EXPECT_TRUE(KitTest::pixelIs(image, 120, 100, semi, 40)) << KitTest::describePixel(image, 120, 100);
    // This is 15 points into the link, halfway through the fade, so the colour must have left the
    // plain one already; a sudden switch at 30 points would fail here.
    EXPECT_FALSE(KitTest::pixelIs(image, 35, 100, normal, 20)) << KitTest::describePixel(image, 35, 100);
}

TEST_F(LinkDrawing, AnInvertedLinkShrinksToItsMiddleAndComesBack)
{
    // The virtual loop is in place before the animation starts, so its duration can be run through
    // without waiting.
    QuilloryTest::VirtualMainLoop time;
    auto inverted = link(0, 1, 50);
    std::shared_ptr<GraphLayoutGenericEdge> finished;
    view->invertEdge(inverted, [&](const std::shared_ptr<GraphLayoutGenericEdge>& edge) { finished = edge; });
    EXPECT_EQ(view->edgeToInvert(), inverted.get());
    // The style changes at once, before any time has run.
    EXPECT_EQ(view->lookOf(*inverted).style, Style::inverting);

    // Progress is set by hand to the halfway point, where the link is shortest, so the picture
    // does not depend on the animation's steps.
    view->setInvertingSelectedEdgeProgress(0.5);
    QImage middle = picture();
    // Only the middle fifth (100 to 140) is left, in the selection's orange.
    EXPECT_EQ(middle.pixelColor(60, 50).alpha(), 0);
    EXPECT_EQ(middle.pixelColor(180, 50).alpha(), 0);
    EXPECT_TRUE(KitTest::pixelIs(middle, 120, 50, colour(GraphViewConstants::edgeSelectedColor()), 40))
        << KitTest::describePixel(middle, 120, 50);

    // The extra 0.1 carries the clock past the end, so that the callback has run.
    time.run(GenericGraphGroupView::inversionDuration + 0.1);
    EXPECT_EQ(finished, inverted);
    EXPECT_EQ(view->edgeToInvert(), nullptr);
    EXPECT_EQ(view->invertingSelectedEdgeProgress(), 0);
    // The parent never had a selected link, so with the inversion over no other rule applies.
    EXPECT_EQ(view->lookOf(*inverted).style, Style::normal);
}

} // namespace
