// Commit and revert. A commit pass runs every pending object's statement
// inside one savepoint, checking each result; only when the whole pass has
// committed are the objects changed (new ids, states, caches) and the update
// hook's records acted on. A failing pass is rolled back and leaves every
// object as it was, still pending. A new row that a not-null cascading key
// ties to a row deleted before or during the pass is not written: it ends
// deleted, as that row's cascade would have left it.

#include "Database/Database.h"

#include "Database/CommitPass.h"
#include "Database/DBBindable.h"
#include "Database/DBObject.h"
#include "Database/DBObjectCache.h"
#include "Database/Entity.h"
#include "Database/NameSlots.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Set.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
// Passes beyond the first exist only because observers of did-commit keep
// changing objects; past this many the commit stops and answers false.
constexpr int kMaxCommitPasses = 32;

void reportFailure(sqlite3* connection, const char* what)
{
    std::fprintf(stdout, "ERROR: %s: %s\n", what, connection ? sqlite3_errmsg(connection) : "database is not open");
    std::fflush(stdout);
}
} // namespace

// Row changes

void Database::applyRowChanges()
{
    // The statements of a commit pass keep their records until the pass has committed.
    if (_pass && _pass->runningStatements)
        return;
    while (!_rowChanges.empty())
        for (const RowChange& change : takeRowChanges())
            applyRowChange(change);
}

void Database::applyRowChange(const RowChange& change)
{
    if (_pass)
        _pass->touchedEntities().add(change.entity);
    // The pass's own statements: their objects are in the change sets already.
    if (change.ownStatement && _pass)
        return;
    auto* index = _cache->rowidIndex(change.entity, false);
    DBObject* object = index ? index->valueForKey(change.rowid) : nullptr;
    if (!object && change.operation == SQLITE_DELETE)
        object = cachedLinkWithoutRow(change.entity);
    applyRowChangeTo(change, object);
}

DBObject* Database::cachedLinkWithoutRow(Entity* entity)
{
    // A link row is indexed by its rowid only once a commit or a read with
    // rowids has seen it; a cached link that is not (read without rowid, or
    // made again for ends another statement wrote) is found by its ends.
    auto* links = _cache->objectsByForeignID(entity, false);
    auto* index = links ? _cache->rowidIndex(entity, true) : nullptr;
    if (!index || links->count() <= index->storedCount())
        return nullptr;
    for (auto& entry : links->entries()) {
        DBObject* link = entry.value();
        int32_t state = link->state();
        if (link->indexRowid() != 0 || state == DBObject::New || state == DBObject::Deleted)
            continue;
        DBStatement statement = link->reloadSQL();
        auto row = statement.text() ? adopt(execute(statement)) : nullptr;
        if (!row)
            continue;
        if (row->step()) {
            // Still there: indexed now, so that its records find it by rowid.
            int column = row->columnIndex(DBObject::rowidKey());
            if (int64_t rowid = column < 0 ? 0 : row->longLongColumn(column)) {
                index->setValueForKey(rowid, link);
                link->setIndexRowid(rowid);
            }
        } else if (row->isDone()) {
            return link;
        }
    }
    return nullptr;
}

void Database::applyRowChangeTo(const RowChange& change, ObjPtr<DBObject> object)
{
    if (change.operation == SQLITE_INSERT) {
        // A row the pass inserted for an object of its own is in its change
        // set; any other (a trigger's) is not.
        if (_pass) {
            auto* inserted = _pass->objects(CommitPass::Kind::Inserted, change.entity, false);
            if (!object || !inserted || !inserted->containsObject(object.get()))
                _pass->untrackedEntities().add(change.entity);
        }
        return;
    }
    if (!object) {
        if (_pass && !(change.operation == SQLITE_DELETE && _pass->deletedRows.count({change.entity, change.rowid})))
            _pass->untrackedEntities().add(change.entity);
        return;
    }
    if (change.operation == SQLITE_DELETE) {
        if (_pass)
            _pass->objects(CommitPass::Kind::Deleted, change.entity, true)->add(object.get());
        markObjectDeleted(object.get());
        removeFromRowidIndex(object.get());
        return;
    }
    // An update from elsewhere (a cascade, a trigger, another statement): the
    // object is read again by the next pass, keeping any unsaved change.
    if (!_reloadSet)
        _reloadSet = adopt(new Set());
    _reloadSet->addObject(object.get());
    if (_pass) {
        auto* inserted = _pass->objects(CommitPass::Kind::Inserted, change.entity, false);
        if (!inserted || !inserted->containsObject(object.get()))
            _pass->objects(CommitPass::Kind::Updated, change.entity, true)->add(object.get());
    }
}

