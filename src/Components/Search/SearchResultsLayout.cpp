// One pass over the sections fills the four caches; every later question
// is a lookup.

#include "Components/Search/SearchResultsLayout.h"

#include "Components/Search/SearchConstants.h"
#include "Platform/Kit/CollectionView.h"

using Kit::CollectionElementCategory;
using Kit::CollectionViewLayoutAttributes;
using Kit::IndexPath;
using Kit::Rect;
using C = SearchConstants;

// Walks down the column with two positions: y is the top of the current section and c the top of
// the next row within it. The caches are emptied first, so nothing survives from sections or rows
// that are gone.
void SearchResultsLayout::prepare(const Kit::CollectionView& view)
{
    _attributes.clear();
    _separators.clear();
    _sectionHeaders.clear();
    _sectionBackgrounds.clear();
    _lastRowBottom.reset();
    _width = view.bounds().width();
    _sections = view.numberOfSections();
    // Row heights come from the list's delegate. If it cannot measure them, the caches stay empty
    // and lookups find nothing.
    auto* delegate = dynamic_cast<SearchResultsLayoutDelegate*>(view.delegate());
    if (!delegate)
        return;

    const double L = C::layoutLeftInset, R = C::layoutRightInset, I = C::itemLeftInset;
    double y = C::layoutTopInset;
    for (int s = 0; s < _sections; ++s) {
        Rect header(L, y, _width - L - R, C::headerHeight);
        _sectionHeaders[s] = header;
        const double top = header.maxY() + C::rowGap;
        const double w = _width - L - I - R;
        double c = top;
        const int n = view.numberOfItemsInSection(s);
        // Two rows of heights 30 and 40 from top T with gap G: the first spans T to T + 30, the
        // separator sits at T + 30, the second starts at T + 30 + G, and c ends at T + 70 + G.
        for (int i = 0; i < n; ++i) {
            IndexPath p{s, i};
            double h = delegate->heightForItem(view, *this, p, w);
            _attributes[p] = Rect(L + I, c, w, h);
            c += h;
            // A separator belongs to the row above it, so the last row has none and n rows make n
            // - 1 separators.
            if (i + 1 < n) {
                _separators[p] = Rect(separatorIndent, c, w - separatorIndent, 1);
                c += C::rowGap;
            }
        }
        // Ends one point above the bottom of the section's last row.
        _sectionBackgrounds[s] = Rect(L, top, _width - L - R, c - top - 1);
        y = c + C::sectionSpacing;
        if (s + 1 == _sections && n > 0)
            _lastRowBottom = c;
    }
}

Kit::Size SearchResultsLayout::contentSize() const
{
    if (_sections == 0)
        return {0, 0};
    return {_width, _lastRowBottom.value_or(0) + C::layoutBottomInset};
}

std::vector<std::pair<IndexPath, Rect>> SearchResultsLayout::itemsInRect(const Rect& rect) const
{
    std::vector<std::pair<IndexPath, Rect>> items;
    // Checks each cached row; the result follows the map's key order.
    for (auto& [path, frame] : _attributes)
        if (Kit::rectsIntersect(frame, rect))
            items.emplace_back(path, frame);
    return items;
}

Rect SearchResultsLayout::frameForItem(const IndexPath& indexPath) const
{
    auto it = _attributes.find(indexPath);
    return it == _attributes.end() ? Rect{} : it->second;
}

std::vector<CollectionViewLayoutAttributes> SearchResultsLayout::elementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> elements;
    for (auto& [path, frame] : itemsInRect(rect))
        elements.push_back({CollectionElementCategory::Item, {}, path, frame});
    // A header uses item 0 of its section as its path, the same path as the first row; the
    // category tells the two apart.
    for (auto& [section, frame] : _sectionHeaders)
        if (Kit::rectsIntersect(frame, rect))
            elements.push_back({CollectionElementCategory::SupplementaryView, Kit::CollectionElementKindSectionHeader,
                                IndexPath{section, 0}, frame});
    return elements;
}

std::optional<CollectionViewLayoutAttributes> SearchResultsLayout::supplementaryViewAttributes(
    const std::string& kind, const IndexPath& indexPath) const
{
    if (kind != Kit::CollectionElementKindSectionHeader)
        return std::nullopt;
    // Only the section of the path matters for the lookup; the item is passed back unchanged.
    auto it = _sectionHeaders.find(indexPath.section);
    if (it == _sectionHeaders.end())
        return std::nullopt;
    return CollectionViewLayoutAttributes{CollectionElementCategory::SupplementaryView,
                                          Kit::CollectionElementKindSectionHeader, indexPath, it->second};
}
