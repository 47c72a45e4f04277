/*
 * Turns drag events into calls on a delegate and keeps the hover state and the outline colour in
 * step. The dragging overrides only unwrap the pasteboard; the link methods hold the logic, so
 * both routes behave alike.
 */
#include "Components/GraphView/GraphVertexEditingView.h"

#include "Components/MainWindow/GlobalConstants.h"

ZF_DEFINE_CLASS(GraphVertexEditingView, BackgroundView)

GraphVertexEditingView::GraphVertexEditingView(const Kit::Rect& frame) : BackgroundView(frame)
{
    registerForDraggedTypes({"com.zirt.Link"});
}

bool GraphVertexEditingView::linkDragEntered(const Platform::PasteboardReading& pasteboard)
{
    // A refused drag leaves the state and the outline as they were.
    if (!_delegate || !_delegate->canAcceptLink(pasteboard))
        return false;
    _state = State::drag;
    setStrokeColor(GlobalConstants::linkColor());
    return true;
}

void GraphVertexEditingView::linkDragExited()
{
    _state = State::normal;
    setStrokeColor(GlobalConstants::selectionNormalColor());
}

void GraphVertexEditingView::performLinkDrop(const Platform::PasteboardReading& pasteboard)
{
    if (_delegate)
        _delegate->acceptLink(pasteboard);
    // The reset runs even without a delegate, so a drop ends in the same state as a drag that
    // leaves.
    linkDragExited();
}

uint32_t GraphVertexEditingView::draggingEntered(const Kit::DraggingInfo& info)
{
    return linkDragEntered(info.draggingPasteboard()) ? Kit::DragOperation::Private : Kit::DragOperation::None;
}

void GraphVertexEditingView::draggingExited(const Kit::DraggingInfo*) { linkDragExited(); }

bool GraphVertexEditingView::performDragOperation(const Kit::DraggingInfo& info)
{
    performLinkDrop(info.draggingPasteboard());
    return true;
}
