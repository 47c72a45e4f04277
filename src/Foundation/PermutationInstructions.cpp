#include "Foundation/PermutationInstructions.h"

#include <algorithm>
#include <unordered_map>

namespace ZFoundation {

namespace {

// Row numbers and positions inside one diff; lists stay far below 2^32 rows.
using Index = uint32_t;
constexpr Index kAbsent = UINT32_MAX;

inline size_t lowBit(size_t i) { return i & (~i + 1); }

struct Placement {
    Index oldSlot, newSlot;
};
struct NumberSlot {
    uint32_t tag;
    Index number;
};

// The working arrays of one diff. Kept per thread and reused, so a diff of a
// long list does not pay for fresh memory every time.
struct Scratch {
    std::vector<NumberSlot> numberSlots;
    std::vector<const ContainerRecord*> records;
    std::vector<Index> oldNumbers, newNumbers, oldIndex, newIndex, kept, inserted;
    std::vector<Index> len, best, next, slotOf;
    std::vector<int32_t> occupied;
    std::vector<uint8_t> keptValue;
    std::vector<Placement> placements;
    bool inUse = false;
};

// Hands out the thread's scratch, or a fresh one if a diff is already
// running on this thread.
class ScratchLease {
public:
    ScratchLease() : _scratch(shared().inUse ? _own : shared()) { _scratch.inUse = true; }
    ~ScratchLease() { _scratch.inUse = false; }
    Scratch& operator*() { return _scratch; }

private:
    static Scratch& shared()
    {
        thread_local Scratch scratch;
        return scratch;
    }
    Scratch _own;
    Scratch& _scratch;
};

// Prefix maximum over `tree` (size n + 1), for values that only rise.
void raiseMax(std::vector<Index>& tree, size_t index, Index value)
{
    for (size_t i = index + 1; i < tree.size(); i += lowBit(i))
        tree[i] = std::max(tree[i], value);
}
Index maxBefore(const std::vector<Index>& tree, size_t end)
{
    Index m = 0;
    for (size_t i = end; i > 0; i -= lowBit(i))
        m = std::max(m, tree[i]);
    return m;
}

// Prefix sums over `tree` (size n + 1).
void addCount(std::vector<int32_t>& tree, size_t index, int32_t delta)
{
    for (size_t i = index + 1; i < tree.size(); i += lowBit(i))
        tree[i] += delta;
}
uint64_t countBefore(const std::vector<int32_t>& tree, size_t end)
{
    int64_t s = 0;
    for (size_t i = end; i > 0; i -= lowBit(i))
        s += tree[i];
    return static_cast<uint64_t>(s);
}

// The moves that turn the arrangement 0..n-1 into `target` (target[k] is the
// arrangement position of the row that belongs at k): the rows outside one
// longest increasing run of target values are each placed right after the
// row that precedes them in target, in ascending order of k. n log n.
void computeMoves(Scratch& s, const std::vector<Index>& target, VectorFixed<PermutationMove>& moves)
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
    // The tree is indexed by n-1-value, so "values above v" is a prefix.
    s.len.assign(n, 0);
    s.best.assign(n + 1, 0);
    for (size_t k = n; k-- > 0;) {
        s.len[k] = 1 + maxBefore(s.best, n - 1 - target[k]);
        raiseMax(s.best, n - 1 - target[k], s.len[k]);
    }
    // The first position with the greatest length starts the kept run.
    size_t start = static_cast<size_t>(std::max_element(s.len.begin(), s.len.end()) - s.len.begin());
    s.keptValue.assign(n, 0);
    size_t keptCount = 1;
    s.keptValue[target[start]] = 1;
    for (size_t j = start + 1, cur = start; j < n; ++j) {
        if (target[j] > target[cur] && s.len[cur] == s.len[j] + 1) {
            s.keptValue[target[j]] = 1;
            ++keptCount;
            cur = j;
        }
    }
    if (keptCount == 1) // a reversal: every row may move
        std::fill(s.keptValue.begin(), s.keptValue.end(), 0);

    // Each placement puts a row right after its predecessor's current place.
    // Plan every place (slot) first, in one linked order, so that a row's
    // position at any time is the number of occupied slots before its own.
    s.next.resize(n);
    s.slotOf.resize(n);
    for (size_t i = 0; i < n; ++i) {
        s.next[i] = i + 1 < n ? Index(i + 1) : kAbsent;
        s.slotOf[i] = Index(i);
    }
    Index first = 0;
    s.placements.clear();
    for (size_t k = 0; k < n; ++k) {
        Index v = target[k];
        if (s.keptValue[v])
            continue;
        Index slot = Index(s.next.size());
        if (k == 0) {
            s.next.push_back(first);
            first = slot;
        } else {
            Index after = s.slotOf[target[k - 1]];
            s.next.push_back(s.next[after]);
            s.next[after] = slot;
        }
        s.placements.push_back({s.slotOf[v], slot});
        s.slotOf[v] = slot;
    }

    std::vector<Index>& rank = s.slotOf; // reused: slot -> order
    rank.resize(s.next.size());
    Index order = 0;
    for (Index slot = first; slot != kAbsent; slot = s.next[slot])
        rank[slot] = order++;

