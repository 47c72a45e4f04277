// The one-time conversion of a pre-sync file. What it guarantees:
// - nothing is touched unless a copy of the file was made first;
// - every shared table is rebuilt in dependency order inside one
//   transaction together with the new model version: a table whose rows do
//   not all arrive (a constraint of the new table refuses one) rolls the
//   whole conversion back and the copy is removed;
// - row ids and references are kept; a reference gets its row's new UUID,
//   or the all-zero UUID when the row comes later or does not exist;
// - NULL stays NULL (a NOT NULL column takes its default instead);
// - the new tables get the full synced layout only after their rows are in,
//   so the copy writes no tombstones and stamps nothing twice;
// - tables of the old model that the sync model lacks stay as they are, and
//   references to a rebuilt table keep naming it (legacy ALTER TABLE).

#include "Database/CRDT/MigrateToCRDTAction.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTBindables.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/DatabaseBackup.h"
#include "Database/DatabaseFiles.h"
#include "Database/ModelKeys.h"
#include "Database/QueryResult.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/FileManager.h"
#include "Foundation/Value.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <unordered_map>
#include <vector>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;
using ZDatabase::DBBindable;
using ZDatabase::DBStatement;
using ZDatabase::Entity;
using ZDatabase::QueryResult;

ZF_DEFINE_CLASS(MigrateToCRDTAction, ZDatabase::MigrationAction)

