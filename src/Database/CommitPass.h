#pragma once
// One pass of a commit or revert: the change sets that observers read while
// the pass's notifications are delivered, and what the pass's statements did,
// kept apart until the transaction has committed.

#include "Database/CommitPassObjects.h"
#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/PerEntityMap.h"
#include "Database/RowStatement.h"
#include "Foundation/HashTable.h"
#include "Foundation/Map.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace ZDatabase {

class CommitPass {
public:
    using ObjectTable = Database::ObjectTable;
    using RowidRemap = Database::RowidRemap;
    template <class Inner>
    using PerEntity = PerEntityMap<ZFoundation::NonRetainedObjectCallbacks<Entity>, Inner>;
    enum class Kind { Inserted, Updated, Deleted };

    // What one saving statement did; applied to the object after the commit.
    // The pass's objects in saving order hold the object.
    struct Save {
        DBObject* object;
        Kind kind;
        // Inserted: the new row's SQLite rowid.
        int64_t rowid = 0;
        bool link = false;
    };
    // A reference written as NULL because its object had no row yet; set
    // once every object of the pass has its row.
    struct Deferred {
        ZFoundation::ObjPtr<DBObject> object;
        Relationship* relationship;
        // The SQLite rowid of the object's row.
        int64_t rowid = 0;
    };

    CommitPass() = default;
    CommitPass(const CommitPass&) = delete;
    CommitPass& operator=(const CommitPass&) = delete;

    Database::EntityTable& touchedEntities() { return _touchedEntities; }
    // Entities with row changes outside the change sets (see Database::hasUntrackedChanges).
    Database::EntityTable& untrackedEntities() { return _untrackedEntities; }
    // The entity's table in the change set of that kind; with create, made when missing.
    ObjectTable* objects(Kind kind, Entity* entity, bool create)
    {
        flushChangeSets();
        _onlySaves = _onlySaves && !create;
        return innerMap(_objects[static_cast<int>(kind)], entity, create);
    }
    // Whether the change sets hold just the saves' objects (each of its
    // save's kind): no row changed elsewhere was added.
    bool changeSetsHoldOnlySaves() const { return _onlySaves; }
    // Adds a saved object (held by `saved`) to the change set of that kind.
    // The table is made now; the object enters it, in the same order as
    // one by one, when the change sets are next read or flushed, so that a
    // table's elements go in at once and are kept alive by `saved`.
    void addSaved(Kind kind, Entity* entity, DBObject* object)
    {
        if (kind != _lastKind || entity != _lastEntity || !_lastTable) {
            _lastTable = innerMap(_objects[static_cast<int>(kind)], entity, true);
            _lastKind = kind;
            _lastEntity = entity;
        }
        _unflushed.push_back({_lastTable, object, ZFoundation::ObjectCallbacks<DBObject>::hash(object)});
    }
    void flushChangeSets();
    RowidRemap* rowidRemap(Entity* entity, bool create) { return innerMap(_rowidRemap, entity, create); }
    const PerEntity<RowidRemap>& allRowidRemaps() const { return _rowidRemap; }

    // Calls f(object) for every object of the change set of that kind;
    // flushChangeSets first.
    template <class F>
    void forEachObject(Kind kind, F f) const
    {
        for (auto& entity : _objects[static_cast<int>(kind)].entries())
            for (DBObject* object : *entity.value())
                f(object);
    }

    // The objects the pass saves, in saving order; they hold what saves name.
    ZFoundation::ObjPtr<CommitPassObjects> saved;
    // Filled while the pass's statements run.
    std::vector<Save> saves;
    std::vector<Deferred> deferred;
    // Deferred references whose object got no row in this pass: saved by the next.
    std::vector<Deferred> unresolved;
    std::vector<Database::RowChange> rowChanges;
    // The rows of the objects the pass deleted, with those objects (which
    // have left the index by the time the records are read).
    std::map<std::pair<Entity*, int64_t>, ZFoundation::ObjPtr<DBObject>> deletedRows;
    // Every row the pass's statements have deleted so far, cascades included.
    std::set<std::pair<Entity*, int64_t>> rowsDeletedSoFar;
    // The objects that held a row id until a new object of the pass took it
    // (their row was deleted by a statement of the pass, or by a cascade).
    std::map<std::pair<Entity*, int64_t>, ZFoundation::ObjPtr<DBObject>> displaced;
    // The derived values the pass writes after its objects' statements.
    std::vector<DerivedValueWrites::Column> derived;
    // The statements are running inside the pass's transaction.
    bool runningStatements = false;
    // How many of the saved objects are the pending ones (the rest hold
    // derived values); the savepoint opened the transaction.
    size_t pendingCount = 0;
    bool outermost = false;
    // A sliced pass: the next of the pending objects to save.
    bool sliced = false;
    size_t nextSave = 0;
    // Reused by every row of the pass, so that a row allocates nothing here.
    RowStatement rowStatement;
    DBObject::DeferredReferences rowDeferred;
    // Prepared row statements held for the pass's next rows of the same
    // text (a few shapes at most), handed back to the cache once the
    // statements have run. The text is held so that its address stays its own.
    struct HeldStatement {
        ZFoundation::ObjPtr<const ZFoundation::String> text;
        sqlite3_stmt* prepared;
    };
    static constexpr size_t kHeldStatements = 8;
    std::vector<HeldStatement> heldStatements;

private:
    struct Unflushed {
        ObjectTable* table;
        DBObject* object;
        uint64_t hash;
    };
    std::vector<Unflushed> _unflushed;
    bool _onlySaves = true;
    ObjectTable* _lastTable = nullptr;
    Kind _lastKind = Kind::Inserted;
    Entity* _lastEntity = nullptr;
    Database::EntityTable _touchedEntities;
    Database::EntityTable _untrackedEntities;
    PerEntity<ObjectTable> _objects[3];
    PerEntity<RowidRemap> _rowidRemap;
};

} // namespace ZDatabase
