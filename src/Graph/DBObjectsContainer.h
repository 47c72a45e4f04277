#pragma once
// The row objects of one entity that an SQL query selects, in the query's
// order, as a container. Rows are read on first use and kept until
// something invalidates them (as row ids alone while the database's cache
// holds the object of every row the query yields); sections group neighbouring rows by the value
// of a key (a column of the entity, or an extra column); extra columns of
// the result are kept per row as the record's auxiliary values.
//
// After every commit the container decides whether its rows may have
// changed. A commit that touches neither its entity nor an entity it
// observes changes nothing: only its change-observing notification is
// posted, for decorators that hold rows steady. Otherwise the subclass's
// reload hook sets the change flags: count or order changed brings the rows
// up to date with the commit's own changes (DBObjectsContainerCommit.cpp),
// or drops them when it cannot (the next read runs the query again);
// content alone keeps them (the row objects carry the new values), nothing
// reports only to change observers.
// The base's reload leaves every flag set, so a plain container re-queries
// after every commit that concerns it.
//
// The query yields whole rows of the entity's table, the row id first and
// aliased "rowid" ("SELECT rowid AS rowid, * FROM tasks WHERE ..."), one
// result row per shown row, every extra column by its name, and the rows of
// one section next to each other. Everything runs on the main thread.

#include "Foundation/Array.h"
#include "Foundation/Container.h"
#include "Foundation/HashTable.h"
#include "Foundation/IChangeObserving.h"
#include "Foundation/Set.h"
#include "Foundation/SortDescriptor.h"
#include "Foundation/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZDatabase {

class Database;
class DBBindable;
class DBStatement;
class DBObject;
class Entity;
class QueryNames;

class DBObjectsContainer : public ZFoundation::Container {
    ZF_CLASS(DBObjectsContainer)
public:
    using EntityTable = ZFoundation::HashTableTObject<Entity>;

    DBObjectsContainer();

    // Keeps the entity (retained) and the database (not retained), the extra
    // columns (may be null; with them every row keeps a Dictionary of their
    // values), takes the query when it is not the String already held (then
    // invalidates), follows the database's close, commit and reset, and
    // calls registerObservedEntities. Null, changing nothing, without a
    // query or an entity.
    DBObjectsContainer* initWithQuery(ZFoundation::String* query, Entity* entity, Database* database,
                                      ZFoundation::Set* extraColumns);
    // Nothing when it is the String already held; otherwise invalidates.
    // Drops the parameters.
    void setQuery(ZFoundation::String* query);
    // The query with one bindable (DBBindable) per "?" of it, in order,
    // bound at every run; always invalidates. Values from outside reach the
    // query only this way.
    void setQuery(ZFoundation::String* query, ZFoundation::Array* parameters);
    // From reload only: takes the query without posting; the commit's
    // delivery reads the rows with it once reload raises count changed.
    void replaceQueryInReload(ZFoundation::String* query);
    // Divides the rows by this key's value; invalidates, also for the same key.
    void setSectionKey(ZFoundation::String* key);
    // Commits that touch this entity concern the container too.
    void addObservedEntity(Entity* entity);
    // Drops the rows and posts the change notification (change flags as they are).
    void invalidate();
    void clearChangeFlags();

    Database* database() const { return _database; }
    ZFoundation::String* query() const { return _query.get(); }
    // Null when the query has none.
    ZFoundation::Array* queryParameters() const { return _queryParameters.get(); }
    Entity* entity() const { return _entity.get(); }
    ZFoundation::String* sectionKey() const { return _sectionKey.get(); }
    bool isLoaded() const { return bool(_rows); }
    // New: the statement that reads the order alone: the query without the
    // whole task row ("t.*" after the row id) when it names it once, else
    // the query itself.
    ZFoundation::String* orderOnlyQuery() const;

    // Container. count, objectAtIndex, auxValue, sectionsCount and
    // rangeForSectionAtIndex read the rows first when they are not loaded.
    uint64_t count() override;
    // Borrowed; null past the end.
    ZFoundation::Object* objectAtIndex(uint64_t index) override;
    int64_t indexOfObject(ZFoundation::Object* object) override;
    ZFoundation::Object* auxValue(uint64_t index, ZFoundation::Object* key) override;
    // Only while a change is being reported: the matching change flag.
    bool objectCountDidChange() override;
    bool objectContentDidChange() override;
    bool objectOrderDidChange() override;
    bool sectioningDidChange() override;
    bool supportsSectioning() override;
    uint64_t sectionsCount() override;
    ZFoundation::TRange rangeForSectionAtIndex(uint64_t index) override;
    ZFoundation::Section* sectionAtIndex(uint64_t index) override;
    ZFoundation::IChangeObserving* changeObserving() override;
    ZFoundation::ContainerRecord recordAtIndex(uint64_t index) override;
    // The record's row is pending deletion or deleted.
    bool isRecordOutOfScope(const ZFoundation::ContainerRecord& record) override;
    bool isSameSection(const ZFoundation::ContainerRecord& first, const ZFoundation::ContainerRecord& other) override;

