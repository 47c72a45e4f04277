#pragma once
// The change between two row lists, as a view applies it in one batch.
//
// Meaning (the one contract every user relies on): starting from the old
// list,
//   1. remove the rows at the indexes of rowsToRemove (old-list indexes);
//   2. then insert, in ascending order of the indexes of rowsToInsert, the
//      new list's row at that index (new-list indexes);
//   3. then apply rowsToMove one after another, in vector order: each move
//      takes the row at `from` out and puts it back so that it ends up at
//      `to`, both positions counted in the list as it stands just before
//      that move.
// The result is the new list. Rows are the same when their records are
// equal (ContainerRecord::isEqual). Inserted rows that follow the last row
// the two lists share are never moved.
//
// The index sets are unordered; sortedRowsToRemove/Insert give them sorted.

#include "Foundation/ContainerRecord.h"
#include "Foundation/HashTable.h"
#include "Foundation/Vector.h"

#include <cstdint>
#include <vector>

namespace ZFoundation {

struct PermutationMove {
    uint64_t from = 0;
    uint64_t to = 0;
    bool operator==(const PermutationMove&) const = default;
};

struct PermutationInstructions {
    static constexpr uint64_t kBucketCount = 14336;

    HashTableFixed<uint64_t> rowsToRemove{kBucketCount};
    HashTableFixed<uint64_t> rowsToInsert{kBucketCount};
    VectorFixed<PermutationMove> rowsToMove;

    // Fills an empty record with the change from `oldList` to `newList`.
    // Lists that hold equal records twice are treated as a reload: every old
    // row removed, every new row inserted.
    void compute(const ContainerRecordVector& oldList, const ContainerRecordVector& newList);
    // The same over row identities: equal rows carry equal numbers.
    void computeFromIdentities(const std::vector<uint64_t>& oldList, const std::vector<uint64_t>& newList);

    bool isEmpty() const { return rowsToRemove.isEmpty() && rowsToInsert.isEmpty() && rowsToMove.isEmpty(); }
    std::vector<uint64_t> sortedRowsToRemove() const;
    std::vector<uint64_t> sortedRowsToInsert() const;
};

} // namespace ZFoundation
