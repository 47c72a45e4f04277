/*
 * Paints the section decoration that SearchResultsLayout computed and turns drag events into
 * questions for the drop delegate. Entering and moving drags share updateDrop, which finds the row
 * under the pointer, asks whether a drop is allowed there and marks or clears the drop target to
 * match. Performing the drop finds the row afresh and validates it again before the delegate
 * accepts it.
 */
#include "Components/Search/SearchResultsCollectionView.h"

#include "Components/Search/SearchConstants.h"
#include "Components/Search/SearchResultsLayout.h"
#include "Platform/Kit/GraphicsContext.h"

ZF_DEFINE_CLASS(SearchResultsCollectionView, MouseTrackingCollectionView)

// Backgrounds fill their section with a line along their top and bottom;
// separators are one-point lines between rows.
void SearchResultsCollectionView::drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    MouseTrackingCollectionView::drawRect(context, dirtyRect);
    auto* layout = dynamic_cast<SearchResultsLayout*>(collectionViewLayout());
    // With a layout of another class there are no backgrounds or separators to ask for, and the
    // base drawing stands alone.
    if (!layout)
        return;
    const Kit::Color& line = SearchConstants::searchSeparatorColor();
    for (auto& [section, frame] : layout->sectionBackgrounds()) {
        if (!Kit::rectsIntersect(frame, dirtyRect))
            continue;
        context.setFillColor(SearchConstants::sectionBackgroundColor());
        context.fillRect(frame);
        context.setFillColor(line);
        context.fillRect({frame.minX(), frame.minY(), frame.width(), 1});
        // One point up from the bottom edge, so that the line stays inside the background's frame.
        context.fillRect({frame.minX(), frame.maxY() - 1, frame.width(), 1});
    }
    // Separators come after the backgrounds, whose fill would otherwise cover them.
    context.setFillColor(line);
    for (auto& [path, frame] : layout->separators())
        if (Kit::rectsIntersect(frame, dirtyRect))
            context.fillRect(frame);
}

std::optional<Kit::IndexPath> SearchResultsCollectionView::rowAt(const Kit::DraggingInfo& info) const
{
    return indexPathForItemAtPoint(convertPointFromView(info.draggingLocation(), nullptr));
}

uint32_t SearchResultsCollectionView::updateDrop(const Kit::DraggingInfo& info)
{
    std::optional<Kit::IndexPath> row = rowAt(info);
    uint32_t operation = row && _dropDelegate ? _dropDelegate->validateDrop(info.draggingPasteboard(), *row)
                                              : Kit::DragOperation::None;
    // The drop target and the returned operation change together, so a row is marked only while a
    // drop on it would be taken.
    if (operation != Kit::DragOperation::None)
        setDropTarget(Kit::CollectionViewLayoutAttributes{Kit::CollectionElementCategory::Item, {}, *row,
                                                          frameForItemAtIndexPath(*row)});
    else
        setDropTarget(std::nullopt);
    return operation;
}

uint32_t SearchResultsCollectionView::draggingEntered(const Kit::DraggingInfo& info) { return updateDrop(info); }

std::optional<uint32_t> SearchResultsCollectionView::draggingUpdated(const Kit::DraggingInfo& info)
{
    return updateDrop(info);
}

void SearchResultsCollectionView::draggingExited(const Kit::DraggingInfo*) { setDropTarget(std::nullopt); }

bool SearchResultsCollectionView::performDragOperation(const Kit::DraggingInfo& info)
{
    std::optional<Kit::IndexPath> row = rowAt(info);
    // Cleared before the checks, so that no row stays marked whichever way the drop ends.
    setDropTarget(std::nullopt);
    if (!row || !_dropDelegate)
        return false;
    // The row is looked up anew here, so the answer given during the last move may not apply to
    // it.
    if (_dropDelegate->validateDrop(info.draggingPasteboard(), *row) == Kit::DragOperation::None)
        return false;
    return _dropDelegate->acceptDrop(info.draggingPasteboard(), *row);
}
