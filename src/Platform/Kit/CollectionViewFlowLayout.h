#pragma once
// Items of one size in rows that fill the width, sections one below the
// other, each with its insets; rows wrap at the collection view's width.

#include "Platform/Kit/CollectionViewLayout.h"
#include "Platform/Kit/EdgeInsets.h"

namespace Kit {

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    Size itemSize() const { return _itemSize; }
    void setItemSize(Size size) { _itemSize = size; }
    double minimumInteritemSpacing() const { return _interitem; }
    void setMinimumInteritemSpacing(double spacing) { _interitem = spacing; }
    double minimumLineSpacing() const { return _line; }
    void setMinimumLineSpacing(double spacing) { _line = spacing; }
    const EdgeInsets& sectionInset() const { return _inset; }
    void setSectionInset(const EdgeInsets& inset) { _inset = inset; }

    void prepare(const CollectionView& collectionView) override;
    // The same work for a width and item counts, without a collection view.
    void prepare(double width, const std::vector<int>& itemCounts);
    Size contentSize() const override { return _contentSize; }
    std::vector<std::pair<IndexPath, Rect>> itemsInRect(const Rect& rect) const override;
    Rect frameForItem(const IndexPath& indexPath) const override;
    bool shouldInvalidateForWidth(double width) const override { return width != _width; }
    int columns() const { return _columns; }

private:
    struct Section {
        double top = 0; // of its first row
        double bottom = 0; // with the bottom inset
        std::vector<Rect> frames;
    };

    Size _itemSize{50, 50};
    double _interitem = 10;
    double _line = 10;
    EdgeInsets _inset;
    double _width = -1;
    int _columns = 1;
    Size _contentSize;
    std::vector<Section> _sections;
};

} // namespace Kit
