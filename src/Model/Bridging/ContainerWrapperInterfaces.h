#pragma once
// What a container wrapper offers when its decorator stack holds the
// matching decorator. The user interface reaches each family through the
// wrapper's interfaceUI/UX/Flat/Filtering/Completion accessor, which is
// null when the stack has no such decorator.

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

// The completion filter mode of a task list or graph.
class GraphContainerWrapperCompletion {
public:
    virtual ~GraphContainerWrapperCompletion() = default;
    virtual int64_t mode() const = 0;
    virtual void setMode(int64_t mode) = 0;
};