// Commit

bool Database::commit()
{
    // Refused inside a running pass: its change sets are in use, and what
    // observers change is saved by the running commit's next pass anyway;
    // and while commits are held.
    if (_pass || _commitsHeld)
        return false;
    // An observer may let go of the database while its notifications run.
    ObjPtr<Database> hold(this);
    for (int passes = 0; passes < kMaxCommitPasses; ++passes) {
        switch (runCommitPass()) {
        case PassResult::Nothing:
            return true;
        case PassResult::Failed:
            return false;
        case PassResult::Saved:
            break;
        }
    }
    if (!hasPendingObjects())
        return true;
    std::fprintf(stdout, "ERROR: commit stopped after %d passes with changes still pending\n", kMaxCommitPasses);
    std::fflush(stdout);
    return false;
}

Database::PassResult Database::runCommitPass()
{
    if (!openCommitPass())
        return PassResult::Nothing;
    bool saved = runSavingStatements(_pass->saved->objects(), _pass->pendingCount);
    return closeCommitPass(saved);
}

bool Database::openCommitPass()
{
    _pass = std::make_unique<CommitPass>();
    std::vector<ObjPtr<DBObject>> pending = pendingObjectsInSavingOrder();
    size_t pendingCount = pending.size();
    _pass->derived = _derivedWrites.take();
    // The rows of derived values are held with the saved objects.
    for (const DerivedValueWrites::Column& column : _pass->derived)
        for (const DerivedValueWrites::Row& row : column.rows)
            pending.push_back(row.object);
    auto objects = adopt(new CommitPassObjects(std::move(pending)));
    if (objects->empty()) {
        endPass();
        return false;
    }
    _pass->saved = objects;
    _pass->pendingCount = pendingCount;
    post(WillCommit);
    return true;
}

Database::PassResult Database::closeCommitPass(bool saved)
{
    // Held past endPass: observers of did-commit may let go of an object.
    ObjPtr<CommitPassObjects> objects = _pass->saved;
    if (saved) {
        ++_savedCommitPasses;
        applySavedObjects();
        reloadChangedObjects();
    }
    // Also after a failed pass, so that every will-commit has its did-commit;
    // the change sets are empty then.
    post(DidCommit);
    endPass();
    return saved ? PassResult::Saved : PassResult::Failed;
}

Database::SliceResult Database::beginSlicedCommit()
{
    if (_pass || _commitsHeld)
        return SliceResult::Failed;
    ObjPtr<Database> hold(this);
    if (!openCommitPass())
        return SliceResult::Saved;
    if (!startSavingStatements()) {
        closeCommitPass(false);
        return SliceResult::Failed;
    }
    _pass->sliced = true;
    return SliceResult::Saving;
}

Database::SliceResult Database::saveCommitSlice(size_t rows)
{
    if (!slicedCommitIsOpen())
        return SliceResult::Failed;
    ObjPtr<Database> hold(this);
    const std::vector<ObjPtr<DBObject>>& objects = _pass->saved->objects();
    size_t end = std::min(_pass->pendingCount, _pass->nextSave + std::max<size_t>(rows, 1));
    bool ok = true;
    while (ok && _pass->nextSave < end)
        ok = saveObject(objects[_pass->nextSave++].get());
    if (!ok) {
        closeCommitPass(finishSavingStatements(false));
        return SliceResult::Failed;
    }
    return _pass->nextSave < _pass->pendingCount ? SliceResult::Saving : SliceResult::Written;
}

