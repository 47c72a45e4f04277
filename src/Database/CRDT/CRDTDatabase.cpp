// Opening a synced database: the model, the synced layout of new tables
// (made with the table in one savepoint, so that no table exists without
// its tombstones and triggers), the SQL functions, the client identity and
// the clock; and keeping the UUID caches in step with the object registry.

#include "Database/CRDT/CRDTDatabase.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/CRDT/MigrateToCRDTAction.h"
#include "Database/ExactCast.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Database/RowInstance.h"
#include "Platform/Core/RunLoop.h"

#include <sqlite3.h>

#include <algorithm>
#include <cassert>
#include <cstdio>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBObject;
using ZDatabase::DBStatement;
using ZDatabase::Entity;

ZF_DEFINE_CLASS(CRDTDatabase, ZDatabase::Database)

namespace {
void timestampFunction(sqlite3_context* context, int, sqlite3_value**)
{
    sqlite3_result_double(context, static_cast<double>(crdtTimestamp()));
}

void syncInProgressFunction(sqlite3_context* context, int, sqlite3_value**)
{
    auto* database = static_cast<CRDTDatabase*>(sqlite3_user_data(context));
    sqlite3_result_int(context, database->syncInProgress() ? 1 : 0);
}
} // namespace

CRDTDatabase::CRDTDatabase() = default;

CRDTDatabase::~CRDTDatabase() = default;

void CRDTDatabase::assertMainThread() { assert(Platform::RunLoop::current() == Platform::RunLoop::main()); }

CRDTModel* CRDTDatabase::syncModel() const { return dynamic_cast<CRDTModel*>(model()); }

ZDatabase::Model* CRDTDatabase::makeModel(const String* descriptionPath)
{
    auto model = adopt(new CRDTModel());
    return model->loadFromFile(descriptionPath) ? model.leak() : nullptr;
}

bool CRDTDatabase::upgradeModel()
{
    assertMainThread();
    // `_info` is made after the upgrade: a file without it is new (or holds
    // tables this store did not make, refused below).
    bool hasInfo = tableExists(ZDatabase::Keys::infoTable());
    if (hasInfo && intForQuery("SELECT CASE WHEN %@ IS NOT NULL THEN 1 ELSE 0 END FROM %@ WHERE %@='%@';",
                               ZDatabase::Keys::infoValue(), ZDatabase::Keys::infoTable(), ZDatabase::Keys::infoKey(),
                               Keys::clientUUID()))
        return true;
    // No identity yet: a new file, or one left before its identity was
    // written. Tables without tombstones come from before synchronisation
    // and are converted (with the version) or the file is refused.
    if (ZDatabase::Model* model = this->model())
        for (auto& entry : model->entitiesByName().entries()) {
            auto* entity = dynamic_cast<CRDT*>(entry.value());
            if (!entity || !tableExistsForEntity(entity))
                continue;
            auto tombstones = adopt(String::fromUTF8("_" + entity->table() + "_deleted"));
            if (!tableExists(tombstones.get())) {
                if (adopt(new MigrateToCRDTAction())->perform(this))
                    return true;
                std::fprintf(stderr, "Synced database: table %s has no sync columns and was not converted\n",
                             entity->table().c_str());
                return false;
            }
        }
    if (!hasInfo)
        return true;
    return executeFormat("UPDATE %@ SET %@=%d WHERE %@='%@';", ZDatabase::Keys::infoTable(),
                         ZDatabase::Keys::infoValue(), model() ? model()->version() : 0, ZDatabase::Keys::infoKey(),
                         ZDatabase::Keys::modelVersion());
}

void CRDTDatabase::createMissingTables()
{
    if (!model())
        return;
    // One transaction for all tables; a table whose layout fails is taken back alone.
    bool outer = executeFormat("SAVEPOINT sync_tables;");
    for (auto& entry : model()->entitiesByName().entries()) {
        Entity* entity = entry.value();
        if (tableExistsForEntity(entity) || !executeFormat("SAVEPOINT sync_table;"))
            continue;
        _layoutFailed = false;
        if (!createTableIfMissing(entity) || _layoutFailed)
            executeFormat("ROLLBACK TO sync_table;");
        executeFormat("RELEASE sync_table;");
    }
    if (!isReadOnly())
        refreshTimestampTriggers();
    if (outer)
        executeFormat("RELEASE sync_tables;");
}

