// Pictures of the link lanes beside real rows, light and dark: nested,
// crossing and upward links, a dashed imaginary one, the selected link with
// its invert button and a hovered link. Saved as
// build/pictures/list-link-lanes-<light|dark>.png; the test checks the
// selected and hovered colours at the links' middles.
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksView.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/Button/ZXButton.h"
#include "Layout/BezierPathExtensions.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/AppearanceSupport.h"
#include "support/LinkLanesSupport.h"
#include "support/ListTabSupport.h"
#include "support/PixelSupport.h"
#include "support/SampleGraph.h"

#include <gtest/gtest.h>

namespace {

// ListTabFixture is already a test fixture, so only the parameter interface is mixed in;
// TestWithParam would bring a second Test base.
class LinkLanesPicture : public ListTabTest::ListTabFixture, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(LinkLanesPicture, NestedCrossingUpwardSelectedAndHovered)
{
    // Set before the tab is shown and kept until the end of the test, so that the drawing and the
    // expected colours below belong to the same appearance.
    KitTest::DesktopAppearance desktop(GetParam());
    std::map<std::string, TaskWrapper*> tasks = SampleGraph::makeSampleGraph(facade.get(), home);
    show(ZFoundation::adopt(new ListContainerNode(home)).get());
    TaskLinksView* lanes = controller->connectionsViewController()->connectionsView();
    using LinkLanesTest::makeLink;
    // Rows are chosen by hand to get each shape: 2-3 lies inside 1-4, 5-7 crosses 6-8, and the
    // upward 11-10 lies inside 13-9.
    ConnectionLayoutRef outer = makeLink(1, 4), inner = makeLink(2, 3);
    ConnectionLayoutRef crossA = makeLink(5, 7), crossB = makeLink(6, 8);
    ConnectionLayoutRef upShort = makeLink(11, 10), upLong = makeLink(13, 9);
    ConnectionLayoutRef dashed = LinkLanesTest::makeImaginaryLink(14, 16, tasks.at("Water the plants"),
                                                                  tasks.at("Call the plumber about the leaking tap"),
                                                                  facade.get());
    TaskLinksModel* model = lanes->model();
    // Replaces the links of the sample graph. Levels are assigned before the paths are updated,
    // because a path runs in the lane its level gives it.
    model->setConnections({outer, inner, crossA, crossB, upShort, upLong, dashed});
    model->assignLevels(model->connections());
    model->updatePaths();
    lanes->setSelectedConnection(crossB);
    // The invert button needs both a selected link and the focus, which the assertion below
    // confirms before the picture is taken.
    window->makeFirstResponder(lanes);
    lanes->setHighlightedConnection(inner);
    ASSERT_EQ(lanes->invertButton()->superview(), lanes);
    window->layoutIfNeeded();

    // Rendered at two pixels per point, which is why the helper below doubles its coordinates.
    QImage image = Kit::renderView(controller->view(), 2);
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/list-link-lanes-") + KitTest::appearanceName(GetParam())));
    // Takes a fraction of the path's length, converts that point from the lanes to the tab's view
    // and then to image pixels. In a view 600 high, a point at y 550 lands on pixel row (600 -
    // 550) x 2 = 100.
    auto at = [&](const ConnectionLayoutRef& link, double position) {
        Kit::Point p = controller->view()->convertPointFromView(zx_pointAtPosition(*link->path(), position), lanes);
        // The tab's view is not flipped: rows go down from its top.
        return QPoint(int(p.x * 2), int((controller->view()->bounds().height() - p.y) * 2));
    };
    QColor orange = GraphViewConstants::invertButtonColor().qColor();
    QColor hover = GraphViewConstants::edgeHighlightedColor().qColor();
    // The selected link is sampled at 0.3 because the invert button covers its middle and has the
    // same orange; at 0.5 the test could pass on the button alone.
    QPoint selected = at(crossB, 0.3), hovered = at(inner, 0.5);
    EXPECT_TRUE(KitTest::pixelIs(image, selected.x(), selected.y(), orange, 40))
        << KitTest::describePixel(image, selected.x(), selected.y());
    EXPECT_TRUE(KitTest::pixelIs(image, hovered.x(), hovered.y(), hover, 40))
        << KitTest::describePixel(image, hovered.x(), hovered.y());
}

// Runs the test once for each appearance, with the appearance in the test's name, so each run
// saves its own picture.
INSTANTIATE_TEST_SUITE_P(LightAndDark, LinkLanesPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