Database::SliceResult Database::endSlicedCommit()
{
    if (!slicedCommitIsOpen())
        return SliceResult::Failed;
    ObjPtr<Database> hold(this);
    bool ok = saveCommitSlice(_pass->pendingCount) == SliceResult::Written;
    if (!ok || closeCommitPass(finishSavingStatements(true)) == PassResult::Failed)
        return SliceResult::Failed;
    return commit() ? SliceResult::Saved : SliceResult::Failed;
}

void Database::abandonSlicedCommit()
{
    if (!slicedCommitIsOpen())
        return;
    ObjPtr<Database> hold(this);
    closeCommitPass(finishSavingStatements(false));
}

bool Database::slicedCommitIsOpen() const { return _pass && _pass->sliced; }

bool Database::runSavingStatements(const std::vector<ObjPtr<DBObject>>& objects, size_t count)
{
    if (!startSavingStatements())
        return false;
    bool ok = true;
    for (size_t i = 0; i < count && ok; ++i)
        ok = saveObject(objects[i].get());
    return finishSavingStatements(ok);
}

bool Database::startSavingStatements()
{
    if (!_connection)
        reportFailure(nullptr, "commit");
    _pass->outermost = _connection && sqlite3_get_autocommit(_connection) != 0;
    if (!_connection || !executeFormat("SAVEPOINT commit_pass;")) {
        // Still to be written, by the next pass.
        _derivedWrites.restore(std::move(_pass->derived));
        _pass->derived.clear();
        return false;
    }
    _pass->runningStatements = true;
    return true;
}

bool Database::finishSavingStatements(bool ok)
{
    ok = ok && runDerivedWrites();
    for (const CommitPass::HeldStatement& statement : _pass->heldStatements)
        recycleStatement(statement.prepared);
    _pass->heldStatements.clear();
    ok = ok && runDeferredReferences();
    ok = ok && executeFormat("RELEASE commit_pass;");
    if (!ok) {
        // Nothing of the pass stays in the file, and no object changes.
        executeFormat("ROLLBACK TO commit_pass;");
        executeFormat("RELEASE commit_pass;");
        if (_pass->outermost && _connection && !sqlite3_get_autocommit(_connection))
            executeFormat("ROLLBACK;");
        for (const CommitPass::Save& save : _pass->saves)
            save.object->setInsertedRowid(0);
        _pass->saves.clear();
        _pass->deferred.clear();
        _rowChanges.clear();
        // Still to be written, by the next pass.
        _derivedWrites.restore(std::move(_pass->derived));
        _pass->derived.clear();
    } else {
        _pass->rowChanges = takeRowChanges();
    }
    _pass->runningStatements = false;
    _pass->sliced = false;
    return ok;
}