void CRDTDatabase::refreshTimestampTriggers()
{
    // A file made when other columns were tracked (the task pool's layers
    // once moved a row's time) gets the trigger the model gives now.
    auto trimmed = [](std::string text) {
        while (!text.empty() && (text.back() == ';' || text.back() == ' '))
            text.pop_back();
        return text;
    };
    for (auto& entry : model()->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(entry.value());
        std::string table = entity ? entity->table() : std::string();
        auto expected = adopt(entity ? entity->updateTimestampTriggerSQL() : nullptr);
        if (table.empty() || !expected)
            continue;
        auto stored = adopt(queryFormat("SELECT sql FROM sqlite_master WHERE type='trigger' AND name='%s_update_timestamp';",
                                        table.c_str()));
        auto text = adopt(stored && stored->step() ? stored->stringColumn(0) : nullptr);
        stored.reset();
        if (!text || trimmed(text->utf8()) == trimmed(expected->utf8()))
            continue;
        if (executeFormat("DROP TRIGGER %s_update_timestamp;", table.c_str()))
            executeSQL(expected.get());
    }
}

void CRDTDatabase::didCreateTable(Entity* entity)
{
    auto* synced = dynamic_cast<CRDT*>(entity);
    std::vector<std::string> statements = synced ? synced->syncLayoutSQL() : std::vector<std::string>();
    _layoutFailed = statements.empty();
    for (const std::string& sql : statements)
        if (!executeSQL(adopt(String::fromUTF8(sql)).get())) {
            _layoutFailed = true;
            return;
        }
}

void CRDTDatabase::didOpen()
{
    assertMainThread();
    sqlite3_create_function(connection(), "__timestamp", 0, SQLITE_UTF8, nullptr, timestampFunction, nullptr, nullptr);
    sqlite3_create_function(connection(), "__syncInProgress", 0, SQLITE_UTF8, this, syncInProgressFunction, nullptr,
                            nullptr);
    readClientUUID();
    _waitingTable = WaitingTable::Unknown;
    // Every change made from now on is newer than anything the file holds,
    // even when the wall clock is behind it; a time further ahead than a
    // merge takes (stored before that bound held) is passed over.
    const int64_t accepted = crdtLatestAcceptedTimestamp();
    const int64_t lastSync = lastSyncTimestamp();
    crdtObserveTimestamp(std::max(largestStoredTimestamp(accepted), lastSync <= accepted ? lastSync : 0));
}

void CRDTDatabase::readClientUUID()
{
    UUID fresh;
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(fresh.string()));
    DBStatement insert;
    insert.init(adopt(new String("INSERT OR IGNORE INTO %@ (%@, %@) VALUES ('%@', ?)", ZDatabase::Keys::infoTable(),
                                 ZDatabase::Keys::infoKey(), ZDatabase::Keys::infoValue(), Keys::clientUUID()))
                    .get(),
                bindings);
    if (auto result = adopt(execute(insert)))
        result->step();
    auto stored = adopt(queryFormat("SELECT value FROM _info WHERE key='%@'", Keys::clientUUID()));
    auto text = adopt(stored && stored->step() ? stored->stringColumn(0) : nullptr);
    _clientUUID = text ? UUID(text.get()) : UUID::nullUUID();
}

int64_t CRDTDatabase::largestStoredTimestamp(int64_t limit)
{
    int64_t largest = 0;
    if (!model())
        return largest;
    for (auto& entry : model()->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(entry.value());
        std::string table = entity ? entity->table() : std::string();
        if (table.empty())
            continue;
        largest = std::max(largest, longLongForQuery("SELECT MAX(_timestamp) FROM %s WHERE _timestamp <= %lld;",
                                                     table.c_str(), static_cast<long long>(limit)));
        largest = std::max(largest, longLongForQuery("SELECT MAX(timestamp) FROM _%s_deleted WHERE timestamp <= %lld;",
                                                     table.c_str(), static_cast<long long>(limit)));
    }
    return largest;
}