    // Every original slot starts occupied; built in linear time.
    s.occupied.assign(s.next.size() + 1, 0);
    for (size_t v = 0; v < n; ++v)
        s.occupied[rank[v] + 1] = 1;
    for (size_t i = 1; i < s.occupied.size(); ++i)
        if (size_t parent = i + lowBit(i); parent < s.occupied.size())
            s.occupied[parent] += s.occupied[i];
    for (const Placement& p : s.placements) {
        uint64_t from = countBefore(s.occupied, rank[p.oldSlot]);
        addCount(s.occupied, rank[p.oldSlot], -1);
        uint64_t to = countBefore(s.occupied, rank[p.newSlot]);
        addCount(s.occupied, rank[p.newSlot], 1);
        if (from != to)
            moves.append({from, to});
    }
}

// The diff over dense row numbers (0 to idCount - 1; equal rows, equal
// numbers) held in s.oldNumbers and s.newNumbers.
void computeDense(PermutationInstructions& p, Scratch& s, size_t idCount)
{
    const std::vector<Index>& oldList = s.oldNumbers;
    const std::vector<Index>& newList = s.newNumbers;
    s.oldIndex.assign(idCount, kAbsent);
    s.newIndex.assign(idCount, kAbsent);
    bool distinct = true;
    for (size_t i = 0; i < oldList.size() && distinct; ++i) {
        distinct = s.oldIndex[oldList[i]] == kAbsent;
        s.oldIndex[oldList[i]] = Index(i);
    }
    for (size_t j = 0; j < newList.size() && distinct; ++j) {
        distinct = s.newIndex[newList[j]] == kAbsent;
        s.newIndex[newList[j]] = Index(j);
    }
    if (!distinct) {
        for (size_t i = 0; i < oldList.size(); ++i)
            p.rowsToRemove.add(i);
        for (size_t j = 0; j < newList.size(); ++j)
            p.rowsToInsert.add(j);
        return;
    }

    // Kept rows in old order; removed and inserted rows.
    s.kept.clear();
    for (size_t i = 0; i < oldList.size(); ++i) {
        if (s.newIndex[oldList[i]] != kAbsent)
            s.kept.push_back(oldList[i]);
        else
            p.rowsToRemove.add(i);
    }
    s.inserted.clear();
    for (size_t j = 0; j < newList.size(); ++j) {
        if (s.oldIndex[newList[j]] == kAbsent) {
            p.rowsToInsert.add(j);
            s.inserted.push_back(Index(j));
        }
    }

    // The arrangement: kept rows in old order with the new rows put in at
    // their new indexes, up to the first that would land at the end.
    size_t placed = 0;
    while (placed < s.inserted.size() && s.inserted[placed] < s.kept.size() + placed)
        ++placed;
    const size_t n = s.kept.size() + placed;
    std::vector<Index>& arrangementIndex = s.oldIndex; // reused: row number -> arrangement position
    for (size_t a = 0, nextKept = 0, nextInserted = 0; a < n; ++a) {
        if (nextInserted < placed && s.inserted[nextInserted] == a)
            arrangementIndex[newList[s.inserted[nextInserted++]]] = Index(a);
        else
            arrangementIndex[s.kept[nextKept++]] = Index(a);
    }

    // The arrangement holds the rows of the first n new rows.
    std::vector<Index>& target = s.kept; // reused
    target.resize(n);
    for (size_t k = 0; k < n; ++k)
        target[k] = arrangementIndex[newList[k]];
    computeMoves(s, target, p.rowsToMove);
}

// Numbers records by equality: open addressing over first occurrences; each
// slot keeps part of the hash to skip most comparisons.
class RecordNumbering {
public:
    RecordNumbering(Scratch& s, size_t expected) : _slots(s.numberSlots), _records(s.records)
    {
        size_t capacity = 16;
        while (capacity < expected + expected / 2)
            capacity *= 2;
        _slots.assign(capacity, NumberSlot{0, kAbsent});
        _records.clear();
    }
    Index numberOf(const ContainerRecord& record)
    {
        uint64_t h = record.hash();
        h = (h ^ (h >> 33)) * 0xff51afd7ed558ccdULL;
        uint32_t tag = static_cast<uint32_t>(h >> 32);
        size_t mask = _slots.size() - 1;
        for (size_t i = static_cast<size_t>(h ^ (h >> 29)) & mask;; i = (i + 1) & mask) {
            NumberSlot& slot = _slots[i];
            if (slot.number == kAbsent) {
                slot = NumberSlot{tag, Index(_records.size())};
                _records.push_back(&record);
                return slot.number;
            }
            if (slot.tag == tag && _records[slot.number]->isEqual(record))
                return slot.number;
        }
    }
    size_t count() const { return _records.size(); }

private:
    std::vector<NumberSlot>& _slots;
    std::vector<const ContainerRecord*>& _records;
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
    ScratchLease lease;
    Scratch& s = *lease;
    std::unordered_map<uint64_t, Index> numbers;
    numbers.reserve(oldList.size() + newList.size());
    auto number = [&](uint64_t id) { return numbers.emplace(id, Index(numbers.size())).first->second; };
    s.oldNumbers.clear();
    s.newNumbers.clear();
    for (uint64_t id : oldList)
        s.oldNumbers.push_back(number(id));
    for (uint64_t id : newList)
        s.newNumbers.push_back(number(id));
    computeDense(*this, s, numbers.size());
}

void PermutationInstructions::compute(const ContainerRecordVector& oldList, const ContainerRecordVector& newList)
{
    ScratchLease lease;
    Scratch& s = *lease;
    RecordNumbering numbering(s, oldList.count() + newList.count());
    s.oldNumbers.clear();
    s.newNumbers.clear();
    for (const ContainerRecord& r : oldList)
        s.oldNumbers.push_back(numbering.numberOf(r));
    for (const ContainerRecord& r : newList)
        s.newNumbers.push_back(numbering.numberOf(r));
    computeDense(*this, s, numbering.count());
}

std::vector<uint64_t> PermutationInstructions::sortedRowsToRemove() const { return sortedRows(rowsToRemove); }

std::vector<uint64_t> PermutationInstructions::sortedRowsToInsert() const { return sortedRows(rowsToInsert); }

} // namespace ZFoundation
