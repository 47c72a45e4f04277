/*
 * Checks the record of removals, insertions and moves that turns an old list of rows into a new
 * one. Each result is replayed on the old list and must give the new list, and the moves must also
 * match exactly, either a table worked out by hand or a slow reference computation. Random lists
 * run both checks over many rounds. Lists with repeated rows take a separate path that replaces
 * everything.
 */
#include "Foundation/PermutationInstructions.h"

#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <set>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

using Moves = std::vector<PermutationMove>;
using Rows = std::vector<uint64_t>;

Moves movesOf(const PermutationInstructions& p)
{
    return Moves(p.rowsToMove.begin(), p.rowsToMove.end());
}

// Applies the record as its header says: removals, then insertions in
// ascending order, then the moves one after another.
template <class T>
std::vector<T> apply(const PermutationInstructions& p, std::vector<T> rows, const std::vector<T>& newRows)
{
    Rows removed = p.sortedRowsToRemove();
    // Works from the highest index down, so that erasing one row does not shift the indices still
    // to be erased.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        rows.erase(rows.begin() + static_cast<ptrdiff_t>(*it));
    for (uint64_t j : p.sortedRowsToInsert())
        rows.insert(rows.begin() + static_cast<ptrdiff_t>(j), newRows[j]);
    // Each index refers to the list as the earlier moves left it, and to is counted after the row
    // has been taken out. For "a b c", {2, 0} gives "c a b" and then {2, 1} gives "c b a".
    for (const PermutationMove& m : p.rowsToMove) {
        T row = rows[m.from];
        rows.erase(rows.begin() + static_cast<ptrdiff_t>(m.from));
        rows.insert(rows.begin() + static_cast<ptrdiff_t>(m.to), row);
    }
    return rows;
}

// The moves computed step by step as first described, with quadratic
// lengths and linear searches; the fast version must give the same moves.
Moves referenceMoves(const Rows& oldRows, const Rows& newRows)
{
    std::set<uint64_t> inNew(newRows.begin(), newRows.end()), inOld(oldRows.begin(), oldRows.end());
    // The list as it stands after removals and insertions but before any move: surviving rows in
    // their old order, with new rows placed at their final index.
    Rows arrangement;
    for (uint64_t r : oldRows)
        if (inNew.count(r))
            arrangement.push_back(r);
    for (size_t j = 0; j < newRows.size(); ++j) {
        if (inOld.count(newRows[j]))
            continue;
        // Reaching the end means that all surviving rows have been passed, so the remaining new
        // rows simply follow and need no moves. For "a b c" to "x b y a z", z at index 4 meets the
        // four rows "x a y b" and is left out.
        if (j >= arrangement.size())
            break;
        arrangement.insert(arrangement.begin() + static_cast<ptrdiff_t>(j), newRows[j]);
    }
    const size_t n = arrangement.size();
    Moves moves;
    if (n < 2)
        return moves;
    // A swapped pair is handled apart because the general steps below would move {1, 0}, while the
    // expected record holds {0, 1}.
    if (n == 2) {
        if (arrangement[0] != newRows[0])
            moves.push_back({0, 1});
        return moves;
    }
    // target[k] is the current position of the row that belongs at k, so "a b c" to "c b a" gives
    // 2, 1, 0. Rows whose targets increase are already in the right order among themselves.
    std::vector<size_t> target(n);
    for (size_t k = 0; k < n; ++k)
        target[k] = size_t(std::find(arrangement.begin(), arrangement.end(), newRows[k]) - arrangement.begin());
    // len[k] is the length of the longest increasing run that starts at k. It is filled from the
    // back because each entry builds on later ones.
    std::vector<int> len(n, 1);
    for (size_t k = n - 1; k-- > 0;)
        for (size_t l = k + 1; l < n; ++l)
            if (target[l] > target[k])
                len[k] = std::max(len[k], 1 + len[l]);
    size_t s = 0;
    // The strict comparison keeps the earliest start among runs of equal length. Another choice
    // would also sort the rows, but with different moves.
    for (size_t k = 1; k < n; ++k)
        if (len[k] > len[s])
            s = k;
    std::set<size_t> kept{target[s]};
    // Follows the run by taking the first later entry that is larger and has a length exactly one
    // less. These rows stay where they are.
    for (size_t j = s + 1, cur = s; j < n; ++j)
        if (target[j] > target[cur] && len[cur] == len[j] + 1) {
            kept.insert(target[j]);
            cur = j;
        }
    // A run of one row is not worth keeping, so every row becomes pending. For "c b a" this gives
    // {2, 0}, {2, 1}; keeping c in place would give {1, 2}, {0, 2}.
    if (kept.size() == 1)
        kept.clear();
    std::set<size_t> pending;
    for (size_t v = 0; v < n; ++v)
        if (!kept.count(v))
            pending.insert(v);
    // The working order, updated with each move so that later positions take the earlier moves
    // into account.
    std::vector<size_t> w(n);
    std::iota(w.begin(), w.end(), 0);
    auto position = [&](size_t v) { return size_t(std::find(w.begin(), w.end(), v) - w.begin()); };
    while (!pending.empty()) {
        size_t k = 0;
        while (!pending.count(target[k]))
            ++k;
        size_t v = target[k], m = position(v), o = 0;
        if (k > 0) {
            size_t p = position(target[k - 1]);
            // The row goes right behind its predacessor in the new order. If it is taken from in
            // front of that row, the predecessor slides down by one, so its old position p is
            // already the slot behind it.
            o = p < m ? p + 1 : p;
        }
        // A row that earlier moves have brought into place needs no move of its own, but it still
        // leaves the pending set.
        if (o != m) {
            moves.push_back({m, o});
            w.erase(w.begin() + static_cast<ptrdiff_t>(m));
            w.insert(w.begin() + static_cast<ptrdiff_t>(o), v);
        }
        pending.erase(v);
    }
    return moves;
}

