// Link drags on the graph tab over a real model: pressed and moved on a
// card's knob with real pointer events, carried by the drag driver over
// another card and dropped. The drop queues one link command; a drop on the
// task itself or on a task already linked to it makes nothing; the
// selected card keeps its look through the drag, and the card under the
// drag shows the link-target look. Pictures of the tab during the drag (the
// line from the knob) into build/pictures/graph-link-drag-<light|dark>.png.
#include "Actions/ActionSupport.h"
#include "Components/GraphView/GraphVertexView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Components/TaskLinkingUI/OverlayLinkingArea.h"
#include "Platform/Kit/ClipView.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Platform/Kit/Dragging.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/EditorTestSupport.h"
#include "support/GraphTabSupport.h"
#include "support/LinkDragSupport.h"
#include "support/PixelSupport.h"
#include "support/SampleGraph.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class CardLinkDrag : public GraphTabTest::GraphTabFixture {
protected:
    void SetUp() override
    {
        GraphTabFixture::SetUp();
        tasks = showSampleGraph();
        ASSERT_FALSE(tasks.empty());
    }
    void TearDown() override
    {
        Kit::DraggingSession::setDriverForTesting(nullptr);
        GraphTabFixture::TearDown();
    }
    GraphVertexViewController* cardController(const char* title)
    {
        return dynamic_cast<GraphVertexViewController*>(cardOf(tasks.at(title))->viewController());
    }
    // What the drag met over the target card.
    struct Drop {
        bool accepted = false;
        GenericGraphVertexView::State targetLook = GenericGraphVertexView::State::normal;
        GenericGraphVertexView::State selectedLook = GenericGraphVertexView::State::normal;
        bool lineShown = false;
    };
    // Presses the knob of `from`, moves it as a user starts a drag; the
    // driver moves over the middle of `onto`'s card and drops there.
    Drop dragLink(const char* from, const char* onto, const std::function<void()>& during = {})
    {
        Drop seen;
        GenericGraphVertexView* target = cardOf(tasks.at(onto));
        const Kit::Point middle = target->convertPointToView(
            {target->bounds().midX() - 40, target->bounds().midY()}, nullptr);
        Kit::DraggingSession::setDriverForTesting([&, target, middle](QDrag* drag) {
            const QPoint at = KitTest::qtPoint(window.get(), middle);
            QDragEnterEvent enter(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &enter);
            QDragMoveEvent move(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &move);
            seen.targetLook = target->state();
            if (selected)
                seen.selectedLook = cardOf(selected)->state();
            seen.lineShown = LinkingDragController::shared().draggingWindow() != nullptr;
            if (during)
                during();
            QDropEvent drop(at, Qt::LinkAction, drag->mimeData(), Qt::LeftButton, {});
            QCoreApplication::sendEvent(window->host(), &drop);
            seen.accepted = drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
            return seen.accepted ? Kit::DragOperation::Private : Kit::DragOperation::None;
        });
        LinkerOutletView* knob = cardController(from)->linkerOutlet();
        const QPoint start = KitTest::qtCenter(knob);
        QWindow* host = KitTest::qtWindow(window.get());
        QTest::mousePress(host, Qt::LeftButton, {}, start);
        QTest::mouseMove(host, start + QPoint(6, 6));
        QTest::qWait(50);
        KitTest::settle();
        QTest::mouseRelease(host, Qt::LeftButton, {}, start + QPoint(6, 6));
        Kit::DraggingSession::setDriverForTesting(nullptr);
        return seen;
    }
    int newEdges(const ActionTest::RecordingAnalytics& analytics) const
    {
        return int(std::count_if(analytics.events.begin(), analytics.events.end(),
                                 [](const std::string& e) { return e.find("New Edge") != std::string::npos; }));
    }

    std::map<std::string, TaskWrapper*> tasks;
    TaskWrapper* selected = nullptr;
};

} // namespace

