// A real graph on the canvas, in light and dark: a chain, a fan, a diamond
// and unlinked tasks, laid out and drawn with their links, into
// build/pictures/graph-canvas-<light|dark>.png, to look at.
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/GraphCanvasSupport.h"
#include "support/KitTestSupport.h"
#include "support/PixelSupport.h"
#include "support/SampleGraph.h"

#include <gtest/gtest.h>

namespace {

// Lays out the sample graph on a scrolled canvas, renders it and looks for the links in the
// pixels. The layout arrives through the main loop, so the test waits for the first one to be
// applied before it counts vertices and edges or draws. The desktop appearance is in force from
// before the views are made until the test is over.
class GraphCanvasPicture : public FacadeTest::FacadeFixture, public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        desktop = std::make_unique<KitTest::DesktopAppearance>(GetParam());
    }
    void TearDown() override
    {
        desktop.reset();
        FacadeTest::FacadeFixture::TearDown();
    }
    std::unique_ptr<KitTest::DesktopAppearance> desktop;
};

TEST_P(GraphCanvasPicture, ChainFanDiamondAndUnlinkedTasks)
{
    ListWrapper* home = list("Home");
    auto tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    // Despite its name this is a plain background view that gives the picture an opaque ground; no
    // window is shown.
    auto window = ZFoundation::adopt(new BackgroundView({0, 0, 1100, 1500}));
    window->setFillColor(TaskListViewConstants::backgroundColor().withAlphaComponent(1));
    GraphCanvasTest::ScrolledCanvas shown({1100, 1500});
    window->addSubview(shown.scroll.get());
    GraphCanvasTest::CardMakingDelegate delegate;
    // The delegate supplies the cards and is a local, declared after the canvas and so destroyed
    // before it.
    shown.canvas->setDelegate(&delegate);
    auto node = ZFoundation::adopt(new ListContainerNode(home));
    shown.canvas->setSource(node.get());
    ASSERT_TRUE(Platform::RunLoop::main()->runUntil([&] { return shown.canvas->applied >= 1; }, 20));
    // Puts the views in place for the applied layout before anything is drawn.
    shown.canvas->layoutSubtreeIfNeeded();

    EXPECT_EQ(shown.canvas->graphLayout()->allVertices().size(), tasks.size());
    // Three links of the chain, four of the fan and four of the diamond; the unlinked tasks add
    // none.
    EXPECT_EQ(shown.canvas->graphLayout()->allEdges().size(), 3u + 4u + 4u);
    QImage image = Kit::renderView(window.get(), 1);
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/graph-canvas-") + KitTest::appearanceName(GetParam())));

    // Every link is drawn: the middle of its path has the link colour.
    const QColor linkColour = GraphViewConstants::edgeNormalColor().qColor();
    for (const auto& edge : shown.canvas->graphLayout()->allEdges()) {
        // An edge's box is relative to its group, so the group's origin is added: a box at (10, 5)
        // in a group at (300, 40) is searched from (310, 45). At scale 1 a point of the canvas is
        // a pixel of the image.
        const Kit::Rect box = edge->boundingRect().offsetBy(edge->group()->origin().x, edge->group()->origin().y);
        bool found = false;
        // Scans the box until one pixel comes within 24 of the link colour; both loops end at the
        // first hit.
        for (int y = int(box.minY()); y <= int(box.maxY()) && !found; ++y)
            for (int x = int(box.minX()); x <= int(box.maxX()) && !found; ++x)
                found = KitTest::pixelIs(image, x, y, linkColour, 24);
        EXPECT_TRUE(found) << box.minX() << "," << box.minY();
    }
    // The node and the delegate are destroyed before the canvas, so the source is let go while
    // both still exist.
    shown.canvas->setSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Appearances, GraphCanvasPicture,
                         ::testing::Values(Kit::Appearance::Light, Kit::Appearance::Dark),
                         [](const ::testing::TestParamInfo<Kit::Appearance>& info) {
                             return std::string(KitTest::appearanceName(info.param));
                         });

} // namespace
