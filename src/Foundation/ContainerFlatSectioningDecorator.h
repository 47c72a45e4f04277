#pragma once
// Shows a sectioned container as one flat list: each section becomes a
// header row (whose object is the decorated container's Section) followed
// by the section's rows. A change of content alone keeps the list.

#include "Foundation/ContainerDecorator.h"

namespace ZFoundation {

class ContainerFlatSectioningDecorator : public ContainerDecorator {
    ZF_CLASS(ContainerFlatSectioningDecorator)
public:
    ContainerFlatSectioningDecorator() = default;
    // Builds the flat list; posts nothing.
    explicit ContainerFlatSectioningDecorator(Container* decorated);

    uint64_t count() override { return _rows.count(); }
    // A Section for a header row.
    Object* objectAtIndex(uint64_t index) override { return _rows[index].object.get(); }
    Object* auxValue(uint64_t index, Object* key) override { return nullptr; }
    bool sectioningDidChange() override { return false; }
    bool supportsSectioning() override { return false; }
    uint64_t sectionsCount() override { return 0; }
    ContainerRecord recordAtIndex(uint64_t index) override { return _rows[index]; }
    void decoratedContainerDidChange(Notification* notification, void* context) override;

    bool isSectionHeaderRow(uint64_t index);
    // The header row's title (borrowed), or null for other rows.
    String* sectionTitleForRow(uint64_t index);
    // The header row's section length, or -1 for other rows.
    int64_t numberOfObjectsInSectionForRow(uint64_t index);

private:
    // True when the list differs from the previous one.
    bool rebuild();
    // The decorated change is of content alone and the list has the rows it
    // would be built with: it stays.
    bool keepsRows();
    Section* headerAt(uint64_t index);

    ContainerRecordVector _rows;
};

} // namespace ZFoundation
