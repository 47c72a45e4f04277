#pragma once
// The rows of a two-source picker (delegates, locations) in one column as
// wide as the picker's clip view: each section that has rows under its
// header (14 high, then 5), each row as high as the collection view's
// delegate (a PickerLayoutDelegate) says for that width and followed by 5;
// 10 more before every section after the first, also an empty one. Frames
// are rounded outward. The content height covers every header and row,
// never lower than the picker's least height. Rebuilt on every preparation.

#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/CollectionViewLayout.h"

#include <map>
#include <vector>

class SectionedPickerLayout : public Kit::CollectionViewLayout {
public:
    explicit SectionedPickerLayout(double minimumContentHeight) : _minimumContentHeight(minimumContentHeight) {}

    void prepare(const Kit::CollectionView& collectionView) override;
    Kit::Size contentSize() const override;
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> itemsInRect(const Kit::Rect& rect) const override;
    Kit::Rect frameForItem(const Kit::IndexPath& indexPath) const override;
    bool shouldInvalidateForWidth(double width) const override { return width != _layoutWidth; }
    std::vector<Kit::CollectionViewLayoutAttributes> elementsInRect(const Kit::Rect& rect) const override;
    // The header of a section that has rows; none for another kind or section.
    std::optional<Kit::CollectionViewLayoutAttributes> supplementaryViewAttributes(const std::string& kind,
                                                                                   const Kit::IndexPath& indexPath) const override;

    // The same work for a width and the rows' heights by section.
    void prepare(double width, const std::vector<std::vector<double>>& heights);
    double minimumContentHeight() const { return _minimumContentHeight; }
    // Section number -> header frame, for the sections that have rows.
    const std::map<int, Kit::Rect>& sectionHeaders() const { return _sectionHeaders; }

private:
    double _minimumContentHeight;
    double _layoutWidth = 0;
    double _layoutHeight = 0;
    std::map<Kit::IndexPath, Kit::Rect> _attributes;
    std::map<int, Kit::Rect> _sectionHeaders;
};