namespace {
constexpr const char* kBackupTimeFormat = "yyyyMMdd'T'HHmmss'.'SSSS";

// Old row id to new UUID, per entity name.
using RowMaps = std::unordered_map<std::string, std::unordered_map<int64_t, UUID>>;

void report(const std::string& reason) {
    std::fprintf(stderr, "Conversion to the synced layout: %s\n", reason.c_str());
}

// A new model of the bundle's older descriptions with that version, or null.
ZDatabase::Model* olderModelWithVersion(int64_t version) {
    auto type = adopt(String::fromUTF8(ZDatabase::Keys::kModelResourceType));
    auto paths = adopt(FileManager::bundleResourcePaths(type.get()));
    if (!paths) return nullptr;
    for (Object* path : *paths) {
        auto model = adopt(new ZDatabase::Model());
        if (model->loadFromFile(static_cast<String*>(path)) && model->version() == version)
            return model.leak();
    }
    return nullptr;
}

// The new relationship an old one maps to: the edge's "from" and "to" are
// now "source" and "target".
CRDTRelationship* newRelationship(Entity* entity, ZDatabase::Relationship* old) {
    std::string name = old->name()->utf8();
    if (entity->name()->isEqualToCString("edge")) {
        if (name == "from")
            name = "source";
        else if (name == "to")
            name = "target";
    }
    auto key = adopt(String::fromUTF8(name));
    return dynamic_cast<CRDTRelationship*>(entity->relationshipNamed(key.get()));
}

// One row's INSERT: names and bindings in step, kept alive until it ran.
class RowInsert {
public:
    void add(String* name, DBBindable* binding) {
        _names.emplace_back(name);
        _bindings.emplace_back(binding);
    }
    void add(const char* name, DBBindable* binding) { add(adopt(String::fromUTF8(name)).get(), binding); }
    bool run(CRDTDatabase* database, const String* table) const {
        std::vector<DBStatement::Column> columns;
        for (size_t i = 0; i < _names.size(); ++i)
            columns.emplace_back(_names[i].get(), _bindings[i].get());
        DBStatement insert;
        if (!insert.initInsert(table, columns)) return false;
        auto result = adopt(database->execute(insert));
        return result && !result->step() && result->isDone();
    }

private:
    std::vector<ObjPtr<String>> _names;
    std::vector<ObjPtr<DBBindable>> _bindings;
};

// The value read by the column's type; null for decimal and blob columns.
ObjPtr<DBBindable> valueBinding(const QueryResult* row, int index, int32_t type) {
    ObjPtr<Value> value;
    switch (type) {
    case Column::Varchar: {
        auto binding = adopt(new ZDatabase::BindableStringAdapter());
        binding->setString(adopt(row->stringColumn(index)).get());
        return ObjPtr<DBBindable>(binding.get());
    }
    case Column::Int:
        value = adopt(new Value(row->intColumn(index)));
        break;
    case Column::Bool:
        value = adopt(new Value(row->boolColumn(index)));
        break;
    case Column::Double:
        value = adopt(new Value(row->doubleColumn(index)));
        break;
    default:
        return {};
    }
    auto binding = adopt(new ZDatabase::BindableValueAdapter());
    binding->setValue(value.get());
    return ObjPtr<DBBindable>(binding.get());
}

// Copies one old row into the new table.
bool copyRow(CRDTDatabase* database, CRDT* entity, Entity* old, const QueryResult* row, RowMaps& maps) {
    RowInsert insert;
    insert.add("_timestamp", adopt(new BindableTimestampAdapter())->setTimestamp(crdtTimestamp()));
    if (!entity->externalID()) {
        int index = row->columnIndex("uid");
        if (index < 0) index = row->columnIndex("id");
        if (index < 0 || row->isNull(index)) return false;
        int64_t rowid = row->longLongColumn(index);
        UUID uuid;
        maps[entity->name()->utf8()][rowid] = uuid;
        insert.add("id", adopt(new ZDatabase::BindableObjectIDAdapter())->setID(rowid));
        insert.add("_uuid", adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(uuid));
    }
    for (Object* object : entity->columns()) {
        auto* column = static_cast<Column*>(object);
        int index = row->columnIndex(column->name());
        if (index >= 0 && !row->isNull(index)) {
            if (ObjPtr<DBBindable> binding = valueBinding(row, index, column->type())) {
                insert.add(column->name(), binding.get());
                continue;
            }
        }
        // A NOT NULL column takes its default; the others keep NULL.
        if (!column->notNull()) insert.add(column->name(), adopt(new ZDatabase::BindableNullAdapter()).get());
    }
    for (Object* object : old->relationships()) {
        auto* relationship = static_cast<ZDatabase::Relationship*>(object);
        CRDTRelationship* target = newRelationship(entity, relationship);
        int index = row->columnIndex(relationship->column());
        if (!target || index < 0 || row->isNull(index)) continue;
        int64_t rowid = row->longLongColumn(index);
        UUID uuid = UUID::nullUUID();
        auto rows = maps.find(target->target() ? target->target()->name()->utf8() : std::string());
        if (rows != maps.end()) {
            auto found = rows->second.find(rowid);
            if (found != rows->second.end()) uuid = found->second;
        }
        insert.add(target->column(), adopt(new ZDatabase::BindableObjectIDAdapter())->setID(rowid));
        if (target->uuidColumn())
            insert.add(target->uuidColumn(), adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(uuid));
    }
    return insert.run(database, entity->tableName());
}

bool convertTable(CRDTDatabase* database, CRDT* entity, Entity* old, RowMaps& maps) {
    std::string table = old->tableName()->utf8();
    std::string temp = "temp_" + table;
    if (!database->executeFormat("ALTER TABLE %s RENAME TO %s;", table.c_str(), temp.c_str())) {
        report("the table " + table + " cannot be moved aside");
        return false;
    }
    auto create = adopt(entity->createTableSQL());
    if (!create || !database->executeSQL(create.get())) {
        report("the table " + entity->tableName()->utf8() + " cannot be made");
        return false;
    }
    maps[entity->name()->utf8()];
    auto rows = adopt(database->queryFormat("SELECT * FROM %s;", temp.c_str()));
    if (!rows) return false;
    int64_t copied = 0;
    while (rows->step()) {
        if (!copyRow(database, entity, old, rows.get(), maps)) {
            report("a row of " + table + " cannot be copied");
            return false;
        }
        ++copied;
    }
    if (rows->failed()) return false;
    rows.reset();
    int64_t stored = 0;
    int64_t before = 0;
    if (!database->checkedLongLongForQuery(stored, "SELECT COUNT(*) FROM %@;", entity->tableName()) ||
        !database->checkedLongLongForQuery(before, "SELECT COUNT(*) FROM %s;", temp.c_str()) ||
        stored != before || stored != copied) {
        report("the rows of " + table + " did not all arrive");
        return false;
    }
    if (!database->executeFormat("DROP TABLE %s;", temp.c_str())) return false;
    for (const std::string& sql : entity->syncLayoutSQL())
        if (!database->executeSQL(adopt(String::fromUTF8(sql)).get())) {
            report("the synced layout of " + table + " cannot be made");
            return false;
        }
    return database->createIndexes(entity);
}

bool rebuildInfoTable(CRDTDatabase* database) {
    if (!database->tableExists(ZDatabase::Keys::infoTable())) return true;
    return database->executeFormat("ALTER TABLE _info RENAME TO temp_info;") &&
           database->executeFormat(
               "CREATE TABLE _info (key TEXT UNIQUE NOT NULL PRIMARY KEY, value TEXT NOT NULL) "
               "WITHOUT ROWID;") &&
           database->executeFormat("INSERT INTO _info(key, value) SELECT key, value FROM temp_info;") &&
           database->executeFormat("DROP TABLE temp_info;");
}

bool writeVersion(CRDTDatabase* database, int32_t version) {
    // Without `_info` the opening makes it with the model's version.
    if (!database->tableExists(ZDatabase::Keys::infoTable())) return true;
    return database->executeFormat("INSERT OR REPLACE INTO _info (key, value) VALUES ('%@', '%d');",
                                   ZDatabase::Keys::modelVersion(), version);
}
} // namespace