bool Database::saveObject(DBObject* object)
{
    if (!object)
        return false;
    object->dropCommittedChanges();
    int32_t state = object->state();
    if (!object->isPending())
        return true;
    // Statements run only inside a pass, whose savepoint can take them back.
    if (!_pass || !_pass->runningStatements)
        return false;
    // A new row whose not-null key names a row already deleted goes with
    // that row, as the file's cascade would have taken it had it been
    // written first, instead of failing this commit and every later one.
    if (state == DBObject::New && goesWithDeletedRow(object)) {
        _pass->saves.push_back({object, CommitPass::Kind::Deleted, 0, object->isLinkObject()});
        return true;
    }
    DBObject::DeferredReferences& deferred = _pass->rowDeferred;
    deferred.clear();
    RowStatement& statement = _pass->rowStatement;
    object->makeSaveStatement(statement, &deferred);
    const String* text = _rowTexts.textFor(statement);
    if (!text) {
        if (state == DBObject::Modified && !object->hasChanges()) {
            _pass->saves.push_back({object, CommitPass::Kind::Updated, 0, object->isLinkObject()});
            return true;
        }
        std::fprintf(stdout, "ERROR: no statement for a row of %s\n", object->entity()->name()->utf8String());
        std::fflush(stdout);
        return false;
    }
    // Bound and stepped here: no query result for a statement that gives no rows.
    // A pass's rows come in a few shapes: their statements are held by the
    // pass, found by their text's address, until the statements have run.
    bool held = false;
    sqlite3_stmt* prepared = nullptr;
    for (const CommitPass::HeldStatement& statement : _pass->heldStatements)
        if (statement.text.get() == text) {
            prepared = statement.prepared;
            held = true;
        }
    if (!prepared) {
        prepared = prepareStatement(text);
        if (!prepared)
            return false;
        held = _pass->heldStatements.size() < CommitPass::kHeldStatements;
        if (held)
            _pass->heldStatements.push_back({text, prepared});
    }
    auto done = [&] {
        if (held)
            sqlite3_reset(prepared);
        else
            recycleStatement(prepared);
    };
    if (!statement.bind(prepared)) {
        noteFailure(FailureReason::Other, "the values do not match the statement's parameters", text->utf8String());
        done();
        return false;
    }
    size_t recordsBefore = _rowChanges.size();
    int code = sqlite3_step(prepared);
    if (code != SQLITE_DONE) {
        if (code == SQLITE_ROW)
            reportFailure(_connection, "saving a row");
        else
            noteSQLiteFailure(sqlite3_sql(prepared));
        done();
        return false;
    }
    int changes = sqlite3_changes(_connection);
    int64_t insertedRowid = sqlite3_last_insert_rowid(_connection);
    done();
    for (size_t i = recordsBefore; i < _rowChanges.size(); ++i)
        if (_rowChanges[i].operation == SQLITE_DELETE)
            _pass->rowsDeletedSoFar.insert({_rowChanges[i].entity, _rowChanges[i].rowid});
    int64_t rowid = 0;
    bool link = object->isLinkObject();
    switch (state) {
    case DBObject::New:
        if (changes != 1) {
            reportFailure(_connection, "inserting a row");
            return false;
        }
        // Taken only after a successful insert: a failed one would leave an
        // earlier row's id here.
        rowid = insertedRowid;
        markOwnRowChange(recordsBefore, SQLITE_INSERT, object->entity(), rowid);
        if (!link)
            object->setInsertedRowid(rowid);
        _pass->saves.push_back({object, CommitPass::Kind::Inserted, rowid, link});
        break;
    case DBObject::Modified:
        // No row changed: the row is gone (deleted elsewhere), and so is the object.
        _pass->saves.push_back({object, changes ? CommitPass::Kind::Updated : CommitPass::Kind::Deleted, 0, link});
        rowid = link ? object->indexRowid() : object->rowid();
        break;
    default:
        _pass->saves.push_back({object, CommitPass::Kind::Deleted, 0, link});
        if (changes)
            markOwnRowChange(recordsBefore, SQLITE_DELETE, object->entity(), object->indexRowid());
        break;
    }
    for (Relationship* relationship : deferred)
        _pass->deferred.push_back({object, relationship, rowid});
    return true;
}

void Database::markOwnRowChange(size_t first, int operation, Entity* entity, int64_t rowid)
{
    // Among the records of one statement (a trigger's or a cascade's come with them).
    if (rowid == 0)
        return;
    for (size_t i = _rowChanges.size(); i-- > first;) {
        RowChange& change = _rowChanges[i];
        if (change.operation == operation && change.entity == entity && change.rowid == rowid) {
            change.ownStatement = true;
            return;
        }
    }
}

bool Database::goesWithDeletedRow(DBObject* object) const
{
    for (Object* o : object->entity()->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        if (!relationship->notNull() || relationship->action() != Relationship::Cascade ||
            relationship->event() != Relationship::OnDelete)
            continue;
        DBObject* related = object->heldObject(relationship);
        int64_t id = related ? related->boundRowid() : object->foreignKeyID(relationship);
        if (!related && id != 0)
            related = cachedObject(id, relationship->target());
        if (related && (related->state() == DBObject::Deleted || related->state() == DBObject::DeletionPending))
            return true;
        if (id > 0 && _pass->rowsDeletedSoFar.count({relationship->target(), id}))
            return true;
    }
    return false;
}

