// The lane, outlet and row attach orders: where they put links, and that
// each is a strict weak ordering on any set of links, so a sort never sees
// a circle.

#include "Components/ListView/TaskConnectionsView/ConnectionOrders.h"
#include "support/LinkLanesSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using LinkLanesTest::makeLink;

using LinkLess = std::function<bool(const ConnectionLayout&, const ConnectionLayout&)>;

ConnectionLayoutRef leveledLink(int64_t from, int64_t to, double level, bool imaginary = false)
{
    ConnectionLayoutRef link = makeLink(from, to, imaginary);
    link->setLevel(level);
    return link;
}

// Irreflexive, asymmetric, transitive, and "neither before the other" transitive.
void expectStrictWeakOrdering(const std::vector<ConnectionLayoutRef>& links, const LinkLess& less)
{
    for (const auto& a : links) {
        ASSERT_FALSE(less(*a, *a));
        for (const auto& b : links) {
            ASSERT_FALSE(less(*a, *b) && less(*b, *a));
            for (const auto& c : links) {
                if (less(*a, *b) && less(*b, *c))
                    ASSERT_TRUE(less(*a, *c));
                bool abAlike = !less(*a, *b) && !less(*b, *a), bcAlike = !less(*b, *c) && !less(*c, *b);
                if (abAlike && bcAlike)
                    ASSERT_TRUE(!less(*a, *c) && !less(*c, *a));
            }
        }
    }
}

TEST(ConnectionOrders, LaneOrderPutsUpwardLinksFirstThenLaterStartsThenShorterEnds)
{
    std::vector<ConnectionLayoutRef> links = {makeLink(1, 4), makeLink(2, 5), makeLink(2, 3), makeLink(6, 1),
                                              makeLink(2, 3, true), makeLink(9, 2)};
    // Upward (9,2) before (6,1); then from row 2: (2,3) stored, (2,3)
    // imaginary, (2,5); then (1,4).
    std::vector<ConnectionLayoutRef> expected = {links[5], links[3], links[2], links[4], links[1], links[0]};
    std::sort(links.begin(), links.end(), [](auto& x, auto& y) { return laneOrderLess(*x, *y); });
    EXPECT_EQ(links, expected);
}

TEST(ConnectionOrders, RowOrderKeepsTheCircleOfMixedDirectionsApart)
{
    // At row 5: in from row 0 (level 1), out to row 4 and in from row 7
    // (level 0). Each pair has one order; the three sort one way.
    ConnectionLayoutRef fromAbove = leveledLink(0, 5, 1), toAbove = leveledLink(5, 4, 0),
                        fromBelow = leveledLink(7, 5, 0);
    std::vector<ConnectionLayoutRef> row = {fromBelow, fromAbove, toAbove};
    auto less = [](const ConnectionLayout& x, const ConnectionLayout& y) { return rowAttachOrderLess(x, y, 5); };
    expectStrictWeakOrdering(row, less);
    std::sort(row.begin(), row.end(), [&](auto& x, auto& y) { return less(*x, *y); });
    EXPECT_EQ(row, (std::vector<ConnectionLayoutRef>{toAbove, fromAbove, fromBelow}));
}

TEST(ConnectionOrders, EveryOrderIsStrictWeakOnRandomLinks)
{
    std::mt19937 random(5);
    std::uniform_int_distribution<int> rowOf(0, 9), levelOf(0, 3), coin(0, 3);
    for (int round = 0; round < 20; ++round) {
        std::vector<ConnectionLayoutRef> links, atRow;
        const int64_t row = 5;
        for (int i = 0; i < 24; ++i) {
            int64_t from = rowOf(random), to = rowOf(random);
            if (from == to)
                continue;
            links.push_back(leveledLink(from, to, levelOf(random), coin(random) == 0));
            if (i % 2 == 0 && from != row)
                atRow.push_back(leveledLink(row, from, levelOf(random), coin(random) == 0));
            else if (to != row)
                atRow.push_back(leveledLink(to, row, levelOf(random), coin(random) == 0));
        }
        SCOPED_TRACE(round);
        expectStrictWeakOrdering(links, laneOrderLess);
        expectStrictWeakOrdering(links, outletOrderLess);
        expectStrictWeakOrdering(atRow, [row](const ConnectionLayout& x, const ConnectionLayout& y) {
            return rowAttachOrderLess(x, y, row);
        });
    }
}

} // namespace
