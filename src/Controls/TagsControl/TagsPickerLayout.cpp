/*
 * Stacks the tag picker's sections from top to bottom, each as a full-width header with its rows
 * below. prepare(collectionView) gathers the row heights and hands them to prepare(width,
 * heights), which turns them into cached rects. The queries only read that cache, so a prepare
 * call has to come before them and again after a change of items, heights or width. An empty
 * section takes no space but keeps a blank header slot, so a section number still indexes the
 * header list.
 */
#include "Controls/TagsControl/TagsPickerLayout.h"

#include "Controls/TagsControl/TagsControlConstants.h"
#include "Platform/Kit/ClipView.h"

#include <algorithm>

using C = TagsControlConstants;

void TagsPickerLayout::prepare(const Kit::CollectionView& collectionView)
{
    // Without a delegate of this type the cast gives null and the rows fall back to the fixed
    // rowHeight.
    auto* delegate = dynamic_cast<TagPickerLayoutDelegate*>(collectionView.delegate());
    const Kit::View* clip = collectionView.superview();
    double width = clip ? clip->bounds().width() : collectionView.frame().width();
    std::vector<std::vector<double>> heights;
    for (int s = 0; s < collectionView.numberOfSections(); ++s) {
        heights.emplace_back();
        for (int i = 0; i < collectionView.numberOfItemsInSection(s); ++i)
            heights.back().push_back(delegate ? delegate->heightForItem({s, i}, width) : C::rowHeight);
    }
    prepare(width, heights);
}

void TagsPickerLayout::prepare(double width, const std::vector<std::vector<double>>& heights)
{
    _layoutWidth = width;
    _layoutHeight = 0;
    _attributes.clear();
    _sectionHeaders.clear();
    double y = 0;
    for (size_t s = 0; s < heights.size(); ++s) {
        if (heights[s].empty()) {
            _sectionHeaders.push_back({});
            continue;
        }
        // y stays 0 until a section with rows is placed, so leading empty sections put no gap
        // above the first header.
        if (y > 0)
            y += C::sectionSpacing;
        Kit::Rect header = Kit::Rect(0, y, width, C::sectionHeaderHeight).integral();
        _sectionHeaders.push_back(header);
        y = header.maxY() + C::sectionHeaderSpacing;
        for (size_t i = 0; i < heights[s].size(); ++i) {
            if (i > 0)
                y += C::rowSpacing;
            Kit::Rect row = Kit::Rect(0, y, width, heights[s][i]).integral();
            _attributes[{int(s), int(i)}] = row;
            // The next row starts from the rounded rect's bottom, not from the raw height, so
            // rounding cannot make rows overlap.
            y = row.maxY();
        }
        // Taken at the last row's bottom edge, so no trailing spacing counts. If no section has
        // rows it stays 0 and contentSize() answers with the minimum.
        _layoutHeight = y;
    }
}

Kit::Size TagsPickerLayout::contentSize() const
{
    return {_layoutWidth, std::max(_layoutHeight, C::minimumContentHeight)};
}

std::vector<std::pair<Kit::IndexPath, Kit::Rect>> TagsPickerLayout::itemsInRect(const Kit::Rect& rect) const
{
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> out;
    for (auto& [path, frame] : _attributes)
        if (Kit::rectsIntersect(rect, frame))
            out.push_back({path, frame});
    return out;
}

Kit::Rect TagsPickerLayout::frameForItem(const Kit::IndexPath& indexPath) const
{
    auto it = _attributes.find(indexPath);
    return it == _attributes.end() ? Kit::Rect() : it->second;
}

std::vector<Kit::CollectionViewLayoutAttributes> TagsPickerLayout::elementsInRect(const Kit::Rect& rect) const
{
    std::vector<Kit::CollectionViewLayoutAttributes> out;
    for (auto& [path, frame] : itemsInRect(rect))
        out.push_back({Kit::CollectionElementCategory::Item, {}, path, frame});
    for (size_t s = 0; s < _sectionHeaders.size(); ++s)
        if (Kit::rectsIntersect(rect, _sectionHeaders[s]))
            out.push_back({Kit::CollectionElementCategory::SupplementaryView, Kit::CollectionElementKindSectionHeader,
                           {int(s), 0}, _sectionHeaders[s]});
    return out;
}

std::optional<Kit::CollectionViewLayoutAttributes>
TagsPickerLayout::supplementaryViewAttributes(const std::string& kind, const Kit::IndexPath& indexPath) const
{
    // A section without rows holds the blank rect from prepare(), so it reports no header, just
    // like another kind or a section out of range.
    if (kind != Kit::CollectionElementKindSectionHeader || indexPath.section < 0 ||
        size_t(indexPath.section) >= _sectionHeaders.size() || _sectionHeaders[size_t(indexPath.section)].isEmpty())
        return std::nullopt;
    return Kit::CollectionViewLayoutAttributes{Kit::CollectionElementCategory::SupplementaryView, kind,
                                               indexPath, _sectionHeaders[size_t(indexPath.section)]};
}
