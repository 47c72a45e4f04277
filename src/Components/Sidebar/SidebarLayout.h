#pragma once
// The sidebar in one column: per section a header, the items one below the
// other, thin gaps between the items of the sections that ask for them (the
// reorderable ones), and an optional footer. Every height comes from the
// collection view's delegate; the layout keeps the margins and spacing,
// computes every frame in one pass and answers from its caches. A drop near
// a gap targets the gap, grown by 10 points on every side for the test.

#include "Platform/Kit/CollectionViewLayout.h"

#include <map>

class SidebarLayout;

// Adopted by the collection view's delegate.
class SidebarLayoutDelegate {
public:
    virtual ~SidebarLayoutDelegate() = default;
    virtual bool showsInterItemGaps(const Kit::CollectionView& view, const SidebarLayout& layout, int section) = 0;
    virtual bool showsHeader(const Kit::CollectionView& view, const SidebarLayout& layout, int section) = 0;
    virtual bool showsFooter(const Kit::CollectionView& view, const SidebarLayout& layout, int section) = 0;
    virtual double heightForHeader(const Kit::CollectionView& view, const SidebarLayout& layout, int section,
                                   double width) = 0;
    virtual double heightForFooter(const Kit::CollectionView& view, const SidebarLayout& layout, int section,
                                   double width) = 0;
    virtual double heightForItem(const Kit::CollectionView& view, const SidebarLayout& layout,
                                 const Kit::IndexPath& indexPath, double width) = 0;
};

class SidebarLayout : public Kit::CollectionViewLayout {
public:
    static constexpr double gapHeight = 4;
    // A gap between two items starts this far above the lower one.
    static constexpr double gapShift = 2;
    static constexpr double gapSideInset = 25;
    static constexpr double dropTargetGrowth = 10;

    void prepare(const Kit::CollectionView& collectionView) override;
    // The widest element's width, and the lowest element's bottom (items,
    // headers and footers of every section) plus the bottom margin.
    Kit::Size contentSize() const override;
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> itemsInRect(const Kit::Rect& rect) const override;
    Kit::Rect frameForItem(const Kit::IndexPath& indexPath) const override;
    bool shouldInvalidateForWidth(double width) const override { return width != _width; }
    // Items, headers and footers, by ascending top edge.
    std::vector<Kit::CollectionViewLayoutAttributes> elementsInRect(const Kit::Rect& rect) const override;
    std::optional<Kit::CollectionViewLayoutAttributes> supplementaryViewAttributes(
        const std::string& kind, const Kit::IndexPath& indexPath) const override;
    // Keyed by the item after the gap; (count, s) is the gap after a
    // section's last item, (0, s) the only gap of an empty section.
    std::optional<Kit::CollectionViewLayoutAttributes> interItemGapBefore(const Kit::IndexPath& indexPath) const override;
    std::optional<Kit::CollectionViewLayoutAttributes> dropTargetAtPoint(Kit::Point point) const override;

    double width() const { return _width; }
    // Room above the first header that the content can scroll into, as the
    // scroll view's top content inset would give.
    double topContentInset() const { return _topContentInset; }
    void setTopContentInset(double inset) { _topContentInset = inset; }

private:
    std::map<Kit::IndexPath, Kit::Rect> _attributes;
    std::map<Kit::IndexPath, Kit::Rect> _gaps;
    std::map<int, Kit::Rect> _sectionHeaders;
    std::map<int, Kit::Rect> _sectionFooters;
    double _width = -1.0;
    double _bottom = -1.0; // of the lowest element; -1 with none
    int _sections = 0;
    double _topContentInset = 0;
};
