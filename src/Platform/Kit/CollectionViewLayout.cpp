/*
 * Answers element and drop-target queries from itemsInRect alone, so the results are items,
 * without supplementary views or gaps.
 */
#include "Platform/Kit/CollectionViewLayout.h"

namespace Kit {

std::vector<CollectionViewLayoutAttributes> CollectionViewLayout::elementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> elements;
    for (auto& [path, frame] : itemsInRect(rect))
        elements.push_back({CollectionElementCategory::Item, {}, path, frame});
    return elements;
}

std::optional<CollectionViewLayoutAttributes> CollectionViewLayout::dropTargetAtPoint(Point point) const
{
    // The tiny rectangle gives itemsInRect an area to intersect; pointInRect then decides for the
    // exact point.
    for (auto& [path, frame] : itemsInRect({point.x, point.y, 1e-6, 1e-6}))
        if (pointInRect(point, frame))
            return CollectionViewLayoutAttributes{CollectionElementCategory::Item, {}, path, frame};
    return std::nullopt;
}

} // namespace Kit