bool Database::runDeferredReferences()
{
    for (const CommitPass::Deferred& item : _pass->deferred) {
        DBObject* related = item.object->relatedObject(item.relationship);
        if (!related || related->state() == DBObject::Deleted)
            continue;
        if (related->boundRowid() < 0 || item.rowid == 0) {
            _pass->unresolved.push_back(item);
            continue;
        }
        const String* table = item.object->entity()->tableName();
        if (!isSQLIdentifier(table) || !isSQLIdentifier(item.relationship->column()))
            return false;
        DBStatement::Bindings bindings;
        bindings.append(adopt((new BindableDBObjectIDAdapter())->setObject(related)).get());
        bindings.append(adopt((new BindableObjectIDAdapter())->setID(item.rowid)).get());
        DBStatement statement;
        statement.init(adopt(new String(u"UPDATE " + quotedIdentifier(table->text()) + u" SET " +
                                        quotedIdentifier(item.relationship->column()->text()) +
                                        u" = ? WHERE rowid = ?;"))
                           .get(),
                       bindings);
        auto result = adopt(execute(statement));
        if (!result || result->step() || !result->isDone() || sqlite3_changes(_connection) != 1) {
            if (result && !result->failed())
                reportFailure(_connection, "setting a reference");
            return false;
        }
    }
    return true;
}

bool Database::runDerivedWrites()
{
    for (DerivedValueWrites::Column& column : _pass->derived) {
        const String* table = column.entity->tableName();
        if (!isSQLIdentifier(table) || !isSQLIdentifier(column.name.get()))
            return false;
        auto text = adopt(new String(u"UPDATE " + quotedIdentifier(table->text()) + u" SET " +
                                     quotedIdentifier(column.name->text()) + u" = ? WHERE rowid = ?;"));
        sqlite3_stmt* prepared = prepareStatement(text.get());
        if (!prepared)
            return false;
        bool ok = true;
        for (DerivedValueWrites::Row& row : column.rows) {
            DBObject* object = row.object.get();
            int32_t state = object->state();
            // A row deleted since (or by this pass) is not written again.
            if (object->database() != this || !object->isRegistered() || object->rowid() <= 0 ||
                (state != DBObject::Clean && state != DBObject::Modified))
                continue;
            if (bindValue(prepared, 1, static_cast<const Value*>(row.value.get())) != SQLITE_OK ||
                sqlite3_bind_int64(prepared, 2, object->rowid()) != SQLITE_OK) {
                ok = false;
                break;
            }
            size_t recordsBefore = _rowChanges.size();
            int code = sqlite3_step(prepared);
            if (code != SQLITE_DONE) {
                noteSQLiteFailure(sqlite3_sql(prepared));
                ok = false;
                break;
            }
            row.written = sqlite3_changes(_connection) == 1;
            sqlite3_reset(prepared);
            if (row.written)
                markOwnRowChange(recordsBefore, SQLITE_UPDATE, column.entity, object->rowid());
        }
        recycleStatement(prepared);
        if (!ok)
            return false;
    }
    return true;
}

