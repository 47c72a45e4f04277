#pragma once
// The tag picker's rows in one column as wide as the picker, under one
// section header (14 high, then 5): each row as high as the collection
// view's delegate says for that width, 5 apart, frames rounded outward.
// Every section is laid out, each under its own header, 10 apart, so that
// the content height covers every row.

#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/CollectionViewLayout.h"

#include <map>
#include <vector>

class TagPickerLayoutDelegate {
public:
    virtual ~TagPickerLayoutDelegate() = default;
    virtual double heightForItem(const Kit::IndexPath& indexPath, double width) = 0;
};

class TagsPickerLayout : public Kit::CollectionViewLayout {
public:
    void prepare(const Kit::CollectionView& collectionView) override;
    // Never lower than the tag picker's least content height.
    Kit::Size contentSize() const override;
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> itemsInRect(const Kit::Rect& rect) const override;
    Kit::Rect frameForItem(const Kit::IndexPath& indexPath) const override;
    bool shouldInvalidateForWidth(double width) const override { return width != _layoutWidth; }
    std::vector<Kit::CollectionViewLayoutAttributes> elementsInRect(const Kit::Rect& rect) const override;
    std::optional<Kit::CollectionViewLayoutAttributes> supplementaryViewAttributes(const std::string& kind,
                                                                                   const Kit::IndexPath& indexPath) const override;

    // The same work for a width and the rows' heights by section (tests, sizing).
    void prepare(double width, const std::vector<std::vector<double>>& heights);
    const std::vector<Kit::Rect>& sectionHeaders() const { return _sectionHeaders; }

private:
    double _layoutWidth = 0;
    double _layoutHeight = 0;
    std::map<Kit::IndexPath, Kit::Rect> _attributes;
    std::vector<Kit::Rect> _sectionHeaders;
};
