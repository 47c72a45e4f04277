#pragma once
// What a container wrapper offers when its decorator stack holds the
// matching decorator. The user interface reaches each family through the
// wrapper's interfaceUI/UX/Flat/Filtering accessor (interfaceCompletion of
// the task kinds), which is null when the stack has no such decorator.

#include "Model/Bridging/GraphContainerWrapperInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A row's index before a change and after it.
struct RowMove {
    uint64_t from = 0;
    uint64_t to = 0;
    bool operator==(const RowMove&) const = default;
};

// What one delivered change of a container did to its rows, as a table
// applies it: rows removed (old indexes), then inserted (new indexes), then
// moved in order (the PermutationInstructions contract), and the rows that
// stayed but may show something new. Read inside the change notification.
struct ContainerChange {
    // Sorted.
    std::vector<uint64_t> removed;
    std::vector<uint64_t> inserted;
    std::vector<RowMove> moved;
    // Sorted new indexes, inserted rows left out; every row that stayed
    // when `everyRowUpdated`.
    std::vector<uint64_t> updated;
    bool everyRowUpdated = false;
    // The rows cannot be told from the ones before: show them afresh.
    bool reload = false;

    bool movesRows() const { return !removed.empty() || !inserted.empty() || !moved.empty(); }
    bool isEmpty() const { return !reload && !movesRows() && !everyRowUpdated && updated.empty(); }
    bool operator==(const ContainerChange&) const = default;
};

// Row changes for animated table updates.
class ContainerUIWrapper {
public:
    virtual ~ContainerUIWrapper() = default;
    virtual void lockUI() = 0;
    virtual void unlockUI() = 0;
    // Sorted; nullopt unless a locked change is being delivered.
    virtual std::optional<std::vector<uint64_t>> rowsToRemove() const = 0;
    virtual std::optional<std::vector<uint64_t>> rowsToInsert() const = 0;
    // In the order they apply; empty when nothing moved.
    virtual std::optional<std::vector<RowMove>> rowsToMove() const = 0;
};

// Holding rows steady while the user works with them.
class ContainerUXWrapper {
public:
    virtual ~ContainerUXWrapper() = default;
    virtual void lockUX() = 0;
    virtual void unlockUX() = 0;
    virtual bool isLockedUX() const = 0;
};

// Sections shown as header rows in one flat list.
class ContainerFlatSectioningWrapper {
public:
    virtual ~ContainerFlatSectioningWrapper() = default;
    virtual bool isSectionHeaderRowAtIndex(uint64_t row) const = 0;
    // "UNDEFINED" for a row that is no header.
    virtual std::u16string sectionTitleForRowAtIndex(uint64_t row) const = 0;
    // -1 for a row that is no header.
    virtual int64_t numberOfObjectsInSectionForRowAtIndex(uint64_t row) const = 0;
    virtual std::vector<uint64_t> sectionHeaderIndexes() const = 0;
};

// A text filter typed by the user.
class FilteringWrapper {
public:
    virtual ~FilteringWrapper() = default;
    // nullopt without a query.
    virtual std::optional<std::u16string> query() const = 0;
    // nullopt clears the query.
    virtual void setQuery(const std::optional<std::u16string>& query) = 0;
};