Notification* CRDTDatabase::syncStateNotification()
{
    if (!_syncStateNotification)
        _syncStateNotification = std::make_unique<Notification>();
    return _syncStateNotification.get();
}

int64_t CRDTDatabase::lastSyncTimestamp()
{
    return longLongForQuery("SELECT value FROM _info WHERE key='%@';", Keys::lastSyncTimestamp());
}

bool CRDTDatabase::setLastSyncTimestamp(int64_t timestamp)
{
    DBStatement::Bindings bindings;
    auto text = adopt(new String("%lld", static_cast<long long>(timestamp)));
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(text.get()));
    DBStatement statement;
    statement.init(adopt(new String("INSERT OR REPLACE INTO _info (key, value) VALUES ('%@', ?);",
                                    Keys::lastSyncTimestamp()))
                       .get(),
                   bindings);
    auto result = adopt(execute(statement));
    bool ok = result && !result->step() && result->isDone();
    if (ok)
        crdtObserveTimestamp(timestamp);
    return ok;
}

// The object registry

void CRDTDatabase::registerObject(DBObject* object, bool notify)
{
    assertMainThread();
    if (auto* synced = ZDatabase::exactOrDynamicCast<CRDTObject>(object))
        _caches.enterLive(synced);
    Database::registerObject(object, notify);
}

void CRDTDatabase::unregisterObject(DBObject* object, bool notify)
{
    if (auto* synced = ZDatabase::exactOrDynamicCast<CRDTObject>(object))
        _caches.removeLive(synced);
    Database::unregisterObject(object, notify);
}

void CRDTDatabase::willForgetAllObjects()
{
    _caches.clear();
    // Dropped caches mean the file may have changed behind this connection.
    _waitingTable = WaitingTable::Unknown;
}

void CRDTDatabase::didReplaceCachedObject(DBObject* previous)
{
    // The UUID caches do not retain: an object the row caches let go of
    // (a stale link whose ends' ids came back) must leave them before it is freed.
    if (auto* synced = ZDatabase::exactOrDynamicCast<CRDTObject>(previous))
        _caches.removeLive(synced);
}

DBObject* CRDTDatabase::newInstance(Entity* entity, bool isNew)
{
    if (!entity)
        return nullptr;
    // Rows of a synced table are synced objects, whatever class the entity names.
    CRDTObject* object = ZDatabase::newRowInstance<CRDTObject>(entity->entityClass());
    object->init(entity, this, isNew);
    return object;
}

void CRDTDatabase::setForeignIDComponent(DBObject* link, DBObject* related, size_t index, size_t count)
{
    Database::setForeignIDComponent(link, related, index, count);
    auto* syncedLink = dynamic_cast<CRDTObject*>(link);
    auto* syncedRelated = dynamic_cast<CRDTObject*>(related);
    if (syncedLink && syncedRelated)
        syncedLink->setForeignUUIDComponent(index, syncedRelated->uuid(), static_cast<int32_t>(count));
}

void CRDTDatabase::didReloadRow(DBObject* object, ZDatabase::QueryResult* row)
{
    auto* synced = dynamic_cast<CRDTObject*>(object);
    int index = synced ? row->columnIndex(Keys::timestampColumn()) : -1;
    if (index >= 0)
        synced->setTimestamp(row->longLongColumn(index));
}

void CRDTDatabase::markObjectDeleted(DBObject* object)
{
    if (!object || (object->state() == DBObject::Deleted && !object->database()))
        return;
    ObjPtr<DBObject> hold(object);
    Database::markObjectDeleted(object);
    auto* synced = dynamic_cast<CRDTObject*>(object);
    if (!synced)
        return;
    const bool isLink = object->isLinkObject();
    auto row = adopt(tombstoneRow(object->entity(), isLink ? nullptr : &synced->uuid(),
                                  isLink ? &synced->foreignUUID() : nullptr));
    int index = row ? row->columnIndex(Keys::timestamp()) : -1;
    synced->setTimestamp(index >= 0 ? row->longLongColumn(index) : 0);
    _caches.enterDeleted(synced);
}

} // namespace ZCRDT