TEST_F(CardLinkDrag, EveryCardHasAKnobForItsTaskRightOfItsPlusButtonAndShowsItsBoxToAssistiveTechnology)
{
    for (const char* title : {"Pick a paint colour", "Book the venue", "Hire a band"}) {
        GraphVertexViewController* card = cardController(title);
        LinkerOutletView* knob = card->linkerOutlet();
        ASSERT_NE(knob, nullptr);
        EXPECT_EQ(knob->superview(), card->view());
        EXPECT_EQ(knob->taskID(), tasks.at(title)->objectID());
        // Inside the box, right of the plus button, level with it.
        const Kit::Rect box = card->cardView()->contentInset().inset(card->cardView()->bounds(), true);
        EXPECT_LT(knob->frame().maxX(), box.maxX() - 4) << title;
        EXPECT_GT(knob->frame().minX(), card->buttonAdd()->frame().maxX()) << title;
        EXPECT_NEAR(knob->frame().midY(), card->buttonAdd()->frame().midY(), 0.5) << title;
        EXPECT_EQ(card->cardView()->accessibilityFrameInView(), box) << "assistive technology sees the box";
        EXPECT_EQ(knob->accessibilityRole(), Kit::AccessibilityRole::Button);
        EXPECT_NEAR(card->sourceRect().midX(), knob->frame().midX(), 1e-9);
        EXPECT_NEAR(card->sourceRect().midY(), knob->frame().midY(), 1e-9);
        // A press on the knob reaches the knob, not the canvas.
        EXPECT_EQ(window->contentView()->hitTest(knob->convertPointToView({5, 5}, nullptr)), knob);
    }
}

TEST_F(CardLinkDrag, ALinkDroppedOnACardQueuesOneLinkAndTheLooksComeBack)
{
    ActionTest::RecordingAnalytics analytics;
    TaskWrapper* plumber = tasks.at("Paint the fence");
    TaskWrapper* band = tasks.at("Hire a band");
    selected = tasks.at("Sand the fence");
    canvas()->setSelectedObject(selected);
    ASSERT_NE(cardOf(plumber), nullptr);

    Drop seen = dragLink("Hire a band", "Paint the fence");
    EXPECT_TRUE(seen.accepted);
    EXPECT_TRUE(seen.lineShown);
    EXPECT_EQ(seen.targetLook, GenericGraphVertexView::State::linkingTarget);
    EXPECT_EQ(seen.selectedLook, GenericGraphVertexView::State::selected) << "the selection shows through the drag";
    EXPECT_EQ(newEdges(analytics), 1);
    EXPECT_EQ(ActionSupport::enabledTasks(band), std::vector<TaskWrapper*>{plumber});
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
    EXPECT_FALSE(LinkDragStatus::hasDraggingSession());
    EXPECT_EQ(cardOf(selected)->state(), GenericGraphVertexView::State::selected);
}

TEST_F(CardLinkDrag, NoLinkOntoTheTaskItselfOrOneAlreadyLinkedToIt)
{
    ActionTest::RecordingAnalytics analytics;
    struct Case {
        const char* from;
        const char* onto;
    };
    // Onto its own card; onto the task it depends from (linked already).
    for (const Case& c : {Case{"Hire a band", "Hire a band"}, Case{"Paint the fence", "Sand the fence"}}) {
        SCOPED_TRACE(std::string(c.from) + " onto " + c.onto);
        Drop seen = dragLink(c.from, c.onto);
        EXPECT_FALSE(seen.accepted);
        EXPECT_EQ(seen.targetLook, GenericGraphVertexView::State::normal);
        EXPECT_EQ(cardOf(tasks.at(c.onto))->state(), GenericGraphVertexView::State::normal);
    }
    EXPECT_EQ(newEdges(analytics), 0);
    EXPECT_TRUE(ActionSupport::enabledTasks(tasks.at("Paint the fence")).empty());
    EXPECT_TRUE(ActionSupport::enabledTasks(tasks.at("Hire a band")).empty());
}

