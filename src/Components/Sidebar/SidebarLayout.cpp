// One pass over the sections fills four caches; every later question is a
// lookup. The content height counts every item, header and footer, so that
// an empty last section cannot cut off the sections above it.

#include "Components/Sidebar/SidebarLayout.h"

#include "Components/Sidebar/SidebarConstants.h"
#include "Platform/Kit/CollectionView.h"

#include <algorithm>

using Kit::CollectionElementCategory;
using Kit::CollectionViewLayoutAttributes;
using Kit::IndexPath;
using Kit::Rect;
using C = SidebarConstants;

// Computes the frames of headers, items, gaps and footers from top to bottom, then answers
// geometry questions from the results. prepare walks the sections with a running y, asks the
// delegate for visibility and heights, and fills the maps that the const methods read, so it has
// to run before them and again after its inputs change, the top inset included. _bottom follows
// the lowest header, item or footer and gives contentSize its height. Gaps stay out of
// elementsInRect and are reached through interItemGapBefore and dropTargetAtPoint.
void SidebarLayout::prepare(const Kit::CollectionView& view)
{
    // The caches have to start empty, because the maps would otherwise keep frames for sections or
    // items that no longer exist.
    _attributes.clear();
    _gaps.clear();
    _sectionHeaders.clear();
    _sectionFooters.clear();
    _bottom = -1;
    _width = view.bounds().width();
    _sections = view.numberOfSections();
    // Until the view has its delegate there is nothing to lay out.
    auto* delegate = dynamic_cast<SidebarLayoutDelegate*>(view.delegate());
    if (!delegate)
        return;

    double y = _topContentInset;
    const double contentWidth = _width - C::leftInset - C::itemIndent - C::rightInset;
    const double itemX = C::leftInset + C::itemIndent;
    auto lower = [this](const Rect& frame) { _bottom = std::max(_bottom, frame.maxY()); };
    for (int s = 0; s < view.numberOfSections(); ++s) {
        if (delegate->showsHeader(view, *this, s)) {
            double h = delegate->heightForHeader(view, *this, s, contentWidth);
            Rect frame(C::leftInset, y, _width - C::leftInset - C::rightInset, h);
            _sectionHeaders[s] = frame;
            lower(frame);
            y = frame.maxY() + C::headerSpacing;
        }
        bool gaps = delegate->showsInterItemGaps(view, *this, s);
        int n = view.numberOfItemsInSection(s);
        for (int i = 0; i < n; ++i) {
            IndexPath p{s, i};
            double h = delegate->heightForItem(view, *this, p, contentWidth);
            Rect frame(itemX, y, contentWidth, h);
            _attributes[p] = frame;
            lower(frame);
            // y is still the item's top here, so the gap is centred on that edge: for an item at
            // 100 it covers 98 to 102. Gaps do not pass through lower and take no room of their
            // own in the column.
            if (gaps)
                _gaps[p] = Rect(itemX + gapSideInset, y - gapShift, contentWidth - 2 * gapSideInset, gapHeight);
            y = frame.maxY() + (i + 1 < n ? C::itemSpacing : 0);
        }
        if (gaps) // after the last item, not shifted up
            _gaps[IndexPath{s, n}] = Rect(itemX + gapSideInset, y, contentWidth - 2 * gapSideInset, gapHeight);
        if (delegate->showsFooter(view, *this, s)) {
            double h = delegate->heightForFooter(view, *this, s, contentWidth);
            Rect frame(C::leftInset, y + C::footerSpacing, contentWidth, h);
            _sectionFooters[s] = frame;
            lower(frame);
            y = frame.maxY();
        }
        // Spacing after the last section moves y but not _bottom, so it does not add to the
        // content height.
        y += C::sectionSpacing;
    }
}

Kit::Size SidebarLayout::contentSize() const
{
    if (_sections == 0)
        return {0, 0};
    // _bottom is still -1 when there are sections but nothing was laid out; clamping it to 0
    // leaves just the bottom margin as the height.
    return {_width, std::max(0.0, _bottom) + C::bottomMargin};
}