void Database::applySavedObjects()
{
    using Kind = CommitPass::Kind;
    for (const CommitPass::Save& save : _pass->saves) {
        DBObject* object = save.object;
        Entity* entity = object->entity();
        switch (save.kind) {
        case Kind::Inserted:
            if (!object->isLinkObject()) {
                int64_t temporary = object->rowid();
                _pass->rowidRemap(entity, true)->setValueForKey(temporary, save.rowid);
                // A cached object under the new id stands for a row deleted
                // elsewhere whose id the file has given again.
                DBObject* stale = cachedObject(save.rowid, entity);
                if (stale && stale != object)
                    markObjectDeleted(stale);
                unregisterObject(object, false);
                object->setRowid(save.rowid);
                object->setInsertedRowid(0);
                object->setState(DBObject::Clean);
                object->finishChanges(false);
                registerObject(object, false);
            } else {
                object->setState(DBObject::Clean);
                object->finishChanges(false);
            }
            _pass->addSaved(Kind::Inserted, entity, object);
            if (auto* index = _cache->rowidIndex(entity, true)) {
                DBObject* previous = index->valueForKey(save.rowid);
                // An object the pass deleted first has left the index already.
                if (!previous) {
                    auto deleted = _pass->deletedRows.find({entity, save.rowid});
                    previous = deleted == _pass->deletedRows.end() ? nullptr : deleted->second.get();
                }
                if (previous && previous != object)
                    _pass->displaced[{entity, save.rowid}] = previous;
                index->setValueForKey(save.rowid, object);
            }
            object->setIndexRowid(save.rowid);
            break;
        case Kind::Updated:
            object->setState(DBObject::Clean);
            object->finishChanges(true);
            _pass->addSaved(Kind::Updated, entity, object);
            if (!_reloadSet)
                _reloadSet = adopt(new Set());
            _reloadSet->addObject(object);
            break;
        case Kind::Deleted:
            _pass->addSaved(Kind::Deleted, entity, object);
            if (object->state() == DBObject::New) {
                // Never written (it went with a deleted row): it ends as a
                // new object deleted before the commit would.
                discardNewObject(object);
                break;
            }
            if (object->indexRowid())
                _pass->deletedRows[{entity, object->indexRowid()}] = object;
            markObjectDeleted(object);
            break;
        }
    }
    // Rows of derived values: updated, with their column as the change.
    for (const DerivedValueWrites::Column& column : _pass->derived) {
        auto changed = adopt(new Set(1));
        changed->addObject(const_cast<String*>(column.name.get()));
        for (const DerivedValueWrites::Row& row : column.rows)
            if (row.written) {
                // As written, also when the row was read again meanwhile.
                row.object->storeValue(column.slot, row.value.get());
                row.object->addCommittedColumn(column.name.get(), changed.get());
                _pass->addSaved(Kind::Updated, column.entity, row.object.get());
            }
    }
    _pass->flushChangeSets();
    remapForeignIDs();
    for (const CommitPass::Deferred& item : _pass->unresolved)
        if (item.object->state() == DBObject::Clean || item.object->state() == DBObject::Modified)
            item.object->markRelationshipChanged(item.relationship);
    // A record about a row id given to a new object of this pass, written
    // before that object's insert, is about the object the id belonged to.
    std::vector<RowChange> changes = std::move(_pass->rowChanges);
    for (const RowChange& change : changes) {
        auto displaced = _pass->displaced.empty() ? _pass->displaced.end()
                                                  : _pass->displaced.find({change.entity, change.rowid});
        if (displaced == _pass->displaced.end()) {
            applyRowChange(change);
            continue;
        }
        ObjPtr<DBObject> previous = displaced->second;
        if (change.ownStatement && change.operation == SQLITE_INSERT) {
            _pass->displaced.erase(displaced);
            applyRowChange(change);
            continue;
        }
        _pass->touchedEntities().add(change.entity);
        applyRowChangeTo(change, previous);
    }
}

void Database::remapForeignIDs()
{
    // Only a link object saved by this pass, or still pending, can hold the
    // temporary id of a row this pass inserted. They move to their final
    // keys in the order their maps iterate (buckets ascending, the newer
    // entry first within a bucket), so that the maps end as they would
    // after a sweep over every link object.
    if (_pass->allRowidRemaps().count() == 0)
        return;
    std::vector<DBObject*> links;
    for (const CommitPass::Save& save : _pass->saves)
        if (save.link && save.object->isRegistered() && save.object->database() == this)
            links.push_back(save.object);
    // Saved links are held by the pass; only the pending ones need holding
    // while a re-keyed link may take another's place in the map.
    std::vector<ObjPtr<DBObject>> held;
    for (DBObject* object : _pendingObjects)
        if (object->isLinkObject()) {
            links.push_back(object);
            held.emplace_back(object);
        }
    std::sort(links.begin(), links.end());
    links.erase(std::unique(links.begin(), links.end()), links.end());
    // Each link's entity place and bucket in its entity's map (links without
    // a map are left out, as they have nothing to re-key).
    std::vector<std::pair<uint32_t, uint64_t>> groups;
    sortInCacheOrder(links, &groups);
    // Within one bucket of one entity the newer entry comes first.
    for (size_t begin = 0; begin < links.size();) {
        size_t end = begin + 1;
        while (end < links.size() && groups[end] == groups[begin])
            ++end;
        std::reverse(links.begin() + begin, links.begin() + end);
        begin = end;
    }
    for (DBObject* link : links)
        remapForeignID(link);
}

