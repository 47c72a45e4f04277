// Dragging a card drags its task: the task writes itself to the drag (its
// private type, plain text and rich text), the card's snapshot is the
// image, held where the press was. While the session runs the card shows
// its dragged look and hover tracking is off; when it ends, however it
// ended, the card shows the selection look of the canvas's selection.
#include "Components/GraphView/GraphView.h"

#include "Components/GraphView/GraphVertexView.h"
#include "Components/GraphView/GraphVertexViewController.h"
#include "Layout/GraphLayoutVertex.h"
#include "Platform/Kit/Image.h"

#include <cmath>

uint32_t GraphView::draggingSourceOperationMask() const
{
    // Link as the task drag always was; move for the sidebar's lists and
    // tags, which move the task; copy for other programs, which take text.
    return Kit::DragOperation::Link | Kit::DragOperation::Move | Kit::DragOperation::Copy;
}

void GraphView::mouseDragged(const Kit::Event& event)
{
    if (_panState == PanScrollState::panning || _panState == PanScrollState::freePanning) {
        scrollForPan(event);
        return;
    }
    if (!_pressPoint || _currentDraggingSession || Kit::DraggingSession::isRunning())
        return;
    const Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (std::hypot(point.x - _pressPoint->x, point.y - _pressPoint->y) < dragThreshold)
        return;
    beginVertexDrag(event);
}

void GraphView::beginVertexDrag(const Kit::Event& event)
{
    // The card under the press, not under the pointer that has left it.
    const Kit::Point press = *_pressPoint;
    _pressPoint.reset();
    GraphLayoutVertex* vertex = vertexAtPoint(press);
    if (!vertex)
        return;
    ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(*vertex);
    if (!task)
        return;
    ZFoundation::ObjPtr<Kit::Image> image;
    Kit::Point grab;
    ZFoundation::ObjPtr<GenericGraphVertexViewController> controller(existingVertexViewController(*vertex));
    auto* card = controller ? dynamic_cast<GraphVertexView*>(controller->vertexView()) : nullptr;
    if (card) {
        const Kit::Rect frame = vertexViewFrame(task.get()).value_or(card->frame());
        image = card->snapshotImage();
        grab = {press.x - frame.minX(), press.y - frame.minY()};
    }
    if (!Kit::DraggingSession::begin(this, *task, this, event, image.get(), grab))
        return;
    if (card) {
        resetDraggedVertex();
        _draggedVertex = controller;
        if (auto* graphCard = dynamic_cast<GraphVertexViewController*>(controller.get())) {
            graphCard->setDraggingSource(true);
            graphCard->updateDraggingSourceAppearance();
        }
    }
}

void GraphView::draggingSessionWillBegin(Kit::Point)
{
    _currentDraggingSession = true;
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
}

void GraphView::draggingSessionEnded(Kit::Point, uint32_t)
{
    draggingSessionDidEnd();
}

void GraphView::draggingSessionDidEnd()
{
    ZFoundation::ObjPtr<GraphView> keep(this);
    _currentDraggingSession = false;
    Platform::NotificationCenter::defaultCenter().post(TrackingAreaDisablerDidChangeNotification);
    resetDraggedVertex();
    _draggedVertex = nullptr;
}

void GraphView::resetDraggedVertex()
{
    if (!_draggedVertex)
        return;
    if (auto* graphCard = dynamic_cast<GraphVertexViewController*>(_draggedVertex.get())) {
        graphCard->setDraggingSource(false);
        graphCard->updateDraggingSourceAppearance();
    }
    _draggedVertex->setSelected(_draggedVertex->task() && _draggedVertex->task() == selectedTask());
}
