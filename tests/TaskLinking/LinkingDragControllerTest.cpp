// The link drag: the window's frame and direction, the curve, the stack of
// areas (replacing, the overlay shown top then bottom, hidden), and a drag
// run through the dragging session: begin then end posted, every other knob
// hidden meanwhile, the window following the pointer and gone at the end.
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Components/TaskLinkingUI/OverlayLinkingArea.h"
#include "Platform/Kit/WindowHost.h"
#include "support/KitTestSupport.h"
#include "support/LinkDragSupport.h"
#include "support/VirtualTimeSupport.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using Kit::Point;
using Kit::Rect;
using LinkDragTest::TestArea;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Exercises dragging a link out of a task's knob: first the pure geometry of the drag window and
// its curve, then the shared controller, in a scene with one window, a graph view and two knobs.
// The areas note their activation in the scene's log, which gives the tests the order of events.
// For a whole drag, a driver function takes the place of the real drag loop and sends Qt enter and
// move events to the window's host. The controller is shared between tests, so a scene must empty
// it and remove the driver on its way out.
struct DragScene {
    QuilloryTest::VirtualMainLoop time;
    ObjPtr<Kit::Window> window = KitTest::shownWindow({100, 100, 500, 400});
    ObjPtr<Kit::View> graph = adopt(new Kit::View({0, 0, 500, 400}));
    ObjPtr<LinkerOutletView> knob = adopt(new LinkerOutletView({100, 300, 10, 10}));
    ObjPtr<LinkerOutletView> other = adopt(new LinkerOutletView({300, 100, 10, 10}));
    std::vector<std::string> log;
    TestArea area{"graph", graph.get(), knob.get(), &log};
    LinkingDragController& controller = LinkingDragController::shared();

    DragScene()
    {
        window->contentView()->addSubview(graph.get());
        graph->addSubview(knob.get());
        graph->addSubview(other.get());
        knob->setTaskID(1);
        other->setTaskID(2);
    }
    ~DragScene()
    {
        // The area is a member of this scene, so the controller has to let go of it here, while it
        // still exists. The driver captures a test's locals and must not be left for a later test.
        controller.setAreas({});
        Kit::DraggingSession::setDriverForTesting(nullptr);
    }
    QPoint local(Point windowPoint) const { return KitTest::qtPoint(window.get(), windowPoint); }
    Kit::Event dragEvent() const
    {
        // The press is at the knob's right edge, x 110, not at its centre, x 105. The window
        // frames checked later therefore prove that the drag starts from the centre and not from
        // the press.
        return Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, {110, 305}, 0, 0, window.get(), 1, 1);
    }
};

} // namespace

TEST(LinkDragWindow, FrameAndDirectionFromTheSourceAndThePointer)
{
    struct Case {
        Point pointer;
        Rect frame;
        LinkDirection direction;
    };
    const Point c{100, 100};
    // The frame is the box spanned by source and pointer, widened by 5 on each side: from 100,100
    // to 40,50 that gives 35,45 and a size of 60 + 10 by 50 + 10. An equal x counts as right and
    // an equal y as bottom; the last two rows lie half a point past each tie.
    const Case cases[] = {
        {{100, 100}, {95, 95, 10, 10}, LinkDirection::bottomRight}, // at the source: the smallest window
        {{40, 50}, {35, 45, 70, 60}, LinkDirection::topLeft},
        {{160, 50}, {95, 45, 70, 60}, LinkDirection::topRight},
        {{40, 150}, {35, 95, 70, 60}, LinkDirection::bottomLeft},
        {{160, 150}, {95, 95, 70, 60}, LinkDirection::bottomRight},
        {{99.5, 100}, {94.5, 95, 10.5, 10}, LinkDirection::bottomLeft}, // just across the x
        {{100, 99.5}, {95, 94.5, 10, 10.5}, LinkDirection::topRight},   // just across the y
    };
    for (const Case& k : cases) {
        LinkingDragController::WindowFrame f = LinkingDragController::draggingWindowFrame(c, k.pointer);
        EXPECT_EQ(f.frame, k.frame) << k.pointer.x << "," << k.pointer.y;
        EXPECT_EQ(f.direction, k.direction) << k.pointer.x << "," << k.pointer.y;
    }
}

TEST(LinkDragWindow, TheCurveLeavesBothEndsLevel)
{
    const Rect rect{0, 0, 110, 60};
    // Both ends lie 5 inside the view and both control points at half its width, x 55. Each
    // control point shares the y of its own end, which makes the curve horizontal there.
    LinkWormRenderer::Curve rising = LinkWormRenderer::curve(LinkDirection::bottomRight, rect);
    EXPECT_EQ(rising.start, (Point{5, 5}));
    EXPECT_EQ(rising.end, (Point{105, 55}));
    EXPECT_EQ(rising.control1, (Point{55, 5})); // at the start's height, not on the view's edge
    EXPECT_EQ(rising.control2, (Point{55, 55}));
    LinkWormRenderer::Curve falling = LinkWormRenderer::curve(LinkDirection::topRight, rect);
    EXPECT_EQ(falling.start, (Point{5, 55}));
    EXPECT_EQ(falling.control1, (Point{55, 55}));
    EXPECT_EQ(falling.control2, (Point{55, 5}));
    EXPECT_EQ(falling.end, (Point{105, 5}));
}

