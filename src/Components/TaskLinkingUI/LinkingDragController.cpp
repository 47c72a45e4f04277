// The drag's states: idle (no session, empty stack, no window) -> requested
// (source task and starting area set) -> dragging (the window follows the
// pointer) -> dragging with the overlay on the stack. The end of a drag,
// dropped or not, closes the window, empties the stack and posts the end.

#include "Components/TaskLinkingUI/LinkingDragController.h"

#include "Components/TaskLinkingUI/Link.h"
#include "Components/TaskLinkingUI/OverlayLinkingArea.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

using Kit::Point;
using Kit::Rect;

// The instance is never deleted, so it stays usable for code that runs while statics are destroyed
// at exit.
LinkingDragController& LinkingDragController::shared()
{
    static LinkingDragController* controller = new LinkingDragController();
    return *controller;
}

// Returns the areas still alive, bottom first, as a new list. Entries whose life token has expired
// are skipped here and stay stored until the next `setAreas`.
std::vector<LinkingArea*> LinkingDragController::areas() const
{
    std::vector<LinkingArea*> live;
    for (const Entry& e : _areas)
        if (!e.life.expired())
            live.push_back(e.area);
    return live;
}

LinkingArea* LinkingDragController::topArea() const
{
    std::vector<LinkingArea*> live = areas();
    return live.empty() ? nullptr : live.back();
}

// Replaces the whole stack; the other methods change it through here. An area in both the old and
// the new stack is deactivated and then activated again. Null entries are dropped, so a list
// holding just a null empties the stack.
void LinkingDragController::setAreas(const std::vector<LinkingArea*>& areas)
{
    // Walks a copy of the list, so a callback that changes the stack does not disturb the loop.
    for (LinkingArea* old : this->areas())
        old->deactivateLinkingArea();
    _areas.clear();
    for (LinkingArea* area : areas)
        if (area)
            _areas.push_back({area, area->linkingAreaLife()});
    for (LinkingArea* area : this->areas())
        area->activateLinkingArea();
    // The top area may have changed, and with it the knob the line starts from. An emptied stack
    // has no start point, so the window is left alone.
    if (!_areas.empty())
        updateDraggingWindow();
}

OverlayLinkingArea& LinkingDragController::overlayArea()
{
    // Made at first use and then kept for later drags.
    if (!_overlayArea)
        _overlayArea = std::make_unique<OverlayLinkingArea>();
    return *_overlayArea;
}

bool LinkingDragController::startLinkingDrag(int64_t taskID, LinkingArea* area, Kit::View* view,
                                             const Kit::Event& event)
{
    // One drag at a time: a second start is refused while a session runs.
    if (!area || !view || _draggingSession)
        return false;
    // The source task is set before the stack, because `setAreas` asks the top area for the source
    // showing that task.
    _sourceTaskID = taskID;
    LinkDragStatus::setSourceTaskID(taskID);
    setAreas({area});
    DatabaseWrapper* database = area->linkingDatabase();
    Link link(taskID, database ? database->taskWithID(taskID) : nullptr);
    // If the session does not begin, the stack is emptied again and the session flags stay unset.
    if (!Kit::DraggingSession::begin(view, link, this, event)) {
        setAreas({});
        return false;
    }
    _draggingSession = true;
    LinkDragStatus::setDraggingSession(true);
    return true;
}

void LinkingDragController::pushArea(LinkingArea* area)
{
    LinkingArea* top = topArea();
    // A top area that is not replaceable keeps its place and the push is ignored; an empty stack
    // accepts the new area.
    if (top && !top->isReplaceable())
        return;
    setAreas({area});
}

void LinkingDragController::showOverlayArea(OverlayPosition position)
{
    std::vector<LinkingArea*> stack = areas();
    OverlayLinkingArea& overlay = overlayArea();
    // The overlay is added above a single other area. If it is already on the stack it is just
    // moved, and with an empty stack nothing is pushed.
    if (stack.size() == 1 && stack[0] != &overlay) {
        // The parent comes first, since `setAreas` activates the overlay and asks it for its
        // linking source.
        overlay.setParent(stack[0]);
        setAreas({stack[0], &overlay});
    }
    overlay.setPosition(position);
    overlay.updateOverlay();
    // The line stays above the copy it starts from.
    if (_draggingWindow && _draggingWindow->parentWindow())
        _draggingWindow->orderFront(_draggingWindow->parentWindow());
    // Runs again after the overlay's update, as the knob's place may have changed since `setAreas`
    // placed the line.
    updateDraggingWindow();
}

void LinkingDragController::hideOverlayArea()
{
    std::vector<LinkingArea*> stack = areas();
    // Compares with the stored pointer instead of calling `overlayArea()`, which would create an
    // overlay just to hide it.
    if (stack.size() == 2 && stack[1] == _overlayArea.get())
        setAreas({stack[0]});
    updateDraggingWindow();
}

