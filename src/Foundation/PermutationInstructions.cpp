#include "Foundation/PermutationInstructions.h"

#include <algorithm>
#include <unordered_map>

namespace ZFoundation {

namespace {

// Row numbers and positions inside one diff; lists stay far below 2^32 rows.
using Index = uint32_t;
constexpr Index kAbsent = UINT32_MAX;

inline size_t lowBit(size_t i) { return i & (~i + 1); }

// Maximum over a prefix, with point updates that only raise values.
class MaxFenwick {
public:
    explicit MaxFenwick(size_t n) : _tree(n + 1, 0) {}
    void raise(size_t index, Index value)
    {
        for (size_t i = index + 1; i < _tree.size(); i += lowBit(i))
            _tree[i] = std::max(_tree[i], value);
    }
    // Maximum over indexes [0, end).
    Index maxBefore(size_t end) const
    {
        Index m = 0;
        for (size_t i = end; i > 0; i -= lowBit(i))
            m = std::max(m, _tree[i]);
        return m;
    }

private:
    std::vector<Index> _tree;
};

// Counts over a prefix, with point updates.
class SumFenwick {
public:
    explicit SumFenwick(size_t n) : _tree(n + 1, 0) {}
    void add(size_t index, int32_t delta)
    {
        for (size_t i = index + 1; i < _tree.size(); i += lowBit(i))
            _tree[i] += delta;
    }
    // Sum over indexes [0, end).
    uint64_t sumBefore(size_t end) const
    {
        int64_t s = 0;
        for (size_t i = end; i > 0; i -= lowBit(i))
            s += _tree[i];
        return static_cast<uint64_t>(s);
    }

private:
    std::vector<int32_t> _tree;
};

// The moves that turn the arrangement 0..n-1 into `target` (target[k] is the
// arrangement position of the row that belongs at k): the rows outside one
// longest increasing run of target values are each placed right after the
// row that precedes them in target, in ascending order of k. n log n.
void computeMoves(const std::vector<Index>& target, VectorFixed<PermutationMove>& moves)
{
    const size_t n = target.size();
    if (n < 2)
        return;
    if (n == 2) {
        if (target[0] != 0)
            moves.append({0, 1});
        return;
    }

    // len[k]: length of the longest increasing run of target values from k.
    // Indexed by n-1-value, so "values above v" is a prefix.
    std::vector<Index> len(n);
    {
        MaxFenwick best(n);
        for (size_t k = n; k-- > 0;) {
            len[k] = 1 + best.maxBefore(n - 1 - target[k]);
            best.raise(n - 1 - target[k], len[k]);
        }
    }
    // The first position with the greatest length starts the kept run.
    size_t start = static_cast<size_t>(std::max_element(len.begin(), len.end()) - len.begin());
    std::vector<bool> kept(n, false);
    size_t keptCount = 1;
    kept[target[start]] = true;
    for (size_t j = start + 1, cur = start; j < n; ++j) {
        if (target[j] > target[cur] && len[cur] == len[j] + 1) {
            kept[target[j]] = true;
            ++keptCount;
            cur = j;
        }
    }
    if (keptCount == 1) // a reversal: every row may move
        std::fill(kept.begin(), kept.end(), false);

    // Each placement puts a row right after its predecessor's current place.
    // Plan every place (slot) first, in one linked order, so that a row's
    // position at any time is the number of occupied slots before its own.
    std::vector<Index> next(n);
    for (size_t i = 0; i < n; ++i)
        next[i] = i + 1 < n ? Index(i + 1) : kAbsent;
    Index first = 0;
    std::vector<Index> slotOf(n);
    for (size_t v = 0; v < n; ++v)
        slotOf[v] = Index(v);
    struct Placement {
        Index oldSlot, newSlot;
    };
    std::vector<Placement> placements;
    for (size_t k = 0; k < n; ++k) {
        Index v = target[k];
        if (kept[v])
            continue;
        Index slot = Index(next.size());
        if (k == 0) {
            next.push_back(first);
            first = slot;
        } else {
            Index after = slotOf[target[k - 1]];
            next.push_back(next[after]);
            next[after] = slot;
        }
        placements.push_back({slotOf[v], slot});
        slotOf[v] = slot;
    }

    std::vector<Index>& rank = slotOf; // reused: slot -> order
    rank.resize(next.size());
    Index order = 0;
    for (Index s = first; s != kAbsent; s = next[s])
        rank[s] = order++;

    SumFenwick occupied(next.size());
    for (size_t v = 0; v < n; ++v)
        occupied.add(rank[v], 1);
    for (const Placement& p : placements) {
        uint64_t from = occupied.sumBefore(rank[p.oldSlot]);
        occupied.add(rank[p.oldSlot], -1);
        uint64_t to = occupied.sumBefore(rank[p.newSlot]);
        occupied.add(rank[p.newSlot], 1);
        if (from != to)
            moves.append({from, to});
    }
}

// The diff over dense row numbers (0 to idCount - 1; equal rows, equal numbers).
void computeDense(PermutationInstructions& p, const std::vector<Index>& oldList, const std::vector<Index>& newList,
                  size_t idCount)
{
    std::vector<Index> oldIndex(idCount, kAbsent), newIndex(idCount, kAbsent);
    bool distinct = true;
    for (size_t i = 0; i < oldList.size() && distinct; ++i) {
        distinct = oldIndex[oldList[i]] == kAbsent;
        oldIndex[oldList[i]] = Index(i);
    }
    for (size_t j = 0; j < newList.size() && distinct; ++j) {
        distinct = newIndex[newList[j]] == kAbsent;
        newIndex[newList[j]] = Index(j);
    }
    if (!distinct) {
        for (size_t i = 0; i < oldList.size(); ++i)
            p.rowsToRemove.add(i);
        for (size_t j = 0; j < newList.size(); ++j)
            p.rowsToInsert.add(j);
        return;
    }

    // Kept rows in old order; removed and inserted rows.
    std::vector<Index> kept;
    kept.reserve(oldList.size());
    for (size_t i = 0; i < oldList.size(); ++i) {
        if (newIndex[oldList[i]] != kAbsent)
            kept.push_back(oldList[i]);
        else
            p.rowsToRemove.add(i);
    }
    std::vector<Index> inserted;
    for (size_t j = 0; j < newList.size(); ++j) {
        if (oldIndex[newList[j]] == kAbsent) {
            p.rowsToInsert.add(j);
            inserted.push_back(Index(j));
        }
    }

    // The arrangement: kept rows in old order with the new rows put in at
    // their new indexes, up to the first that would land at the end.
    size_t placed = 0;
    while (placed < inserted.size() && inserted[placed] < kept.size() + placed)
        ++placed;
    const size_t n = kept.size() + placed;
    std::vector<Index>& arrangementIndex = oldIndex; // reused: row number -> arrangement position
    for (size_t a = 0, nextKept = 0, nextInserted = 0; a < n; ++a) {
        if (nextInserted < placed && inserted[nextInserted] == a)
            arrangementIndex[newList[inserted[nextInserted++]]] = Index(a);
        else
            arrangementIndex[kept[nextKept++]] = Index(a);
    }

    // The arrangement holds the rows of the first n new rows.
    std::vector<Index>& target = kept; // reused
    target.resize(n);
    for (size_t k = 0; k < n; ++k)
        target[k] = arrangementIndex[newList[k]];
    computeMoves(target, p.rowsToMove);
}

// Numbers records by equality: an open-addressing table of first
// occurrences; each slot keeps part of the hash to skip most comparisons.
class RecordNumbering {
public:
    explicit RecordNumbering(size_t expected)
    {
        size_t capacity = 16;
        while (capacity < expected * 2)
            capacity *= 2;
        _slots.assign(capacity, Slot{0, kAbsent});
        _records.reserve(expected);
    }
    Index numberOf(const ContainerRecord& record)
    {
        uint64_t h = record.hash();
        h ^= h >> 29;
        uint32_t tag = static_cast<uint32_t>(h >> 32);
        size_t mask = _slots.size() - 1;
        for (size_t i = static_cast<size_t>(h) & mask;; i = (i + 1) & mask) {
            Slot& slot = _slots[i];
            if (slot.number == kAbsent) {
                slot = Slot{tag, Index(_records.size())};
                _records.push_back(&record);
                return slot.number;
            }
            if (slot.tag == tag && _records[slot.number]->isEqual(record))
                return slot.number;
        }
    }
    size_t count() const { return _records.size(); }

private:
    struct Slot {
        uint32_t tag;
        Index number;
    };
    std::vector<Slot> _slots;
    std::vector<const ContainerRecord*> _records;
};

std::vector<uint64_t> sortedRows(const HashTableFixed<uint64_t>& table)
{
    std::vector<uint64_t> rows;
    for (uint64_t row : table)
        rows.push_back(row);
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void PermutationInstructions::computeFromIdentities(const std::vector<uint64_t>& oldList, const std::vector<uint64_t>& newList)
{
    std::unordered_map<uint64_t, Index> numbers;
    numbers.reserve(oldList.size() + newList.size());
    auto number = [&](uint64_t id) { return numbers.emplace(id, Index(numbers.size())).first->second; };
    std::vector<Index> oldNumbers, newNumbers;
    for (uint64_t id : oldList)
        oldNumbers.push_back(number(id));
    for (uint64_t id : newList)
        newNumbers.push_back(number(id));
    computeDense(*this, oldNumbers, newNumbers, numbers.size());
}

void PermutationInstructions::compute(const ContainerRecordVector& oldList, const ContainerRecordVector& newList)
{
    RecordNumbering numbering(oldList.count() + newList.count());
    std::vector<Index> oldNumbers, newNumbers;
    oldNumbers.reserve(oldList.count());
    newNumbers.reserve(newList.count());
    for (const ContainerRecord& r : oldList)
        oldNumbers.push_back(numbering.numberOf(r));
    for (const ContainerRecord& r : newList)
        newNumbers.push_back(numbering.numberOf(r));
    computeDense(*this, oldNumbers, newNumbers, numbering.count());
}

std::vector<uint64_t> PermutationInstructions::sortedRowsToRemove() const { return sortedRows(rowsToRemove); }

std::vector<uint64_t> PermutationInstructions::sortedRowsToInsert() const { return sortedRows(rowsToInsert); }

} // namespace ZFoundation