std::vector<std::pair<IndexPath, Rect>> SidebarLayout::itemsInRect(const Rect& rect) const
{
    std::vector<std::pair<IndexPath, Rect>> items;
    for (auto& [path, frame] : _attributes)
        if (Kit::rectsIntersect(frame, rect))
            items.emplace_back(path, frame);
    return items;
}

Rect SidebarLayout::frameForItem(const IndexPath& indexPath) const
{
    auto it = _attributes.find(indexPath);
    return it == _attributes.end() ? Rect() : it->second;
}

std::vector<CollectionViewLayoutAttributes> SidebarLayout::elementsInRect(const Rect& rect) const
{
    std::vector<CollectionViewLayoutAttributes> elements;
    for (auto& [path, frame] : _attributes)
        if (Kit::rectsIntersect(frame, rect))
            elements.push_back({CollectionElementCategory::Item, {}, path, frame});
    for (auto& [section, frame] : _sectionHeaders)
        if (Kit::rectsIntersect(frame, rect))
            elements.push_back(
                {CollectionElementCategory::SupplementaryView, Kit::CollectionElementKindSectionHeader, {section, 0}, frame});
    for (auto& [section, frame] : _sectionFooters)
        if (Kit::rectsIntersect(frame, rect))
            elements.push_back(
                {CollectionElementCategory::SupplementaryView, Kit::CollectionElementKindSectionFooter, {section, 0}, frame});
    // The three maps were appended one after another, so the list still has to be ordered by top
    // edge. The stable sort keeps items before headers before footers where tops are equal.
    std::stable_sort(elements.begin(), elements.end(),
                     [](const auto& a, const auto& b) { return a.frame.minY() < b.frame.minY(); });
    return elements;
}

std::optional<CollectionViewLayoutAttributes> SidebarLayout::supplementaryViewAttributes(const std::string& kind,
                                                                                         const IndexPath& indexPath) const
{
    const std::map<int, Rect>* cache = kind == Kit::CollectionElementKindSectionHeader   ? &_sectionHeaders
                                       : kind == Kit::CollectionElementKindSectionFooter ? &_sectionFooters
                                                                                         : nullptr;
    if (!cache)
        return std::nullopt;
    auto it = cache->find(indexPath.section);
    if (it == cache->end())
        return std::nullopt;
    // The returned path has item 0 whatever item was asked for, matching the paths that
    // elementsInRect gives to headers and footers.
    return CollectionViewLayoutAttributes{CollectionElementCategory::SupplementaryView, kind, {indexPath.section, 0},
                                          it->second};
}

std::optional<CollectionViewLayoutAttributes> SidebarLayout::interItemGapBefore(const IndexPath& indexPath) const
{
    auto it = _gaps.find(indexPath);
    if (it == _gaps.end())
        return std::nullopt;
    return CollectionViewLayoutAttributes{CollectionElementCategory::InterItemGap, {}, indexPath, it->second};
}

std::optional<CollectionViewLayoutAttributes> SidebarLayout::dropTargetAtPoint(Kit::Point point) const
{
    std::optional<CollectionViewLayoutAttributes> item = CollectionViewLayout::dropTargetAtPoint(point);
    // Gaps win over the base class's answer. The negative inset grows the test area: a gap
    // covering 98 to 102 accepts 88 to 112, so the item whose top is at 100 becomes the target
    // only further down or within about 15 points of its sides. The returned frame is the ungrown
    // one, and where grown gaps overlap, the first in map order wins.
    for (auto& [path, frame] : _gaps)
        if (Kit::pointInRect(point, frame.insetBy(-dropTargetGrowth, -dropTargetGrowth)))
            return CollectionViewLayoutAttributes{CollectionElementCategory::InterItemGap, {}, path, frame};
    return item;
}
