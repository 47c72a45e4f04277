// The graph canvas's Space-key pan machine as a table of states and events,
// when Space is left alone (text edited, another window key, focus and
// pointer elsewhere), a real Space held over the canvas that scrolls it with
// the content following the pointer; a card dragged as its task (its types,
// its look while dragged and after); Return, Escape and the arrows; and
// drops carrying our types from another process, refused. Pictures of a
// card while it is dragged into build/pictures/graph-card-drag-<light|dark>.png.
#include "Actions/ActionSupport.h"
#include "Components/GraphView/GraphVertexView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Cursor.h"
#include "Platform/Kit/Dragging.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/ViewPainter.h"
#include "support/ActionTestSupport.h"
#include "support/AppearanceSupport.h"
#include "support/PixelSupport.h"
#include "support/GraphCanvasSupport.h"
#include "support/GraphTabSupport.h"
#include "support/SampleGraph.h"

#include <QDrag>
#include <QKeyEvent>
#include <QDropEvent>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {

using Pan = GraphView::PanScrollState;

// Exercises the graph canvas's input on a sample graph shown in its tab: panning with Space,
// dragging cards, keys, and drops from outside. Some tests hand Kit events straight to the pan
// machine to check its answer and next state, while others send Qt events through the window so
// that hit testing, cursors and scrolling take part. Space is taken only in the key window, with
// the canvas focused or under the pointer, so tests arrange focus and pointer first. The pan state
// and the drag driver outlast a single step and have to be put back.
class CanvasInput : public GraphTabTest::GraphTabFixture {
protected:
    void SetUp() override
    {
        GraphTabFixture::SetUp();
        tasks = showSampleGraph();
        ASSERT_FALSE(tasks.empty());
        // Observed after the graph is shown. Tests compare the count before and after a step, so
        // its absolute value does not matter.
        changes.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                        [this](const std::string&, const void*) { ++disablerChanges; });
    }
    void TearDown() override
    {
        // The driver is set for all sessions, and the tests' lambdas capture their locals by
        // reference. Left in place, it would be called by a later drag after those locals are
        // gone.
        Kit::DraggingSession::setDriverForTesting(nullptr);
        // The observer captures this fixture, so it ends before the window and canvas are taken
        // down.
        changes.reset();
        GraphTabFixture::TearDown();
    }

    // The text follows the key code: Space types a blank and anything else an "a", so
    // KeyCode::Unknown serves as an ordinary letter.
    Kit::Event key(Kit::EventType type, bool repeat = false, uint16_t code = Kit::KeyCode::Space)
    {
        return Kit::Event::keyEvent(type, code, code == Kit::KeyCode::Space ? u" " : u"a", 0, 0, window.get(), repeat);
    }
    // Takes a point in the canvas and converts it to window coordinates, which is what a null
    // target view means here.
    Kit::Event mouse(Kit::EventType type, Kit::Point inCanvas)
    {
        return Kit::Event::mouseEvent(type, canvas()->convertPointToView(inCanvas, nullptr), 0, 0, window.get(), 1, 1);
    }
    // A point of the canvas that shows in the scroll view.
    Kit::Point inside() { return {canvas()->visibleRect().minX() + 5, canvas()->visibleRect().minY() + 5}; }
    // Drives the machine back to inactive.
    void resetPan()
    {
        // Two steps are enough: from panning the release leads to ready, and Space up then leads
        // to inactive. The bound of 4 keeps a broken transition from looping forever.
        for (int i = 0; i < 4 && canvas()->panState() != Pan::inactive; ++i) {
            if (canvas()->panState() == Pan::ready)
                canvas()->handlePanEvent(key(Kit::EventType::KeyUp));
            else
                canvas()->handlePanEvent(mouse(Kit::EventType::LeftMouseUp, inside()));
        }
    }
    // Drives it from inactive to `state`, with the canvas as first responder.
    void reach(Pan state)
    {
        // Focus makes the canvas take Space wherever the pointer happens to be. The machine must
        // be inactive on entry, since the steps below are counted from there.
        window->makeFirstResponder(canvas());
        if (state == Pan::inactive)
            return;
        canvas()->handlePanEvent(key(Kit::EventType::KeyDown));
        if (state == Pan::ready)
            return;
        // From here panning and freePanning differ only by Space: letting it go while the button
        // is still down gives freePanning.
        canvas()->handlePanEvent(mouse(Kit::EventType::LeftMouseDown, inside()));
        if (state == Pan::freePanning)
            canvas()->handlePanEvent(key(Kit::EventType::KeyUp));
    }
    // An unknown title throws from at(), while a card of another view type comes back as null.
    GraphVertexView* card(const char* title) { return dynamic_cast<GraphVertexView*>(cardOf(tasks.at(title))); }

    std::map<std::string, TaskWrapper*> tasks;
    Platform::NotificationObservation changes;
    int disablerChanges = 0;
};

} // namespace

