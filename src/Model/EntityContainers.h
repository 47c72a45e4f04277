#pragma once
// The shared containers of lists, tags, delegates and locations, each an
// SQL query over one entity without sections.
//
// Lists and tags come by orderWeight (tags then by title), then id; a
// commit that inserts or deletes one changes the count, one that changes a
// weight the order, any other change the content; both move an item by
// giving it a new weight. Delegates come by name, contacts identifier and
// id, locations by title and id; both read their rows again after every
// commit of their entity (a new delegate appears). The locations that have
// tasks read their rows again only when a task takes, changes or drops a
// location, or one of their locations goes.

#include "Graph/DBObjectsContainer.h"

namespace ZDatabase {
class Database;
}

class WeightOrderedContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(WeightOrderedContainer)
public:
    void reload() override;
    // Gives the row at index `from` the weight that puts it at index `to`
    // after the next commit; nothing unless both are rows and differ.
    void moveRow(uint64_t from, uint64_t to);

protected:
    WeightOrderedContainer() = default;
};

class ListsContainer : public WeightOrderedContainer {
    ZF_CLASS(ListsContainer)
public:
    ListsContainer() = default;
    ListsContainer* initWithDatabase(ZDatabase::Database* database);
    void moveList(uint64_t from, uint64_t to) { moveRow(from, to); }
};

class TagsContainer : public WeightOrderedContainer {
    ZF_CLASS(TagsContainer)
public:
    TagsContainer() = default;
    TagsContainer* initWithDatabase(ZDatabase::Database* database);
    void moveTag(uint64_t from, uint64_t to) { moveRow(from, to); }
    // Some row's title equals the text exactly (case-sensitive).
    bool containsTagWithTitle(const ZFoundation::String* title);
};

class DelegatesContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(DelegatesContainer)
public:
    DelegatesContainer() = default;
    DelegatesContainer* initWithDatabase(ZDatabase::Database* database);
};

class LocationsContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(LocationsContainer)
public:
    LocationsContainer() = default;
    LocationsContainer* initWithDatabase(ZDatabase::Database* database);
};

// The locations some task has, by title and id; the location monitor
// watches it.
class LocationsWithAssignedTasksContainer : public ZDatabase::DBObjectsContainer {
    ZF_CLASS(LocationsWithAssignedTasksContainer)
public:
    LocationsWithAssignedTasksContainer() = default;
    LocationsWithAssignedTasksContainer* initWithDatabase(ZDatabase::Database* database);
    void reload() override;
};