    // While the change of a commit that was applied to the rows is reported
    // (from didReload on): the rows that left and came (true); false when the
    // rows were read anew or dropped, or no such change is being reported.
    bool rowChangesOfCommit(std::vector<DBObject*>& left, std::vector<DBObject*>& came) const;
    // The same as positions, where the commit was applied by removing rows
    // or by placing rows in memory, the rows carrying no extra values.
    bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) override;
    // While a commit's change is reported: the change flags and the
    // database's change sets are the commit's.
    bool isReportingCommit() const { return _reportingCommit; }
    // The rows are loaded and known to stand in the order rowOrderInMemory
    // gives.
    bool rowsStandInOrder() const { return _rows && _rowsSorted; }

    // The change-observing side (changeObserving answers with it): posted
    // after commits that leave the rows as they are; made on first request.
    ZFoundation::Notification* changeObservingNotification();
    // During a commit's delivery: 2 when the commit deleted the row object, 1
    // when it updated it, 0 otherwise (inserted, untouched, not a row object,
    // or outside a commit).
    virtual int concernsObject(ZFoundation::Object* object);

    // Hooks. reload runs after a commit that concerns the container, while
    // the change is being reported and before the flags are read: overrides
    // call clearChangeFlags, then set the flags that apply.
    virtual void reload() {}
    // The record of the loaded row at the index; does not load.
    virtual ZFoundation::ContainerRecord makeRecord(uint64_t index);
    // Runs at the end of initWithQuery.
    virtual void registerObservedEntities() {}
    // Runs after the rows were read.
    virtual void didReload() {}
    // Runs at the end of every commit's delivery, once its notifications
    // were posted (the change sets still readable).
    virtual void didDeliverCommit() {}
    // For a query that reads more than its own rows (its table again, the
    // entities it follows): adds the rows whose membership the commit may
    // have changed besides its own inserted and updated rows, so that the
    // commit is applied to the rows through those; false when the container
    // cannot tell them (the rows are read anew, as for any such query).
    virtual bool addRowsTheCommitMayMove(std::vector<DBObject*>& rows) { return false; }
    // While a commit is applied in place, or the rows are first read, and no
    // object is pending (the objects hold the stored values): whether each
    // of `rows` belongs, one flag per row, decided from the row objects and
    // those they lead to as the query decides from the stored rows. False
    // (the default): the query (restricted to those rows) tells.
    virtual bool membershipInMemory(const std::vector<DBObject*>& rows, std::vector<char>& belongs) { return false; }
    // While a commit is applied in place (rows only left, `stayed` being the
    // commit's changed rows that stay where they were; rows only moved,
    // `stayed` being those; or rows placed anew, `stayed` empty): whether
    // every such row, and every row the commit did not change, is in the
    // section it was in, under the same key and title, so that the sections
    // change only where rows left or came (Container::
    // updateSectionsAfterChange). False (the sections are built again) by
    // default.
    virtual bool keepsSectionsThroughCommit(const std::vector<DBObject*>& stayed) { return false; }
    // The query's order over the row objects' values: descriptors that put
    // the rows exactly where its ORDER BY does, ending in a unique key, when
    // the commit being delivered (if any) left every value they read beyond
    // the rows' own columns as it was. Rows that came or moved are then
    // placed among the others in memory instead of the order being read
    // again; with membershipInMemory, rows read while every row of the
    // entity has its object cached come from those objects. False (the
    // default): the order is read from the query.
    virtual bool rowOrderInMemory(ZFoundation::SortDescriptors& descriptors) { return false; }

    ~DBObjectsContainer() override;

protected:
    void free() override;

    void setObjectCountChanged(bool changed) { _objectCountChanged = changed; }
    void setObjectContentChanged(bool changed) { _objectContentChanged = changed; }
    void setObjectOrderChanged(bool changed) { _objectOrderChanged = changed; }
    void setSectioningChanged(bool changed) { _sectioningChanged = changed; }
    const EntityTable* observedEntities() const { return _observedEntities.get(); }