TEST_F(CanvasInput, ThePanMachineAsATableOfStatesAndEvents)
{
    // The trace prints an event as its number in this order, from 0 for spaceDown to 7 for letter,
    // so new values belong at the end.
    enum class In { spaceDown, spaceRepeat, spaceUp, spaceUpRepeat, pressInside, pressOutside, release, letter };
    // taken is what handlePanEvent returns and is independent of a state change: a repeated Space
    // in ready is taken although the state stays ready.
    struct Row {
        Pan from;
        In event;
        Pan to;
        bool taken;
    };
    // A whole pan reads as Space down to ready, press to panning, Space up to freePanning, release
    // to inactive. Releasing the button before Space goes back to ready instead, and Space pressed
    // again in freePanning returns to panning.
    const Row rows[] = {
        {Pan::inactive, In::spaceDown, Pan::ready, true},
        {Pan::inactive, In::spaceUp, Pan::inactive, false},
        {Pan::inactive, In::pressInside, Pan::inactive, false},
        {Pan::inactive, In::release, Pan::inactive, false},
        {Pan::inactive, In::letter, Pan::inactive, false},
        {Pan::ready, In::spaceUp, Pan::inactive, true},
        {Pan::ready, In::spaceUpRepeat, Pan::ready, true},
        {Pan::ready, In::pressInside, Pan::panning, true},
        {Pan::ready, In::pressOutside, Pan::ready, false},
        {Pan::ready, In::spaceRepeat, Pan::ready, true},
        {Pan::ready, In::release, Pan::ready, false},
        {Pan::ready, In::letter, Pan::ready, false},
        {Pan::panning, In::release, Pan::ready, true},
        {Pan::panning, In::spaceUp, Pan::freePanning, true},
        {Pan::panning, In::spaceRepeat, Pan::panning, true},
        {Pan::panning, In::pressInside, Pan::panning, false},
        {Pan::panning, In::letter, Pan::panning, false},
        {Pan::freePanning, In::release, Pan::inactive, true},
        {Pan::freePanning, In::spaceDown, Pan::panning, true},
        {Pan::freePanning, In::pressInside, Pan::freePanning, false},
        {Pan::freePanning, In::letter, Pan::freePanning, false},
    };
    ActionTest::RecordingAnalytics analytics;
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(GraphView::panStateName(row.from)) + " event " + std::to_string(int(row.event)));
        // Each row starts again from inactive, so it does not depend on where the row before it
        // ended.
        resetPan();
        reach(row.from);
        ASSERT_EQ(canvas()->panState(), row.from);
        // Both records start after reach, because the steps leading to row.from announce changes
        // of their own.
        const int changesBefore = disablerChanges;
        analytics.events.clear();
        Kit::Event event;
        switch (row.event) {
        case In::spaceDown: event = key(Kit::EventType::KeyDown); break;
        case In::spaceRepeat: event = key(Kit::EventType::KeyDown, true); break;
        case In::spaceUp: event = key(Kit::EventType::KeyUp); break;
        case In::spaceUpRepeat: event = key(Kit::EventType::KeyUp, true); break;
        case In::pressInside: event = mouse(Kit::EventType::LeftMouseDown, inside()); break;
        // Negative coordinates lie outside the canvas, so in ready this press is not taken and
        // starts no panning.
        case In::pressOutside: event = mouse(Kit::EventType::LeftMouseDown, {-40, -40}); break;
        case In::release: event = mouse(Kit::EventType::LeftMouseUp, inside()); break;
        case In::letter: event = key(Kit::EventType::KeyDown, false, Kit::KeyCode::Unknown); break;
        }
        EXPECT_EQ(canvas()->handlePanEvent(event), row.taken);
        EXPECT_EQ(canvas()->panState(), row.to);
        // Each change is announced once, to the tracking views and to analytics.
        const bool changed = row.to != row.from;
        EXPECT_EQ(disablerChanges - changesBefore, changed ? 1 : 0);
        EXPECT_EQ(analytics.events, changed ? std::vector<std::string>{std::string("Graph View Pan Scroll/State ") +
                                                                       GraphView::panStateName(row.to)}
                                            : std::vector<std::string>{});
        // Tracking is off in ready too, so hover stops as soon as Space goes down and not just
        // once the button is pressed.
        EXPECT_EQ(canvas()->trackingAreasDisabled(), row.to != Pan::inactive);
    }
    // The last row ends in freePanning, so the machine still has to be brought back.
    resetPan();
}