ContainerRecordVector recordsOf(const std::vector<ObjPtr<String>>& rows)
{
    ContainerRecordVector records;
    for (auto& r : rows)
        records.append(ContainerRecord{r.get(), nullptr});
    return records;
}

std::vector<std::string> textsOf(const std::vector<ObjPtr<String>>& rows)
{
    std::vector<std::string> texts;
    for (auto& r : rows)
        texts.push_back(r->utf8());
    return texts;
}

} // namespace

TEST(PermutationInstructions, ExamplesTable)
{
    struct Example {
        const char* oldRows;
        const char* newRows;
        Rows remove, insert;
        Moves moves;
    };
    // Moves count from the list after removals and insertions. In "a b c" to "x b y a z", removing
    // c and inserting x, y and z gives "x a y b z"; {2, 3} then makes it "x a b y z" and {1, 3}
    // makes it "x b y a z".
    const Example examples[] = {
        {"a b", "b a", {}, {}, {{0, 1}}},
        {"a b c", "c b a", {}, {}, {{2, 0}, {2, 1}}},
        {"a b c d", "d a b c", {}, {}, {{3, 0}}},
        {"a b c d", "b c d a", {}, {}, {{0, 3}}},
        {"a b c d", "b a d c", {}, {}, {{0, 1}, {2, 3}}},
        {"a b c d e", "e d c b a", {}, {}, {{4, 0}, {4, 1}, {4, 2}, {4, 3}}},
        {"a b c", "c b a d", {}, {3}, {{2, 0}, {2, 1}}},
        {"a b c", "x b y a z", {2}, {0, 2, 4}, {{2, 3}, {1, 3}}},
        {"", "a b", {}, {0, 1}, {}},
        {"a b", "", {0, 1}, {}, {}},
    };
    for (const Example& e : examples) {
        // Distinct String objects of equal text are the same row.
        auto oldRows = words(e.oldRows), newRows = words(e.newRows);
        PermutationInstructions p;
        p.compute(recordsOf(oldRows), recordsOf(newRows));
        SCOPED_TRACE(std::string(e.oldRows) + " -> " + e.newRows);
        EXPECT_EQ(p.sortedRowsToRemove(), e.remove);
        EXPECT_EQ(p.sortedRowsToInsert(), e.insert);
        EXPECT_EQ(movesOf(p), e.moves);
        EXPECT_EQ(textsOf(apply(p, oldRows, newRows)), textsOf(newRows));
    }
}

TEST(PermutationInstructions, UnchangedListsGiveAnEmptyRecord)
{
    auto rows = words("a b c");
    PermutationInstructions p;
    // The temporary word list lives until the end of this statement, so its strings outlast the
    // call to compute.
    p.compute(recordsOf(rows), recordsOf(words("a b c")));
    EXPECT_TRUE(p.isEmpty());
}

TEST(PermutationInstructions, RandomListsApplyToTheNewListAndMatchTheStepwiseMoves)
{
    // A fixed seed makes a failing round repeatable by its number.
    std::mt19937 random(20240611);
    for (int round = 0; round < 20000; ++round) {
        // Old and new draw from one pool of rows; each keeps a random subset in random order.
        size_t pool = 1 + random() % 24;
        Rows rows(pool);
        // The pool has at most 24 rows, so identities from 100 upwards cannot be mistaken for
        // indices.
        std::iota(rows.begin(), rows.end(), 100);
        auto pick = [&] {
            Rows picked;
            for (uint64_t r : rows)
                if (random() % 4 != 0)
                    picked.push_back(r);
            std::shuffle(picked.begin(), picked.end(), random);
            // Mostly small edits of a sorted list, sometimes a full shuffle.
            if (random() % 3 != 0) {
                std::sort(picked.begin(), picked.end());
                // Makes up to two swaps. Both picks may hit the same index, which leaves the list
                // as it was, so unchanged order is covered as well.
                for (int swaps = int(random() % 3); swaps > 0 && picked.size() > 1; --swaps)
                    std::swap(picked[random() % picked.size()], picked[random() % picked.size()]);
            }
            return picked;
        };
        Rows oldRows = pick(), newRows = pick();
        PermutationInstructions p;
        p.computeFromIdentities(oldRows, newRows);
        ASSERT_EQ(apply(p, oldRows, newRows), newRows) << "round " << round;
        ASSERT_EQ(movesOf(p), referenceMoves(oldRows, newRows)) << "round " << round;
    }
}

TEST(PermutationInstructions, DuplicateRowsAreTreatedAsAReload)
{
    // The repeat is in the old list in the first pair and in the new list in the second; either
    // one is enough. {1, 2, 1} to {2, 1} must give three removals, two insertions and no moves.
    for (auto [oldRows, newRows] : {std::pair<Rows, Rows>{{1, 2, 1}, {2, 1}}, {{1, 2}, {2, 2, 3}}}) {
        PermutationInstructions p;
        p.computeFromIdentities(oldRows, newRows);
        EXPECT_EQ(p.rowsToRemove.count(), oldRows.size());
        EXPECT_EQ(p.rowsToInsert.count(), newRows.size());
        EXPECT_TRUE(p.rowsToMove.isEmpty());
        EXPECT_EQ(apply(p, oldRows, newRows), newRows);
    }
}
