/*
 * Each order compares a tuple of its own first and falls back to one shared tie-break, so equal
 * ranks still sort the same way every time.
 */
#include "Components/ListView/TaskConnectionsView/ConnectionOrders.h"

#include <tuple>

namespace {

auto tieBreak(const ConnectionLayout& link)
{
    const ZFoundation::ForeignID& key = link.edgeKey();
    return std::make_tuple(link.from(), link.to(), link.isImaginary(), key.count, key.ids[0], key.ids[1]);
}

} // namespace

bool laneOrderLess(const ConnectionLayout& x, const ConnectionLayout& y)
{
    // False sorts before true, which puts upward links first; negating `from` puts 7 ahead of 3.
    auto key = [](const ConnectionLayout& link) {
        return std::make_tuple(link.runsDownwards(), -link.from(), link.to());
    };
    auto kx = key(x), ky = key(y);
    if (kx != ky)
        return kx < ky;
    return tieBreak(x) < tieBreak(y);
}

bool outletOrderLess(const ConnectionLayout& x, const ConnectionLayout& y)
{
    auto key = [](const ConnectionLayout& link) { return std::make_tuple(-link.from(), -link.to()); };
    auto kx = key(x), ky = key(y);
    if (kx != ky)
        return kx < ky;
    return tieBreak(x) < tieBreak(y);
}

bool rowAttachOrderLess(const ConnectionLayout& x, const ConnectionLayout& y, int64_t row)
{
    // At row 5, links to rows above at levels 1 and 2 come in that order, then links to rows below
    // at levels 3 and 1. Levels must not change during a sort.
    auto key = [row](const ConnectionLayout& link) {
        int64_t other = link.from() == row ? link.to() : link.from();
        bool below = other > row;
        return std::make_tuple(below, below ? -link.level() : link.level(), other);
    };
    auto kx = key(x), ky = key(y);
    if (kx != ky)
        return kx < ky;
    return tieBreak(x) < tieBreak(y);
}