TEST_F(CanvasInput, SpaceIsLeftAloneWhileTextIsEditedTheWindowIsNotKeyOrTheCanvasHasNeitherFocusNorPointer)
{
    // A text field being edited types its space.
    auto field = ZFoundation::adopt(new Kit::TextField({10, 10, 120, 22}));
    window->contentView()->addSubview(field.get());
    window->makeFirstResponder(field.get());
    // The event goes straight to the canvas, so it is the pan machine that refuses it, not the
    // routing of keys to the field.
    EXPECT_FALSE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    EXPECT_EQ(canvas()->panState(), Pan::inactive);

    // Focus elsewhere (not text) and the pointer away from the canvas: not ours.
    window->makeFirstResponder(nullptr);
    KitTest::movePointer(window.get(), {-30, -30});
    EXPECT_FALSE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    EXPECT_EQ(canvas()->panState(), Pan::inactive);
    // The pointer over the canvas makes it ours, with the open hand.
    KitTest::movePointerTo(canvas(), inside());
    // Nothing has the focus here, which shows that the pointer alone is enough.
    EXPECT_TRUE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    EXPECT_EQ(canvas()->panState(), Pan::ready);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::openHand);

    // Another window becoming key ends the pan: its Space up would never come.
    auto other = KitTest::shownWindow({600, 100, 200, 100});
    // The window learns that it is no longer key through Qt events, which have to run before the
    // checks.
    QCoreApplication::processEvents();
    ASSERT_FALSE(window->isKeyWindow());
    EXPECT_EQ(canvas()->panState(), Pan::inactive);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::standard);
    // The pointer has not left the canvas since the Space that was taken, so what refuses this one
    // is that the window is not key.
    EXPECT_FALSE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    other->orderOut();
    field->removeFromSuperview();
}

