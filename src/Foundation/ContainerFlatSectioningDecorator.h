#pragma once
// Shows a sectioned container as one flat list: each section becomes a
// header row (whose object is the decorated container's Section) followed
// by the section's rows. A change of content alone keeps the list; a change
// whose rows that left and came the decorated container names is applied to
// the list in place, the header rows taken anew.

#include "Foundation/ContainerDecorator.h"

#include <vector>

namespace ZFoundation {

class ContainerFlatSectioningDecorator : public ContainerDecorator {
    ZF_CLASS(ContainerFlatSectioningDecorator)
public:
    ContainerFlatSectioningDecorator() = default;
    // Builds the flat list; posts nothing.
    explicit ContainerFlatSectioningDecorator(Container* decorated);

    uint64_t count() override { return _rows.size(); }
    // A Section for a header row.
    Object* objectAtIndex(uint64_t index) override { return _rows[index].object.get(); }
    Object* auxValue(uint64_t index, Object* key) override { return nullptr; }
    bool sectioningDidChange() override { return false; }
    bool supportsSectioning() override { return false; }
    uint64_t sectionsCount() override { return 0; }
    ContainerRecord recordAtIndex(uint64_t index) override { return _rows[index]; }
    void decoratedContainerDidChange(Notification* notification, void* context) override;
    uint64_t rowsVersion() override { return _rowsVersion; }

    bool isSectionHeaderRow(uint64_t index);
    // The header row's title (borrowed), or null for other rows.
    String* sectionTitleForRow(uint64_t index);
    // The header row's section length, or -1 for other rows.
    int64_t numberOfObjectsInSectionForRow(uint64_t index);

private:
    // The decorated container's sections as header rows: each header with
    // the range of rows it heads.
    struct Header {
        ObjPtr<Section> section;
        TRange range;
    };
    std::vector<Header> decoratedHeaders();
    // True when the list differs from the previous one.
    bool rebuild();
    // The rows at `left` (positions among the decorated rows as they stood)
    // go, those at `came` (as they stand now) come, the header rows are
    // taken anew. False, the list as it was, when the decorated rows and
    // sections do not fit those changes; `changed` then is unset.
    bool applyInPlace(const std::vector<uint64_t>& left, const std::vector<uint64_t>& came, bool& changed);
    // The decorated change is of content alone and the list has the rows it
    // would be built with: it stays.
    bool keepsRows();
    Section* headerAt(uint64_t index);

    std::vector<ContainerRecord> _rows;
    // Moves on whenever the list may have been made again.
    uint64_t _rowsVersion = 1;
    // The flat positions of the header rows, ascending.
    std::vector<uint64_t> _headerRows;
    // The in-place change's plan, its room kept from one change to the next.
    struct Piece {
        enum Kind { Header, Came, Kept } kind;
        // The header's index, the decorated row's position, or the first
        // old flat row of the run.
        uint64_t from;
        uint64_t at; // the first new flat row
        uint64_t length;
    };
    std::vector<Piece> _pieces;
};

} // namespace ZFoundation