void Database::remapForeignID(DBObject* link)
{
    ExternalID* externalID = link->entity()->externalID();
    auto* map = _cache->objectsByForeignID(link->entity(), false);
    if (!externalID || !map)
        return;
    ForeignID key = link->foreignID();
    bool changed = false;
    for (size_t i = 0; i < 2 && i < externalID->count(); ++i) {
        if (key.ids[i] >= 0)
            continue;
        auto* remap = _pass->rowidRemap(externalID->components()[i]->target(), false);
        int64_t final = 0;
        if (remap && remap->lookup(key.ids[i], final)) {
            key.ids[i] = final;
            changed = true;
        }
    }
    if (!changed)
        return;
    ObjPtr<DBObject> hold(link);
    map->removeValueForKey(link->foreignID());
    link->setForeignID(key);
    takeCacheEntry(link, map->valueForKey(key));
    map->setValueForKey(key, link);
}

void Database::reloadChangedObjects()
{
    if (!_reloadSet)
        return;
    ObjPtr<Set> set = std::move(_reloadSet);
    std::vector<ObjPtr<DBObject>> objects;
    for (Object* o : *set)
        objects.emplace_back(static_cast<DBObject*>(o));
    for (const ObjPtr<DBObject>& object : objects)
        if (object->database() == this)
            reloadKeepingPendingChanges(object.get());
}

void Database::reloadKeepingPendingChanges(DBObject* object)
{
    int32_t prior = object->state();
    std::vector<std::pair<ObjPtr<String>, ObjPtr<Object>>> columns;
    std::vector<std::pair<Relationship*, ObjPtr<DBObject>>> relationships;
    if (prior == DBObject::Modified) {
        if (Set* changed = object->changedColumns())
            for (Object* name : *changed)
                columns.emplace_back(static_cast<String*>(name), object->objectForKey(name));
        if (Set* changed = object->changedRelationships())
            for (Object* o : *changed) {
                auto* relationship = static_cast<Relationship*>(o);
                relationships.emplace_back(relationship, object->relatedObject(relationship));
            }
    }
    if (!reloadObject(object, true))
        return;
    // What was changed here and not saved yet wins over the row.
    for (auto& [name, value] : columns)
        object->setObject(name.get(), value.get());
    for (auto& [relationship, related] : relationships)
        object->setRelatedObject(related.get(), relationship);
    if (prior == DBObject::DeletionPending)
        object->setState(DBObject::DeletionPending);
}

bool Database::reloadObject(DBObject* object, bool keepChanges)
{
    if (!object)
        return false;
    DBStatement statement = object->reloadSQL();
    if (!statement.text())
        return false;
    auto result = adopt(execute(statement));
    if (!result || !result->step())
        return false;
    object->readRow(result.get(), keepChanges);
    // The object equals its row now: what reading recorded is no change to save.
    object->finishChanges(false);
    object->setState(DBObject::Clean);
    didReloadRow(object, result.get());
    return true;
}

void Database::markObjectDeleted(DBObject* object)
{
    // Once only: the unregistered callback must not hear of it twice.
    if (!object || (object->state() == DBObject::Deleted && !object->database()))
        return;
    object->setState(DBObject::Deleted);
    unregisterObject(object, true);
}