// The hand is the window's whole shape: it shows while the pointer is over
// the canvas, and the views beside the canvas keep the usual pointer.
TEST_F(CanvasInput, TheOpenHandShowsOverTheCanvasOnly)
{
    Kit::View* tab = controller->view();
    // Moves the tab 200 to the right, so that the point at x 100 below falls in the window but
    // beside the canvas.
    tab->setFrame({200, 0, window->contentView()->bounds().width() - 200, window->contentView()->bounds().height()});
    window->contentView()->layoutSubtreeIfNeeded();
    QWindow* host = KitTest::qtWindow(window.get());
    // Moves the pointer through the Kit helper and also as a Qt mouse move, both to the same
    // place, so the two sides agree on where it is.
    auto pointAt = [&](Kit::Point windowPoint) {
        KitTest::movePointer(window.get(), windowPoint);
        QTest::mouseMove(host, KitTest::qtPoint(window.get(), windowPoint));
    };
    const Kit::Point beside{100, 300};
    const Kit::Point over = canvas()->convertPointToView({inside().x + 40, inside().y + 40}, nullptr);
    window->makeFirstResponder(canvas());
    pointAt(over);
    ASSERT_TRUE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    ASSERT_EQ(canvas()->panState(), Pan::ready);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::openHand);
    pointAt(beside);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::standard) << "beside the canvas";
    pointAt(over);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::openHand) << "back over the canvas";
    canvas()->handlePanEvent(key(Kit::EventType::KeyUp));
    EXPECT_EQ(canvas()->panState(), Pan::inactive);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::standard);

    // Space with the focus in the canvas but the pointer beside it: no hand there.
    pointAt(beside);
    // The canvas is still first responder from above, so Space is taken here although the pointer
    // is elsewhere.
    ASSERT_TRUE(canvas()->handlePanEvent(key(Kit::EventType::KeyDown)));
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::standard);
    pointAt(over);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::openHand);
    resetPan();
}

TEST_F(CanvasInput, HoldingSpaceAndDraggingScrollsTheContentWithThePointerAndSelectsNothing)
{
    Kit::ClipView* clip = controller->scrollView()->contentView();
    // A graph that fits the view could not scroll, and the offsets checked below would all stay
    // put.
    ASSERT_GT(canvas()->frame().height(), clip->bounds().height()) << "the graph must be taller than the view";
    clip->scrollToPoint({clip->bounds().minX(), 100});
    window->contentView()->layoutSubtreeIfNeeded();
    // Read back instead of assumed, since the clip view may limit the point it was asked to scroll
    // to.
    const Kit::Point start = clip->bounds().origin;
    QWindow* host = KitTest::qtWindow(window.get());
    window->makeFirstResponder(canvas());

    // Held Space: repeats are taken, nothing reaches the first responder.
    QTest::keyPress(host, Qt::Key_Space);
    // QTest::keyPress cannot mark a press as a repeat, so the event is built by hand with its
    // auto-repeat argument true.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, {}, " ", true);
    QCoreApplication::sendEvent(window->host(), &repeat);
    EXPECT_EQ(canvas()->panState(), Pan::ready);
    EXPECT_TRUE(canvas()->trackingAreasDisabled());

    // A press on a card takes the canvas, not the card; the drag scrolls.
    GraphVertexView* cake = card("Order the cake");
    const Kit::Point onCake = canvas()->convertPointFromView({cake->bounds().midX(), cake->bounds().midY()}, cake);
    // While Space is held the canvas answers the hit test itself, even over a card. That is what
    // keeps the press from reaching the card and selecting it.
    EXPECT_EQ(window->contentView()->hitTest(canvas()->convertPointToView(onCake, nullptr)), canvas());
    const QPoint grab = KitTest::qtPoint(canvas(), onCake);
    QTest::mousePress(host, Qt::LeftButton, {}, grab);
    EXPECT_EQ(canvas()->panState(), Pan::panning);
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::closedHand);
    QTest::mouseMove(host, grab + QPoint(-30, 40));
    EXPECT_EQ(clip->bounds().minY(), start.y - 40) << "the content follows the pointer";
    // The content follows the pointer, so the bounds move the other way: 40 down takes y from 100
    // to 60, and 30 left adds 30 to x. The clip view's own limit is applied to x, because the
    // graph may have little or no room to scroll sideways.
    EXPECT_EQ(clip->bounds().minX(), clip->constrainBoundsRect({{start.x + 30, 0}, clip->bounds().size}).minX());
    // Far past the top: the clip view stops at the document's edge.
    QTest::mouseMove(host, grab + QPoint(0, 2000));
    EXPECT_EQ(clip->bounds().minY(), 0);
    QTest::mouseRelease(host, Qt::LeftButton, {}, grab + QPoint(0, 2000));
    // Space is still held, so the release leads back to ready and another drag could begin.
    EXPECT_EQ(canvas()->panState(), Pan::ready);
    EXPECT_EQ(canvas()->selectedObject(), nullptr) << "a click while Space is held selects nothing";

    // Space up while dragging keeps the grab until the button is released.
    clip->scrollToPoint({clip->bounds().minX(), 100});
    QTest::mousePress(host, Qt::LeftButton, {}, grab);
    QTest::keyRelease(host, Qt::Key_Space);
    EXPECT_EQ(canvas()->panState(), Pan::freePanning);
    // The offset was put back to 100 after the drag above ended at 0, so moving 20 down gives 80.
    QTest::mouseMove(host, grab + QPoint(0, 20));
    EXPECT_EQ(clip->bounds().minY(), 80);
    QTest::mouseRelease(host, Qt::LeftButton, {}, grab + QPoint(0, 20));
    EXPECT_EQ(canvas()->panState(), Pan::inactive);
    EXPECT_FALSE(canvas()->trackingAreasDisabled());
    EXPECT_EQ(Kit::cursor(window.get()), Kit::Cursor::standard);

    // Without Space a click on the card selects it again.
    KitTest::click(canvas(), onCake);
    EXPECT_EQ(canvas()->selectedObject(), tasks.at("Order the cake"));
}