TEST_F(CardLinkDrag, WhileTheDraggedCardIsScrolledAwayTheOverlayShowsItAtThatEdge)
{
    Kit::ClipView* clip = controller->scrollView()->contentView();
    ASSERT_GT(canvas()->frame().height(), clip->bounds().height() + 200) << "the graph must be taller than the view";
    LinkingDragController& drag = LinkingDragController::shared();
    // Where the overlay is at each scroll position: none, or its edge.
    std::vector<std::string> seen;
    auto note = [&] {
        window->layoutIfNeeded();
        std::vector<LinkingArea*> areas = drag.areas();
        if (areas.size() == 2 && areas[1] == &drag.overlayArea())
            seen.push_back(drag.overlayArea().position() == OverlayPosition::top ? "top" : "bottom");
        else
            seen.push_back(areas.size() == 1 && areas[0] == controller.get() ? "none" : "?");
    };
    GenericGraphVertexView* source = cardOf(tasks.at("Pick a paint colour"));
    dragLink("Pick a paint colour", "Hire a band", [&] {
        note();
        // The card's top under the top 60 points only: out of sight.
        const Kit::Rect card = source->frame();
        clip->scrollToPoint({clip->bounds().minX(), card.maxY() - 59});
        note();
        // The line lies above the copy it starts from.
        const auto& layers = window->floatingLayers();
        const auto line = std::find(layers.begin(), layers.end(), drag.draggingWindow());
        const auto copy = std::find(layers.begin(), layers.end(), drag.overlayArea().overlayLinkingSource().panel());
        EXPECT_TRUE(line != layers.end() && copy != layers.end() && copy < line);
        clip->scrollToPoint({clip->bounds().minX(), 0});
        note();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"none", "top", "none"}));
    EXPECT_TRUE(drag.areas().empty()) << "the drag's end empties the stack";
}

TEST_F(CardLinkDrag, ShowingTheGraphTabDuringADragFromElsewhereMakesItTheArea)
{
    // A drag begun from a knob of another view, with an area of its own.
    auto other = ZFoundation::adopt(new Kit::View({0, 0, 40, 40}));
    auto knob = ZFoundation::adopt(new LinkerOutletView({10, 10, 10, 10}));
    other->addSubview(knob.get());
    window->contentView()->addSubview(other.get());
    std::vector<std::string> log;
    LinkDragTest::TestArea list{"list", other.get(), knob.get(), &log};
    list.database = facade.get();
    std::vector<LinkingArea*> during;
    Kit::DraggingSession::setDriverForTesting([&](QDrag*) {
        controller->viewDidAppear();
        during = LinkingDragController::shared().areas();
        return Kit::DragOperation::None;
    });
    auto event = Kit::Event::mouseEvent(Kit::EventType::LeftMouseDragged, knob->convertPointToView({5, 5}, nullptr), 0,
                                        0, window.get(), 1, 1);
    ASSERT_TRUE(LinkingDragController::shared().startLinkingDrag(tasks.at("Hire a band")->objectID(), &list,
                                                                 knob.get(), event));
    QTest::qWait(50);
    EXPECT_EQ(during, std::vector<LinkingArea*>{controller.get()});
    EXPECT_EQ(controller->linkingSource(),
              static_cast<LinkingSource*>(cardController("Hire a band"))) << "the card of the dragged task";
    other->removeFromSuperview();
}

TEST_F(CardLinkDrag, AKnobOutsideTheGraphStartsNoDragHere)
{
    auto stray = ZFoundation::adopt(new LinkerOutletView({0, 0, 10, 10}));
    stray->setTaskID(tasks.at("Hire a band")->objectID());
    controller->linkOutletWantsToInitiateLinking(stray.get());
    EXPECT_FALSE(LinkingDragController::shared().hasDraggingSession());
    EXPECT_FALSE(Kit::DraggingSession::isRunning());
}

class CardLinkDragPicture : public CardLinkDrag, public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(CardLinkDragPicture, TheLineFromTheKnobToTheTargetCard)
{
    KitTest::DesktopAppearance desktop(GetParam());
    window->contentView()->setNeedsDisplay();
    QImage image;
    Drop seen = dragLink("Book the venue", "Draft the report", [&] {
        // The drag's moves reach the line through the drag events; a last
        // one at the target makes sure the line ends there.
        KitTest::settle();
        image = window->host()->grab().toImage();
    });
    EXPECT_TRUE(seen.accepted);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/graph-link-drag-") +
                                                KitTest::appearanceName(GetParam())));
    // The target card shows the link colour on its outline.
    GenericGraphVertexView* target = cardOf(tasks.at("Draft the report"));
    EXPECT_EQ(target->state(), GenericGraphVertexView::State::normal) << "back after the drop";
    window->contentView()->layoutSubtreeIfNeeded();
    KitTest::settle();
    EXPECT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/graph-link-dropped-") + KitTest::appearanceName(GetParam())));
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, CardLinkDragPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
