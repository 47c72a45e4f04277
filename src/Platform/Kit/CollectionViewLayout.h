#pragma once
// Where a collection view's items go. The collection view calls prepare
// before it asks anything else after the layout was invalidated.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/IndexPath.h"

#include <utility>
#include <vector>

namespace Kit {

class CollectionView;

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
};

} // namespace Kit
