/*
 * Stacks headers and rows down one column and answers geometry queries from the frames it stored.
 * Preparing from a collection view gathers the width and row heights and hands them to the second
 * prepare, which rebuilds both frame maps from scratch. The queries read those maps only, so they
 * describe the last preparation, not the current data.
 */
#include "Controls/PickerControl/SectionedPickerLayout.h"

#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/PickerControl/PickerLayoutDelegate.h"

#include <algorithm>

using C = PickerControlConstants;

void SectionedPickerLayout::prepare(const Kit::CollectionView& collectionView)
{
    auto* delegate = dynamic_cast<PickerLayoutDelegate*>(collectionView.delegate());
    const Kit::View* clip = collectionView.superview();
    double width = clip ? clip->bounds().width() : collectionView.frame().width();
    std::vector<std::vector<double>> heights;
    for (int s = 0; s < collectionView.numberOfSections(); ++s) {
        heights.emplace_back();
        // Without a PickerLayoutDelegate each row gets the constant height.
        for (int i = 0; i < collectionView.numberOfItemsInSection(s); ++i)
            heights.back().push_back(delegate ? delegate->heightForItem({s, i}, width) : C::rowHeight);
    }
    prepare(width, heights);
}

void SectionedPickerLayout::prepare(double width, const std::vector<std::vector<double>>& heights)
{
    _layoutWidth = width;
    _layoutHeight = 0;
    _attributes.clear();
    _sectionHeaders.clear();
    double y = 0;
    for (size_t s = 0; s < heights.size(); ++s) {
        // The gap is added before the emptiness test, so an empty section still widens the
        // distance. With row heights {20}, {}, {20}, the first row spans 19 to 39 and y becomes
        // 44; two gaps of 10 put the last header at 64 and its row at 83 to 103.
        if (s > 0)
            y += C::sectionSpacing;
        if (heights[s].empty())
            continue;
        Kit::Rect header = Kit::Rect(0, y, width, C::sectionHeaderHeight).integral();
        _sectionHeaders[int(s)] = header;
        _layoutHeight = std::max(_layoutHeight, header.maxY());
        y = header.maxY() + C::sectionHeaderSpacing;
        for (size_t i = 0; i < heights[s].size(); ++i) {
            Kit::Rect row = Kit::Rect(0, y, width, heights[s][i]).integral();
            _attributes[{int(s), int(i)}] = row;
            // Measured to the row's bottom, so the spacing after the last row is not counted: 103
            // in that example, not 108.
            _layoutHeight = std::max(_layoutHeight, row.maxY());
            // Continues from the rounded edge, so a row whose height is a fraction cannot overlap
            // the next one.
            y = row.maxY() + C::rowSpacing;
        }
    }
}

Kit::Size SectionedPickerLayout::contentSize() const
{
    return {_layoutWidth, std::max(_layoutHeight, _minimumContentHeight)};
}

std::vector<std::pair<Kit::IndexPath, Kit::Rect>> SectionedPickerLayout::itemsInRect(const Kit::Rect& rect) const
{
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> out;
    for (auto& [path, frame] : _attributes)
        if (Kit::rectsIntersect(rect, frame))
            out.push_back({path, frame});
    return out;
}

Kit::Rect SectionedPickerLayout::frameForItem(const Kit::IndexPath& indexPath) const
{
    auto it = _attributes.find(indexPath);
    // An unknown path, such as one newer than the last preparation, yields an empty rectangle.
    return it == _attributes.end() ? Kit::Rect() : it->second;
}

std::vector<Kit::CollectionViewLayoutAttributes> SectionedPickerLayout::elementsInRect(const Kit::Rect& rect) const
{
    std::vector<Kit::CollectionViewLayoutAttributes> out;
    for (auto& [path, frame] : itemsInRect(rect))
        out.push_back({Kit::CollectionElementCategory::Item, {}, path, frame});
    for (auto& [section, frame] : _sectionHeaders)
        if (Kit::rectsIntersect(rect, frame))
            out.push_back({Kit::CollectionElementCategory::SupplementaryView, Kit::CollectionElementKindSectionHeader,
                           {section, 0}, frame});
    return out;
}

std::optional<Kit::CollectionViewLayoutAttributes>
SectionedPickerLayout::supplementaryViewAttributes(const std::string& kind, const Kit::IndexPath& indexPath) const
{
    // Only the section is looked up; the path's item is ignored and handed back unchanged.
    auto it = _sectionHeaders.find(indexPath.section);
    if (kind != Kit::CollectionElementKindSectionHeader || it == _sectionHeaders.end())
        return std::nullopt;
    return Kit::CollectionViewLayoutAttributes{Kit::CollectionElementCategory::SupplementaryView, kind, indexPath,
                                               it->second};
}