// Gives the frame around the line from the knob's centre `c` to the pointer `p`, and the diagonal
// to draw. For c = (100, 200) and p = (160, 120) the box is (100, 120) with size 60 by 80 and the
// direction is topRight, whose curve runs from (100, 200) to (160, 120). Equal x counts as right
// and equal y as bottom.
LinkingDragController::WindowFrame LinkingDragController::draggingWindowFrame(Point c, Point p)
{
    LinkDirection direction;
    if (p.y < c.y)
        direction = p.x < c.x ? LinkDirection::topLeft : LinkDirection::topRight;
    else
        direction = p.x < c.x ? LinkDirection::bottomLeft : LinkDirection::bottomRight;
    // Must match the inset in `LinkWormRenderer::curve`, or the line's ends would miss the knob
    // and the pointer.
    double grow = LinkerOutletViewConstants::linkLineWidth + 2;
    Rect box{std::min(p.x, c.x), std::min(p.y, c.y), std::abs(p.x - c.x), std::abs(p.y - c.y)};
    return {box.insetBy(-grow, -grow), direction};
}

std::optional<Point> LinkingDragController::sourcePoint() const
{
    LinkingArea* top = topArea();
    LinkingSource* source = top ? top->linkingSource() : nullptr;
    Kit::View* view = source ? source->linkingSourceView() : nullptr;
    // A view outside a window has no place on the screen, so there is no start point.
    if (!view || !view->window())
        return std::nullopt;
    // Converts in two steps: a null target view means window coordinates, which the window then
    // turns into screen ones.
    Rect onScreen = view->window()->convertRectToScreen(view->convertRectToView(source->sourceRect(), nullptr));
    return Point{onScreen.midX(), onScreen.midY()};
}

Kit::Window* LinkingDragController::sourceWindow() const
{
    LinkingArea* top = topArea();
    LinkingSource* source = top ? top->linkingSource() : nullptr;
    Kit::View* view = source ? source->linkingSourceView() : nullptr;
    return view ? view->window() : nullptr;
}

void LinkingDragController::updateDraggingWindow()
{
    std::optional<Point> c = sourcePoint();
    // With no visible source the line keeps its last frame.
    if (!c)
        return;
    WindowFrame f = draggingWindowFrame(*c, _currentScreenPoint);
    if (_draggingWindowContentView) {
        _draggingWindowContentView->setDirection(f.direction);
        _draggingWindowContentView->setNeedsDisplay();
    }
    // `setAreas` also calls this at the start of a drag, before the window has been made.
    if (!_draggingWindow)
        return;
    Kit::Window* window = sourceWindow();
    // When the source is now in another window, the line moves there first, because its frame
    // below is given in the coordinates of the window it is shown in.
    if (window && _draggingWindow->parentWindow() != window)
        _draggingWindow->orderFront(window);
    if (Kit::Window* shownIn = _draggingWindow->parentWindow())
        _draggingWindow->setFrame(shownIn->convertRectFromScreen(f.frame));
}

void LinkingDragController::draggingSessionWillBegin(Point p)
{
    Platform::NotificationCenter::defaultCenter().post(LinkOutletWillBeginTrackingNotification, this);
    _currentScreenPoint = p;
    std::optional<Point> c = sourcePoint();
    // Without a source the pointer stands in for the knob, which gives an empty box grown by the
    // margin alone.
    WindowFrame f = draggingWindowFrame(c.value_or(p), p);
    if (_draggingWindowContentView)
        _draggingWindowContentView->setDirection(f.direction);
    Kit::Window* window = sourceWindow();
    Rect frame = window ? window->convertRectFromScreen(f.frame) : f.frame;
    _draggingWindow = ZFoundation::adopt(new LinkWindow(frame));
    _draggingWindowContentView = ZFoundation::adopt(new LinkContentView());
    _draggingWindow->setContentView(_draggingWindowContentView.get());
    // If the source has no window yet, the line is made but not shown; a later
    // `updateDraggingWindow` puts it in front once there is one.
    if (window)
        _draggingWindow->orderFront(window);
}

void LinkingDragController::draggingSessionMoved(Point p)
{
    // The point is stored, as overlay and stack changes redraw the line between two moves.
    _currentScreenPoint = p;
    updateDraggingWindow();
}

// Neither the end point nor the result is used, so a drop and a cancelled drag are cleaned up
// alike.
void LinkingDragController::draggingSessionEnded(Point, uint32_t)
{
    if (_draggingWindow)
        _draggingWindow->orderOut();
    _draggingWindow = nullptr;
    // The session flags are cleared before the areas are deactivated and the end is posted, so
    // code called from either already sees no session.
    _draggingSession = false;
    LinkDragStatus::setDraggingSession(false);
    setAreas({});
    Platform::NotificationCenter::defaultCenter().post(LinkOutletDidEndTrackingNotification, this);
}