TEST_F(CanvasInput, APanSwitchesTheCardsHoverOffAndBackOn)
{
    GraphVertexView* view = card("Order the cake");
    ASSERT_NE(view, nullptr);
    auto* controllerOfCard = dynamic_cast<GraphVertexViewController*>(view->viewController());
    KitTest::movePointerTo(view, {view->bounds().midX(), view->bounds().midY()});
    // Hover has to be on first, or the check that the pan turns it off would prove nothing.
    ASSERT_TRUE(view->isPointerInside());
    EXPECT_FALSE(controllerOfCard->buttonAdd()->isHidden()) << "hover shows the plus button";

    window->makeFirstResponder(canvas());
    QWindow* host = KitTest::qtWindow(window.get());
    QTest::keyPress(host, Qt::Key_Space);
    EXPECT_FALSE(view->isPointerInside()) << "the pan reports the pointer gone";
    // The pointer does not move between the press and the release of Space, so both hover changes
    // come from the pan switching tracking off and on, not from mouse moves.
    QTest::keyRelease(host, Qt::Key_Space);
    EXPECT_EQ(canvas()->panState(), Pan::inactive);
    EXPECT_TRUE(view->isPointerInside()) << "the pointer still over the card counts again";
}

TEST_F(CanvasInput, ADraggedCardCarriesItsTaskAndShowsTheDraggedLookUntilTheDragEnds)
{
    TaskWrapper* cake = tasks.at("Order the cake");
    GraphVertexView* view = card("Order the cake");
    ASSERT_NE(view, nullptr);
    // Selected beforehand, so that the look after the drag can be told apart: the card must return
    // to selected, not to normal.
    canvas()->setSelectedObject(cake);
    const Kit::Point onCake = canvas()->convertPointFromView({view->bounds().midX(), view->bounds().midY()}, view);

    // Filled by the driver while the drag is under way, since the dragged look and the disabled
    // tracking are gone once it has ended. The checks follow after the release.
    struct Seen {
        std::vector<std::string> formats;
        std::string payload;
        std::string text;
        QSize image;
        GenericGraphVertexView::State look = GenericGraphVertexView::State::normal;
        bool trackingOff = false;
        bool canvasTakesPresses = false;
        int drags = 0;
    } seen;
    // Called with the prepared drag in place of a real one, and its return value is the outcome.
    // None means that no target took the card.
    Kit::DraggingSession::setDriverForTesting([&](QDrag* drag) {
        ++seen.drags;
        for (const QString& format : drag->mimeData()->formats())
            seen.formats.push_back(format.toStdString());
        seen.payload = drag->mimeData()->data("application/x-com.zirt.TaskUID").toStdString();
        seen.text = drag->mimeData()->text().toStdString();
        seen.image = drag->pixmap().size();
        seen.look = view->state();
        seen.trackingOff = canvas()->trackingAreasDisabled();
        // hitTest is given a point in the superview's coordinates, hence the conversion. At this
        // point the card lies under the pointer, yet the canvas must answer.
        seen.canvasTakesPresses = canvas()->hitTest(canvas()->convertPointToView(onCake, canvas()->superview())) == canvas();
        return Kit::DragOperation::None;
    });
    QWindow* host = KitTest::qtWindow(window.get());
    const QPoint at = KitTest::qtPoint(canvas(), onCake);
    // A move under the threshold drags nothing.
    QTest::mousePress(host, Qt::LeftButton, {}, at);
    QTest::mouseMove(host, at + QPoint(2, 1));
    // Lets pending events run, so that a drag started with a delay would still be counted.
    QTest::qWait(20);
    EXPECT_EQ(seen.drags, 0);
    QTest::mouseMove(host, at + QPoint(12, 8));
    QTest::qWait(50);
    QTest::mouseRelease(host, Qt::LeftButton, {}, at + QPoint(12, 8));
    ASSERT_EQ(seen.drags, 1);
    // Just the presence of the two types is required; further formats may travel along.
    EXPECT_NE(std::find(seen.formats.begin(), seen.formats.end(), "application/x-com.zirt.TaskUID"), seen.formats.end());
    EXPECT_NE(std::find(seen.formats.begin(), seen.formats.end(), "text/plain"), seen.formats.end());
    EXPECT_EQ(seen.payload, PasteboardPayload::of(*cake));
    EXPECT_NE(seen.text.find("Order the cake"), std::string::npos);
    // The mask is turned into Qt's actions first, because those are what a drop target gets to
    // see.
    const int actions = Kit::qtDropActionsForOperations(canvas()->draggingSourceOperationMask());
    EXPECT_TRUE(actions & Qt::LinkAction);
    EXPECT_TRUE(actions & Qt::MoveAction) << "the sidebar moves a dropped task";
    // The picture has twice the view's size in both directions, so a card of 150 by 60 gives 300
    // by 120.
    EXPECT_EQ(seen.image, QSize(int(view->bounds().width() * 2), int(view->bounds().height() * 2)));
    EXPECT_EQ(seen.look, GenericGraphVertexView::State::dragSource);
    EXPECT_TRUE(seen.trackingOff);
    EXPECT_TRUE(seen.canvasTakesPresses);
    // Ended (refused): the card shows the canvas's selection again.
    EXPECT_FALSE(canvas()->hasDraggingSession());
    EXPECT_EQ(canvas()->draggedVertex(), nullptr);
    EXPECT_EQ(view->state(), GenericGraphVertexView::State::selected);
    EXPECT_FALSE(canvas()->trackingAreasDisabled());

    // On empty canvas or on a link nothing is dragged.
    auto venue = canvas()->graphLayout()->vertexLayoutForVertex(tasks.at("Book the venue")->task());
    // Relies on the sample graph giving this task at least one link, since front() on an empty
    // list is undefined.
    auto link = venue->connectedEdges().front();
    Kit::Point middle = zx_pointAtPosition(*link->path(), 0.5);
    // The path's halfway point is local to the link, so the link's offset and its group's origin
    // are added to reach the canvas. A middle at x 10 with an offset of 20 in a group at x 100
    // lies at x 130.
    middle = {middle.x + link->parentOffset().width + link->group()->origin().x,
              middle.y + link->parentOffset().height + link->group()->origin().y};
    for (Kit::Point from : {Kit::Point{5, 5}, middle}) {
        const QPoint p = KitTest::qtPoint(canvas(), from);
        QTest::mousePress(host, Qt::LeftButton, {}, p);
        QTest::mouseMove(host, p + QPoint(20, 20));
        QTest::qWait(30);
        QTest::mouseRelease(host, Qt::LeftButton, {}, p + QPoint(20, 20));
    }
    // The driver is still installed, so a drag from either place would have raised the count to 2.
    EXPECT_EQ(seen.drags, 1);
}

