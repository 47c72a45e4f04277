#pragma once
// A section as it was at one moment. Snapshots of one section are equal
// (and hash alike) whatever their titles and items, so that the sidebar can
// match its sections before and after a change.

#include "Components/Sidebar/StructureSection.h"

class SectionSnapshot : public StructureSection {
    ZF_CLASS(SectionSnapshot)
public:
    // Copies the section's fields and its current item list (not the nodes).
    explicit SectionSnapshot(const StructureSection& section);
    ~SectionSnapshot() override;

    uint64_t hash() const override;
    // Only another snapshot with the same identifier.
    bool isEqual(const ZFoundation::Object* other) const override;
    // The nodes themselves, in order: items are matched by identity.
    const Items& itemsForComparison() const { return items; }
};
