#pragma once
// Plays a change of the sidebar's sections as one animated batch of section
// and item deletions, insertions and moves, so that items slide to their
// new places instead of the whole sidebar reloading. Sections are matched
// by identifier, items by node identity (the sidebar keeps one node object
// per list and tag). The ordered diff is the one the container decorators
// use.

#include "Components/Sidebar/SectionSnapshot.h"
#include "Foundation/HashTable.h"
#include "Platform/Kit/IndexPath.h"

#include <set>
#include <vector>

namespace Kit {
class CollectionView;
}

struct CollectionViewMove {
    Kit::IndexPath from;
    Kit::IndexPath to;
    bool operator==(const CollectionViewMove&) const = default;
};

class SidebarPermutations {
public:
    using Snapshots = std::vector<ZFoundation::ObjPtr<SectionSnapshot>>;

    // The batch, in the order the collection view applies it: sections
    // deleted (old numbers), sections inserted (new numbers), then in each
    // section kept, items deleted, items inserted and items moved one after
    // another. Items name their section by its new number.
    struct Batch {
        std::set<int> sectionsToDelete;
        std::set<int> sectionsToInsert;
        std::set<Kit::IndexPath> itemsToDelete;
        std::set<Kit::IndexPath> itemsToInsert;
        std::vector<CollectionViewMove> moves;
        bool isEmpty() const
        {
            return sectionsToDelete.empty() && sectionsToInsert.empty() && itemsToDelete.empty() &&
                   itemsToInsert.empty() && moves.empty();
        }
    };

    static std::set<int> indexSetWithZIndexSet(const ZFoundation::HashTableFixed<uint64_t>& table);
    static Batch changes(const Snapshots& from, const Snapshots& to);
    // The collection view's data source already answers with `to`. Nothing
    // happens when nothing changed; otherwise one batch of 0.25 s, ease-out.
    static void reloadSidebar(Kit::CollectionView& collectionView, const Snapshots& from, const Snapshots& to);
    // Sends the batch's calls to the collection view, in the batch's order.
    static void perform(Kit::CollectionView& collectionView, const Batch& batch);
};
