#pragma once
// Where a collection view's items go. The collection view calls prepare
// before it asks anything else after the layout was invalidated.
//
// Beside items a layout may place supplementary views (section headers and
// footers, by kind) and inter-item gaps, where a drop between two items
// shows its indicator; and it answers what a drop at a point targets.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/IndexPath.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

class CollectionView;

// The kinds of supplementary views.
inline constexpr const char* CollectionElementKindSectionHeader = "SectionHeader";
inline constexpr const char* CollectionElementKindSectionFooter = "SectionFooter";
inline constexpr const char* CollectionElementKindInterItemGapIndicator = "InterItemGapIndicator";

enum class CollectionElementCategory { Item, SupplementaryView, InterItemGap };

// One laid-out element: an item, a supplementary view of a kind, or the gap
// before the item at the index path.
struct CollectionViewLayoutAttributes {
    CollectionElementCategory category = CollectionElementCategory::Item;
    std::string kind; // of a supplementary view
    IndexPath indexPath;
    Rect frame;
    bool operator==(const CollectionViewLayoutAttributes&) const = default;
};

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    virtual void prepare(const CollectionView& collectionView) = 0;
    // Width and height of all items, in the collection view's coordinates (flipped).
    virtual Size contentSize() const = 0;
    // The items whose frames meet the rectangle, in index-path order.
    virtual std::vector<std::pair<IndexPath, Rect>> itemsInRect(const Rect& rect) const = 0;
    // Empty for an index path the layout does not hold.
    virtual Rect frameForItem(const IndexPath& indexPath) const = 0;
    // A new layout is needed when the collection view's width changes.
    virtual bool shouldInvalidateForWidth(double width) const = 0;

    // Items and supplementary views (never gaps) that meet the rectangle.
    virtual std::vector<CollectionViewLayoutAttributes> elementsInRect(const Rect& rect) const;
    virtual std::optional<CollectionViewLayoutAttributes> supplementaryViewAttributes(const std::string& kind,
                                                                                      const IndexPath& indexPath) const
    {
        return std::nullopt;
    }
    virtual std::optional<CollectionViewLayoutAttributes> interItemGapBefore(const IndexPath& indexPath) const
    {
        return std::nullopt;
    }
    // The item under the point, by default; a layout may answer a gap.
    virtual std::optional<CollectionViewLayoutAttributes> dropTargetAtPoint(Point point) const;
};

} // namespace Kit