TEST(LinkingDragController, TheStackOfAreas)
{
    DragScene scene;
    auto list = adopt(new Kit::View({0, 0, 500, 400}));
    TestArea listArea{"list", list.get(), scene.knob.get(), &scene.log};
    // The final false makes this an area that a push leaves in place. Both local areas are
    // destroyed before the scene, so the controller must have dropped them by then; the later
    // setAreas call with the graph's area alone sees to that.
    TestArea search{"search", scene.graph.get(), scene.knob.get(), &scene.log, false};
    LinkingDragController& c = scene.controller;

    c.setAreas({&scene.area});
    c.pushArea(&listArea); // replaceable: the list takes the drag over
    EXPECT_EQ(c.areas(), std::vector<LinkingArea*>{&listArea});
    EXPECT_EQ(scene.log, (std::vector<std::string>{"activate graph", "deactivate graph", "activate list"}));

    scene.log.clear();
    c.setAreas({&search});
    c.pushArea(&scene.area); // the search results keep their drag
    EXPECT_EQ(c.areas(), std::vector<LinkingArea*>{&search});

    // The overlay: pushed once over the area, moved from the top to the bottom edge, then hidden.
    c.setAreas({&scene.area});
    c.showOverlayArea(OverlayPosition::top);
    OverlayLinkingArea& overlay = c.overlayArea();
    ASSERT_EQ(c.areas(), (std::vector<LinkingArea*>{&scene.area, &overlay}));
    Kit::FloatingLayer* panel = overlay.overlayLinkingSource().panel();
    ASSERT_TRUE(panel->isVisible());
    // The graph view is 500 by 400, so a panel on its top edge ends at y 400 and is centred on x
    // 250. Moving it to the bottom edge may change nothing but its y, to 0.
    Rect top = panel->frame();
    EXPECT_EQ(top.maxY(), 400);
    EXPECT_EQ(top.midX(), 250);
    c.showOverlayArea(OverlayPosition::bottom);
    EXPECT_EQ(c.areas().size(), 2u);
    EXPECT_EQ(panel->frame(), (Rect{top.minX(), 0, top.width(), top.height()}));
    EXPECT_EQ(overlay.linkingAreaView(), scene.graph.get());
    c.hideOverlayArea();
    EXPECT_EQ(c.areas(), std::vector<LinkingArea*>{&scene.area});
    EXPECT_FALSE(panel->isVisible());
    c.hideOverlayArea(); // no overlay: nothing
    EXPECT_EQ(c.areas(), std::vector<LinkingArea*>{&scene.area});
}

TEST(LinkingDragController, ADragPostsBeginThenEndAndHidesTheOtherKnobsMeanwhile)
{
    DragScene scene;
    std::vector<std::string> posted;
    Platform::NotificationObservation begin, end;
    // The null object accepts the notice from any sender, so one posted by something other than
    // the controller shows up in the list instead of being missed.
    begin.observe(LinkOutletWillBeginTrackingNotification, nullptr, [&](const std::string&, const void* object) {
        posted.push_back(object == &scene.controller ? "begin" : "begin from elsewhere");
    });
    end.observe(LinkOutletDidEndTrackingNotification, nullptr, [&](const std::string&, const void* object) {
        posted.push_back(object == &scene.controller ? "end" : "end from elsewhere");
    });
    std::vector<LinkerOutletViewState> otherStates;
    std::vector<Rect> windowFrames;
    std::string carried;
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        carried = drag->mimeData()->formats().join(",").toStdString();
        // The states are read in the middle of the drag, the other knob first, and compared in
        // that order afterwards.
        otherStates.push_back(scene.other->state());
        otherStates.push_back(scene.knob->state());
        EXPECT_TRUE(scene.controller.draggingWindow() && scene.controller.draggingWindow()->isVisible());
        QWidget* host = scene.window->host();
        QDragEnterEvent enter(scene.local({300, 200}), Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(host, &enter);
        windowFrames.push_back(scene.controller.draggingWindow()->frame());
        QDragMoveEvent move(scene.local({50, 380}), Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(host, &move);
        windowFrames.push_back(scene.controller.draggingWindow()->frame());
        EXPECT_EQ(scene.controller.draggingWindowContentView()->direction(), LinkDirection::bottomLeft);
        return Kit::DragOperation::None;
    });
    ASSERT_TRUE(scene.controller.startLinkingDrag(1, &scene.area, scene.knob.get(), scene.dragEvent()));
    EXPECT_TRUE(scene.controller.hasDraggingSession());
    EXPECT_EQ(scene.controller.sourceTaskID(), 1);
    // The session still exists when startLinkingDrag returns; running the virtual loop brings it
    // to its end, although the driver reported no accepted drop.
    scene.time.run(0.1);

    EXPECT_EQ(posted, (std::vector<std::string>{"begin", "end"}));
    EXPECT_EQ(carried, ""); // no database to find the task in: the drag carries no link
    EXPECT_EQ(otherStates, (std::vector<LinkerOutletViewState>{LinkerOutletViewState::target,
                                                               LinkerOutletViewState::normal}));
    // The source is the knob's centre (105, 305): a pointer at (300, 200), then at (50, 380).
    ASSERT_EQ(windowFrames.size(), 2u);
    // From 105,305 to 300,200 the box is 195 by 105, and 5 more on each side gives 100,195 and 205
    // by 115. The second box, 55 by 75, becomes 65 by 85 in the same way.
    EXPECT_EQ(windowFrames[0], (Rect{100, 195, 205, 115}));
    EXPECT_EQ(windowFrames[1], (Rect{45, 300, 65, 85}));
    EXPECT_EQ(scene.other->state(), LinkerOutletViewState::normal);
    EXPECT_FALSE(scene.controller.hasDraggingSession());
    EXPECT_FALSE(scene.controller.draggingWindow());
    EXPECT_TRUE(scene.controller.areas().empty());
    EXPECT_EQ(scene.controller.sourceTaskID(), 1); // kept after the drag
}
