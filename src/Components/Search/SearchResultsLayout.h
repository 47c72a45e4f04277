#pragma once
// The search results in one column: per section a header with the list's
// title, then the result rows, each as tall as the delegate measures it,
// divided by indented one-point separators and underlaid by a faint
// section background. All frames come from one pass in prepare and are
// kept until the collection view lays out anew (a reload, a change of the
// data or of the width); scrolling reuses them.

#include "Platform/Kit/CollectionViewLayout.h"

#include <map>

class SearchResultsLayout;

// Adopted by the collection view's delegate.
class SearchResultsLayoutDelegate {
public:
    virtual ~SearchResultsLayoutDelegate() = default;
    virtual double heightForItem(const Kit::CollectionView& view, const SearchResultsLayout& layout,
                                 const Kit::IndexPath& indexPath, double width) = 0;
};

class SearchResultsLayout : public Kit::CollectionViewLayout {
public:
    // Separators start this far from the left edge.
    static constexpr double separatorIndent = 47;

    void prepare(const Kit::CollectionView& collectionView) override;
    // The width, and the last section's last row's bottom plus the bottom inset.
    Kit::Size contentSize() const override;
    std::vector<std::pair<Kit::IndexPath, Kit::Rect>> itemsInRect(const Kit::Rect& rect) const override;
    Kit::Rect frameForItem(const Kit::IndexPath& indexPath) const override;
    bool shouldInvalidateForWidth(double width) const override { return width != _width; }
    // Rows, then headers, that meet the rectangle.
    std::vector<Kit::CollectionViewLayoutAttributes> elementsInRect(const Kit::Rect& rect) const override;
    std::optional<Kit::CollectionViewLayoutAttributes> supplementaryViewAttributes(
        const std::string& kind, const Kit::IndexPath& indexPath) const override;

    // Drawn under the rows by the list: keyed by the row above.
    const std::map<Kit::IndexPath, Kit::Rect>& separators() const { return _separators; }
    const std::map<int, Kit::Rect>& sectionBackgrounds() const { return _sectionBackgrounds; }
    const std::map<int, Kit::Rect>& sectionHeaders() const { return _sectionHeaders; }
    double width() const { return _width; }

private:
    std::map<Kit::IndexPath, Kit::Rect> _attributes;
    std::map<Kit::IndexPath, Kit::Rect> _separators;
    std::map<int, Kit::Rect> _sectionHeaders;
    std::map<int, Kit::Rect> _sectionBackgrounds;
    double _width = -1;
    int _sections = 0;
    // The bottom of the last section's last row; none when it is empty.
    std::optional<double> _lastRowBottom;
};
