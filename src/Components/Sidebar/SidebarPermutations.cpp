// The item moves come out of the ordered diff as steps that each count
// positions after the deletions, the insertions and the earlier moves; the
// collection view applies its batch calls in exactly that sense, so the
// steps are handed on as they are.

#include "Components/Sidebar/SidebarPermutations.h"

#include "Foundation/PermutationInstructions.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/CollectionView.h"

#include <algorithm>
#include <string>
#include <unordered_map>

using ZFoundation::PermutationInstructions;

// Turns two snapshots of the sidebar's sections into a batch of collection view changes and plays
// it with an animation. changes runs the ordered diff once over the sections and once over the
// items of each section present in both, with numbers standing in for section identifiers and node
// addresses. reloadSidebar skips an empty batch; otherwise perform replays the steps inside one
// batch update, with the moves last and in their recorded order.
std::set<int> SidebarPermutations::indexSetWithZIndexSet(const ZFoundation::HashTableFixed<uint64_t>& table)
{
    std::set<int> indexes;
    for (uint64_t value : table)
        indexes.insert(int(value));
    return indexes;
}

namespace {

// Equal identifiers get equal numbers.
std::vector<uint64_t> sectionIdentities(const SidebarPermutations::Snapshots& sections,
                                        std::unordered_map<std::string, uint64_t>& numbers)
{
    std::vector<uint64_t> identities;
    // emplace leaves an existing entry alone, so a known identifier returns its old number and a
    // new one gets the next. With old sections A, B and new ones B, C, the shared map gives 0, 1
    // and 1, 2; separate maps would make the numbers incomparable.
    for (const auto& section : sections)
        identities.push_back(numbers.emplace(section->identifier, numbers.size()).first->second);
    return identities;
}

std::vector<uint64_t> itemIdentities(const SectionSnapshot& section)
{
    std::vector<uint64_t> identities;
    // Identity is the node's address, so the nodes of both snapshots have to stay alive during the
    // comparison, and a node whose contents changed in place yields no step.
    for (const auto& node : section.itemsForComparison())
        identities.push_back(reinterpret_cast<uintptr_t>(node.get()));
    return identities;
}

} // namespace

SidebarPermutations::Batch SidebarPermutations::changes(const Snapshots& from, const Snapshots& to)
{
    Batch batch;
    std::unordered_map<std::string, uint64_t> numbers;
    std::vector<uint64_t> oldSections = sectionIdentities(from, numbers);
    std::vector<uint64_t> newSections = sectionIdentities(to, numbers);
    PermutationInstructions sections;
    sections.computeFromIdentities(oldSections, newSections);
    batch.sectionsToDelete = indexSetWithZIndexSet(sections.rowsToRemove);
    batch.sectionsToInsert = indexSetWithZIndexSet(sections.rowsToInsert);
    // Sections are never moved: the sidebar's keep their order.

    for (size_t i = 0; i < to.size(); ++i) {
        auto old = std::find(oldSections.begin(), oldSections.end(), newSections[i]);
        if (old == oldSections.end())
            continue; // a new section's items come with it
        // The identities line up one to one with from, so the found position also indexes the old
        // snapshot. It can differ from i: going from A, B to B alone reads from[1] but records its
        // steps under section 0.
        const SectionSnapshot& before = *from[size_t(old - oldSections.begin())];
        PermutationInstructions items;
        items.computeFromIdentities(itemIdentities(before), itemIdentities(*to[i]));
        int section = int(i);
        for (uint64_t p : items.rowsToRemove)
            batch.itemsToDelete.insert({section, int(p)});
        for (uint64_t p : items.rowsToInsert)
            batch.itemsToInsert.insert({section, int(p)});
        for (const ZFoundation::PermutationMove& move : items.rowsToMove)
            batch.moves.push_back({{section, int(move.from)}, {section, int(move.to)}});
    }
    return batch;
}

void SidebarPermutations::perform(Kit::CollectionView& collectionView, const Batch& batch)
{
    collectionView.performBatchUpdates([&] {
        if (!batch.sectionsToDelete.empty())
            collectionView.deleteSections(batch.sectionsToDelete);
        if (!batch.sectionsToInsert.empty())
            collectionView.insertSections(batch.sectionsToInsert);
        if (!batch.itemsToDelete.empty())
            collectionView.deleteItemsAtIndexPaths(batch.itemsToDelete);
        if (!batch.itemsToInsert.empty())
            collectionView.insertItemsAtIndexPaths(batch.itemsToInsert);
        // Each move counts on the earlier ones having been applied, which is why the moves are
        // kept in a vector and not in a set.
        for (const CollectionViewMove& move : batch.moves)
            collectionView.moveItemAtIndexPath(move.from, move.to);
    });
}

void SidebarPermutations::reloadSidebar(Kit::CollectionView& collectionView, const Snapshots& from,
                                        const Snapshots& to)
{
    Batch batch = changes(from, to);
    if (batch.isEmpty())
        return;
    // This reference keeps the view alive until the animation group call has returned.
    ZFoundation::ObjPtr<Kit::CollectionView> keep(&collectionView);
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& context) {
        context.setDuration(0.25);
        context.setTimingFunction(Kit::TimingFunction::easeOut());
        perform(collectionView, batch);
    });
}