std::string MigrateToCRDTAction::backupPath(const std::string& path, double time) {
    auto format = adopt(String::fromUTF8(kBackupTimeFormat));
    auto stamp = adopt(DateUtilities::formatDate(format.get(), time));
    if (!stamp || path.empty()) return {};
    std::filesystem::path file = path;
    file.replace_extension();
    return file.string() + "_nocrdt_" + stamp->utf8() + ".sqlite";
}

bool MigrateToCRDTAction::perform(ZDatabase::Database* database) {
    auto* synced = dynamic_cast<CRDTDatabase*>(database);
    CRDTModel* syncModel = synced ? synced->syncModel() : nullptr;
    int64_t stored = 0;
    if (!syncModel || !synced->storedModelVersion(stored)) return false;
    auto old = adopt(olderModelWithVersion(stored));
    if (!old) {
        report("no older model has version " + std::to_string(stored));
        return false;
    }
    std::string backup =
        backupPath(synced->path() ? synced->path()->utf8() : std::string(), DateUtilities::now());
    if (backup.empty() || !ZDatabase::backupDatabase(synced->connection(), backup)) {
        report("the copy of the file cannot be made");
        return false;
    }
    // Both pragmas take effect only outside a transaction.
    bool foreignKeys = synced->intForQuery("PRAGMA foreign_keys;") != 0;
    bool legacyAlter = synced->intForQuery("PRAGMA legacy_alter_table;") != 0;
    synced->executeFormat("PRAGMA foreign_keys=OFF;");
    synced->executeFormat("PRAGMA legacy_alter_table=ON;");
    bool ok = synced->executeFormat("BEGIN;");
    if (ok) {
        ok = rebuildInfoTable(synced) && convertTables(synced, old.get(), syncModel) &&
             writeVersion(synced, syncModel->version()) && synced->executeFormat("COMMIT;");
        if (!ok) synced->executeFormat("ROLLBACK;");
    }
    synced->executeFormat(legacyAlter ? "PRAGMA legacy_alter_table=ON;" : "PRAGMA legacy_alter_table=OFF;");
    synced->executeFormat(foreignKeys ? "PRAGMA foreign_keys=ON;" : "PRAGMA foreign_keys=OFF;");
    // The file is as it was: the copy is not needed.
    if (!ok) ZDatabase::removeDatabaseFiles(backup);
    return ok;
}

bool MigrateToCRDTAction::convertTables(CRDTDatabase* database, ZDatabase::Model* old, CRDTModel* synced) {
    RowMaps maps;
    auto ordered = adopt(synced->entitiesInDependencyOrder());
    std::vector<CRDT*> entities;
    for (Object* object : *ordered)
        if (auto* entity = dynamic_cast<CRDT*>(object)) entities.push_back(entity);
    // Entities on a cycle of references come last rather than not at all.
    for (auto& entry : synced->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(entry.value());
        if (entity && std::find(entities.begin(), entities.end(), entity) == entities.end())
            entities.push_back(entity);
    }
    for (CRDT* entity : entities) {
        Entity* previous = old->entityNamed(entity->name());
        // A table the file does not have is made later with the missing ones.
        if (!previous || !database->tableExists(previous->tableName())) continue;
        if (!convertTable(database, entity, previous, maps)) return false;
    }
    // References that cannot be resolved any more (a kept table naming a
    // column of a rebuilt one) make the check itself fail; rows that name
    // a missing row were there before and are kept.
    auto check = adopt(database->queryFormat("PRAGMA foreign_key_check;"));
    while (check && check->step()) {
    }
    if (!check || check->failed()) {
        report("the references of the kept tables no longer resolve");
        return false;
    }
    return true;
}

} // namespace ZCRDT
