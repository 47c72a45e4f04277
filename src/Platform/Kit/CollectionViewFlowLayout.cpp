/*
 * Places items of one size in wrapped rows, section below section, and finds those that meet a
 * rectangle. prepare turns the width and item counts into stored frames; the queries only read
 * these, so it has to run first, and again after a change of size, spacing or inset.
 */
#include "Platform/Kit/CollectionViewFlowLayout.h"

#include "Platform/Kit/CollectionView.h"

#include <algorithm>
#include <cmath>

namespace Kit {

void CollectionViewFlowLayout::prepare(const CollectionView& collectionView)
{
    std::vector<int> counts(collectionView.numberOfSections());
    for (int s = 0; s < int(counts.size()); ++s)
        counts[s] = collectionView.numberOfItemsInSection(s);
    prepare(collectionView.frame().width(), counts);
}

void CollectionViewFlowLayout::prepare(double width, const std::vector<int>& itemCounts)
{
    _width = width;
    double usable = width - _inset.left - _inset.right;
    double step = _itemSize.width + _interitem;
    // n columns need n widths but only n - 1 spacings, hence the spacing added to the usable
    // width. With 320 usable, items 50 wide and spacing 10, 330 / 60 gives 5 columns and the gap
    // becomes (320 - 250) / 4 = 17.5. One column is the minimum, even for an item wider than the
    // view, as the row arithmetic divides by it.
    _columns = std::max(1, int(std::floor((usable + _interitem) / (step > 0 ? step : 1))));
    // Spare width goes between the items, as the rows are justified.
    double gap = _columns > 1 ? std::max(_interitem, (usable - _columns * _itemSize.width) / (_columns - 1)) : 0;
    _sections.assign(itemCounts.size(), {});
    double y = 0;
    for (size_t s = 0; s < itemCounts.size(); ++s) {
        Section& section = _sections[s];
        y += _inset.top;
        section.top = y;
        int count = std::max(0, itemCounts[s]);
        section.frames.resize(count);
        for (int i = 0; i < count; ++i) {
            int row = i / _columns, column = i % _columns;
            section.frames[i] = {_inset.left + column * (_itemSize.width + gap),
                                 y + row * (_itemSize.height + _line), _itemSize.width, _itemSize.height};
        }
        // Rounds up: 7 items in 5 columns take 2 rows. An empty section has no rows and adds only
        // its insets.
        int rows = (count + _columns - 1) / _columns;
        y += rows > 0 ? rows * _itemSize.height + (rows - 1) * _line : 0;
        y += _inset.bottom;
        section.bottom = y;
    }
    _contentSize = {width, y};
}

std::vector<std::pair<IndexPath, Rect>> CollectionViewFlowLayout::itemsInRect(const Rect& rect) const
{
    std::vector<std::pair<IndexPath, Rect>> result;
    // Sections and the rows in them are in ascending y: find the first that can meet the rectangle.
    auto first = std::upper_bound(_sections.begin(), _sections.end(), rect.minY(),
                                  [](double y, const Section& s) { return y < s.bottom; });
    for (auto it = first; it != _sections.end() && it->top < rect.maxY(); ++it) {
        int s = int(it - _sections.begin());
        double rowStep = _itemSize.height + _line;
        // Starts at the row whose step holds the rectangle's top; if that falls in the spacing
        // under the row, the intersection test drops its items.
        int firstRow = rowStep > 0 ? std::max(0, int(std::floor((rect.minY() - it->top) / rowStep))) : 0;
        for (size_t i = size_t(firstRow) * _columns; i < it->frames.size(); ++i) {
            const Rect& frame = it->frames[i];
            if (frame.minY() >= rect.maxY())
                break;
            if (rectsIntersect(frame, rect))
                result.push_back({{s, int(i)}, frame});
        }
    }
    return result;
}

Rect CollectionViewFlowLayout::frameForItem(const IndexPath& p) const
{
    if (p.section < 0 || p.section >= int(_sections.size()))
        return {};
    const auto& frames = _sections[p.section].frames;
    if (p.item < 0 || p.item >= int(frames.size()))
        return {};
    return frames[p.item];
}

} // namespace Kit