void Database::endPass()
{
    if (!_pass)
        return;
    _pass->flushChangeSets();
    auto updated = [](DBObject* object) {
        object->dropCommittedChanges();
        object->refreshForeignKeyIDs();
    };
    auto inserted = [](DBObject* object) { object->refreshForeignKeyIDs(); };
    if (_pass->changeSetsHoldOnlySaves()) {
        // The same objects in saving order, which is about the order they
        // lie in memory, instead of the tables' order by address hash.
        for (const CommitPass::Save& save : _pass->saves) {
            if (save.kind == CommitPass::Kind::Updated)
                updated(save.object);
            else if (save.kind == CommitPass::Kind::Inserted)
                inserted(save.object);
        }
    } else {
        _pass->forEachObject(CommitPass::Kind::Updated, updated);
        _pass->forEachObject(CommitPass::Kind::Inserted, inserted);
    }
    for (const DerivedValueWrites::Column& column : _pass->derived)
        for (const DerivedValueWrites::Row& row : column.rows)
            if (row.written)
                row.object->dropCommittedChanges();
    _pass.reset();
}

bool Database::setDerivedValue(DBObject* object, Object* key, Value* value)
{
    if (!object || object->database() != this || !object->isRegistered() || object->isLinkObject() ||
        object->rowid() <= 0 || (_pass && _pass->runningStatements))
        return false;
    if (object->state() != DBObject::Clean && object->state() != DBObject::Modified)
        return false;
    int slot = object->columnSlot(key);
    if (slot == NameSlots::kNone)
        return false;
    const String* column = object->entity()->columnSlots().name(slot);
    // An equal value needs no write, unless another one waits to be written.
    if (object->storeValue(slot, value) || _derivedWrites.contains(object, column))
        _derivedWrites.set(object, column, slot, value);
    return true;
}

// Revert and delete

bool Database::revert()
{
    if (_pass || _commitsHeld)
        return false;
    ObjPtr<Database> hold(this);
    _pass = std::make_unique<CommitPass>();
    // Deletions stay pending, and so does an object whose row is gone.
    for (const ObjPtr<DBObject>& object : pendingObjectsInSavingOrder())
        revertPending(object.get());
    endPass();
    return true;
}

bool Database::revertObject(DBObject* object)
{
    if (!object || (_pass && _pass->runningStatements))
        return false;
    revertPending(object);
    return true;
}

void Database::revertPending(DBObject* object)
{
    ObjPtr<DBObject> hold(object);
    switch (object->state()) {
    case DBObject::Modified:
        reloadObject(object, false);
        break;
    case DBObject::New:
        discardNewObject(object);
        break;
    default:
        break;
    }
}

void Database::discardNewObject(DBObject* object)
{
    ObjPtr<DBObject> hold(object);
    unregisterObject(object, true);
    object->setState(DBObject::Deleted);
    // Never saved objects referring to each other would otherwise keep each other alive.
    object->dropRelatedObjects();
}

int32_t Database::deleteObject(DBObject* object)
{
    if (!object)
        return -1;
    switch (object->state()) {
    case DBObject::New:
        discardNewObject(object);
        return DBObject::Deleted;
    case DBObject::Deleted:
        return DBObject::Deleted;
    default:
        object->setState(DBObject::DeletionPending);
        return DBObject::DeletionPending;
    }
}

// Change sets

const Database::EntityTable* Database::touchedEntities() const { return _pass ? &_pass->touchedEntities() : nullptr; }

bool Database::hasUntrackedChanges(Entity* entity) const
{
    return _pass && _pass->untrackedEntities().containsObject(entity);
}

const Database::ObjectTable* Database::insertedObjects(Entity* entity) const
{
    return _pass ? _pass->objects(CommitPass::Kind::Inserted, entity, false) : nullptr;
}

const Database::ObjectTable* Database::updatedObjects(Entity* entity) const
{
    return _pass ? _pass->objects(CommitPass::Kind::Updated, entity, false) : nullptr;
}

const Database::ObjectTable* Database::deletedObjects(Entity* entity) const
{
    return _pass ? _pass->objects(CommitPass::Kind::Deleted, entity, false) : nullptr;
}

const Database::RowidRemap* Database::entityRowidRemapGet(Entity* entity) const
{
    return _pass ? _pass->rowidRemap(entity, false) : nullptr;
}

} // namespace ZDatabase