private:
    // The IChangeObserving interface, kept apart so that changeNotification
    // keeps meaning the container's own notification.
    class CommitObserving : public ZFoundation::IChangeObserving {
    public:
        explicit CommitObserving(DBObjectsContainer* owner) : _owner(owner) {}
        ZFoundation::Notification* changeNotification() override { return _owner->changeObservingNotification(); }
        int concernsObject(ZFoundation::Object* object) override { return _owner->concernsObject(object); }

    private:
        DBObjectsContainer* _owner;
    };

    void fetchIfNeeded();
    void dropRows();
    // Brings loaded rows up to date with the commit's changes to the entity,
    // as reading them again would give them. False when the commit changed
    // what the rows cannot be told from (the rows are dropped then).
    bool applyCommitToRows();
    // The changed columns of an updated row may move it or take it out;
    // `beyondOrder`: may take it in or out or change its extra values (the
    // query reads them beyond its closing ORDER BY).
    bool changesMayMove(DBObject* row, bool beyondOrder = false);
    // The changed rows that the query still yields, with their extra values.
    bool readChangedRows(const std::vector<DBObject*>& changed, ZFoundation::Array* rows,
                         ZFoundation::Array* auxValues);
    // The rows the query yields, with their extra values (into _auxValues).
    ZFoundation::Array* readRows();
    // The row ids the query yields, in its order.
    bool readRowOrder(std::vector<int64_t>& rowids);
    // The rows of the query's order read as row ids alone, when every one of
    // them has its object in the database's cache (a read of the whole rows
    // would give those objects as they are); null otherwise, or when the
    // query has no leaner form.
    ZFoundation::Array* readCachedRows();
    // The rows from the cached objects, where membershipInMemory and
    // rowOrderInMemory tell them (DBObjectsContainerMemoryRead.cpp); null
    // when they cannot.
    ZFoundation::Array* readRowsInMemory();
    // The same rows read without the query's closing ORDER BY, their sort
    // keys beside them, and sorted here (DBObjectsContainerSortedRead.cpp);
    // null when the query's order cannot be told that way.
    ZFoundation::Array* readCachedRowsSorted();
    // The rows (null when two tie) in the order of their keys, `width` a row
    // (OrderKeys): the sorted reads' last step.
    static ZFoundation::Array* rowsInKeyOrder(const std::vector<DBObject*>& rows, const std::vector<uint64_t>& keys,
                                              size_t width);
    // The rows but those at `drop` (ascending positions, each once), with
    // `placed` (and their extra values) each put where _order sorts it;
    // notes where rows left and came. `placedAt`, when given, receives where
    // each placed row went.
    void placeRowsInMemory(const std::vector<uint64_t>& drop, ZFoundation::Array* placed, ZFoundation::Array* placedValues,
                           std::vector<uint64_t>* placedAt = nullptr);
    // The commit left rows where they stood though its changes may have put
    // some out of _order (or pending values keep that from being told).
    bool commitLeftRowsOutOfOrder();

    const QueryNames& queryNames();
    // The query with its parameters; `extras` are bound after them.
    DBStatement queryStatement(ZFoundation::String* text, const std::vector<const DBBindable*>& extras = {}) const;
    bool commitConcernsContainer() const;
    void postChangeObservingNotification();
    void observeDatabase();
    void stopObservingDatabase();
    void databaseWillClose(ZFoundation::Notification*, void*);
    void databaseDidCommit(ZFoundation::Notification*, void*);
    void databaseWillReset(ZFoundation::Notification*, void*);
    void databaseDidReset(ZFoundation::Notification*, void*);

    Database* _database = nullptr;
    ZFoundation::ObjPtr<ZFoundation::String> _query;
    ZFoundation::ObjPtr<ZFoundation::Array> _queryParameters;
    ZFoundation::ObjPtr<Entity> _entity;
    ZFoundation::ObjPtr<ZFoundation::Set> _extraColumns;
    std::unique_ptr<EntityTable> _observedEntities;
    ZFoundation::ObjPtr<ZFoundation::Array> _rows;
    ZFoundation::ObjPtr<ZFoundation::Array> _auxValues;
    ZFoundation::ObjPtr<ZFoundation::String> _sectionKey;
    std::unique_ptr<QueryNames> _queryNames;
    // What applyCommitToRows changed, kept while its change is reported.
    bool _rowChangesKnown = false;
    // The commit applied in place kept the sections up to date.
    bool _sectionsKept = false;
    std::vector<ZFoundation::ObjPtr<DBObject>> _leftRows;
    std::vector<ZFoundation::ObjPtr<DBObject>> _cameRows;
    // Where those rows stood and now stand, when known (sorted, unique).
    bool _rowPositionsKnown = false;
    std::vector<uint64_t> _leftPositions;
    std::vector<uint64_t> _camePositions;
    // The rows stand in the order rowOrderInMemory gives, by their stored
    // values (those of objects not pending).
    bool _rowsSorted = false;
    // For the commit being delivered: the rows stood in that order before
    // it, and it changed nothing else the order reads; _orderInMemory also:
    // no object is pending, so that the values in memory are the stored ones.
    bool _orderKept = false;
    bool _orderInMemory = false;
    ZFoundation::SortDescriptors _order;
    // Whether the section key names a column of the entity; -1 until asked.
    int _sectionKeyIsColumn = -1;
    std::unique_ptr<ZFoundation::Notification> _changeObservingNotification;
    CommitObserving _commitObserving{this};
    bool _reportingChanges = false;
    bool _reportingCommit = false;
    bool _objectCountChanged = true;
    bool _objectContentChanged = true;
    bool _objectOrderChanged = true;
    bool _sectioningChanged = true;
};

} // namespace ZDatabase