namespace {

// Counts the editors asked for, and has none.
class EditorCountingDelegate : public GraphCanvasTest::CardMakingDelegate {
public:
    GenericGraphVertexEditingViewController* makeEditingViewController(GenericGraphView*, TaskWrapper* task) override
    {
        asked.push_back(task);
        return nullptr;
    }
    std::vector<TaskWrapper*> asked;
};

} // namespace

TEST_F(CanvasInput, ReturnAsksForAnEditorEscapeClearsAndTheArrowsChangeNothing)
{
    EditorCountingDelegate editors;
    // Replaces the tab controller as delegate for this test, so requests for an editor arrive at
    // the counter.
    canvas()->setDelegate(&editors);
    ActionTest::RecordingAnalytics analytics;
    TaskWrapper* band = tasks.at("Hire a band");
    canvas()->setSelectedObject(band);
    window->makeFirstResponder(canvas());

    KitTest::keyClick(window.get(), Qt::Key_Return);
    EXPECT_EQ(editors.asked, std::vector<TaskWrapper*>{band});
    // No editor: the edit is over at once and the task stays selected.
    EXPECT_EQ(canvas()->editedTask(), nullptr);
    EXPECT_EQ(canvas()->selectedObject(), band);
    // Entering and leaving are both recorded for the one key press; the leading minus marks the
    // leaving.
    EXPECT_EQ(analytics.screens, (std::vector<std::string>{"Vertex Editing", "-Vertex Editing"}));

    for (Qt::Key arrow : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
        KitTest::keyClick(window.get(), arrow);
    EXPECT_EQ(canvas()->selectedObject(), band);
    EXPECT_EQ(canvas()->panState(), Pan::inactive);

    // A double click on the card asks again.
    GraphVertexView* view = card("Hire a band");
    QTest::mouseDClick(KitTest::qtWindow(window.get()), Qt::LeftButton, {},
                       KitTest::qtPoint(view, {view->bounds().midX() + 40, view->bounds().midY()}));
    EXPECT_EQ(editors.asked, (std::vector<TaskWrapper*>{band, band}));
    EXPECT_EQ(canvas()->selectedObject(), band);

    KitTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_EQ(canvas()->selectedObject(), nullptr);
    // With nothing selected Return asks for nothing.
    KitTest::keyClick(window.get(), Qt::Key_Return);
    // Still the two requests from Return and from the double click.
    EXPECT_EQ(editors.asked.size(), 2u);
    // editors is a local that ends with this scope, so the controller is put back before the
    // canvas could call a delegate that is gone.
    canvas()->setDelegate(controller.get());
}

TEST_F(CanvasInput, DropsWithOurTypesFromAnotherProcessAreRefused)
{
    TaskWrapper* paint = tasks.at("Paint the fence");
    // This is the task of the card used as the drop target, "Plan the menu".
    TaskWrapper* plants = tasks.at("Plan the menu");
    GraphVertexView* target = card("Plan the menu");
    ASSERT_NE(target, nullptr);
    ActionTest::RecordingAnalytics analytics;
    // The very bytes a link drag from this process would carry.
    const std::string payload = PasteboardPayload::of(*paint);
    const QPoint over = KitTest::qtPoint(target, {target->bounds().midX(), target->bounds().midY()});
    for (const char* type : {"application/x-com.zirt.Link", "application/x-com.zirt.TaskUID"}) {
        SCOPED_TRACE(type);
        // Built here and delivered without any dragging session of the canvas, which is how a drop
        // from another process looks to the window.
        QMimeData foreign;
        foreign.setData(type, QByteArray::fromStdString(payload));
        foreign.setText("Paint the fence");
        // Offers link and move, the actions the canvas's own drags also allow, so a refusal cannot
        // be put down to an action that does not fit.
        QDragEnterEvent enter(over, Qt::LinkAction | Qt::MoveAction, &foreign, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &enter);
        // The card must not even light up as a target while the drag is over it.
        EXPECT_EQ(target->state(), GenericGraphVertexView::State::normal);
        QDropEvent drop(over, Qt::LinkAction | Qt::MoveAction, &foreign, Qt::LeftButton, {});
        QCoreApplication::sendEvent(window->host(), &drop);
        EXPECT_FALSE(drop.isAccepted());
    }
    EXPECT_TRUE(ActionSupport::enabledTasks(paint).empty());
    EXPECT_TRUE(ActionSupport::enabledTasks(plants).empty());
    // A refused drop leaves the model alone too: the target's task stays in its list, and nothing
    // is reported to analytics.
    EXPECT_EQ(plants->list(), home);
    EXPECT_TRUE(analytics.events.empty());
}

namespace {

// Adds nothing but the parameter, so the same sample graph is set up afresh for each appearance.
class CanvasDragPicture : public CanvasInput, public ::testing::WithParamInterface<Kit::Appearance> {};

} // namespace

TEST_P(CanvasDragPicture, ACardWhileItIsDragged)
{
    // Lives until the end of the test, so the appearance still holds when the picture is rendered
    // inside the driver.
    KitTest::DesktopAppearance desktop(GetParam());
    GraphVertexView* view = card("Hire a band");
    ASSERT_NE(view, nullptr);
    const Kit::Point onCard = canvas()->convertPointFromView({view->bounds().midX(), view->bounds().midY()}, view);
    QImage image;
    // The picture has to be taken inside the driver, because the dragged look ends when it
    // returns. Layout is brought up to date first, so that the rendering shows the current frames.
    Kit::DraggingSession::setDriverForTesting([&](QDrag*) {
        window->contentView()->layoutSubtreeIfNeeded();
        image = Kit::renderView(controller->view(), 1);
        return Kit::DragOperation::None;
    });
    QWindow* host = KitTest::qtWindow(window.get());
    const QPoint at = KitTest::qtPoint(canvas(), onCard);
    QTest::mousePress(host, Qt::LeftButton, {}, at);
    QTest::mouseMove(host, at + QPoint(10, 10));
    QTest::qWait(50);
    QTest::mouseRelease(host, Qt::LeftButton, {}, at + QPoint(10, 10));
    // A null image means that the driver never ran, and the pixels read below would say nothing.
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(KitTest::savePicture(image, std::string("pictures/graph-card-drag-") + KitTest::appearanceName(GetParam())));
    // The dragged card keeps only its outline: no title over its middle.
    const Kit::Point middle = view->convertPointToView({view->bounds().midX(), view->bounds().midY()}, controller->view());
    // The view was rendered at scale 1, so its points can be used directly as pixel positions.
    const QColor inside = image.pixelColor(int(middle.x), int(middle.y));
    // Taken from the same column, 5 pixels below the top of the picture, as the colour to compare
    // with.
    const QColor background = image.pixelColor(int(middle.x), 5);
    // Lightness runs from 0 to 255, and a difference below 40 passes: 250 against 240 does, 250
    // against 200 does not. Exact equality would fail on any slight tint.
    EXPECT_LT(std::abs(inside.lightness() - background.lightness()), 40) << inside.name().toStdString();
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, CanvasDragPicture, KitTest::lightAndDark(), KitTest::appearanceParamName);
