/*
 * Generates the SQL that lets an entity's table be synced: a tombstone table that records
 * deletions, triggers that maintain timestamps and tombstones, and indexes for lookups. A row is
 * identified either by its own _uuid or by the UUID columns of its external ID's relationships,
 * and tombstoneKeyColumns makes that choice for the tombstone statements. Names are checked as
 * identifiers because they are pasted into the SQL. syncLayoutSQL gathers the statements in an
 * order in which they can run, once the entity's own table exists.
 */
#include "Database/CRDT/CRDT.h"

#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/DBBindable.h"
#include "Database/ExternalID.h"
#include "Foundation/Value.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Array.h"

#include <algorithm>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Relationship;

ZF_DEFINE_CLASS(CRDT, ZDatabase::Entity)

namespace {
// Prefix and suffix wrap each part, not the whole: a and b with separator ", " and prefix "OLD."
// give "OLD.a, OLD.b".
std::string join(const std::vector<std::string>& parts, const std::string& separator, const std::string& prefix = {},
                 const std::string& suffix = {})
{
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty())
            out += separator;
        out += prefix + part + suffix;
    }
    return out;
}

// The caller owns the returned string and must release it; empty text gives null.
String* makeSQL(const std::string& text) { return text.empty() ? nullptr : String::fromUTF8(text); }

// An unusable name becomes the empty string, which callers test for before they build any SQL with
// it.
std::string identifier(const String* name) { return ZDatabase::isSQLIdentifier(name) ? name->utf8() : std::string(); }

// "a=NEW.a AND b=NEW.b"
std::string keyCondition(const std::vector<std::string>& columns, const char* row)
{
    std::vector<std::string> conditions;
    for (const std::string& column : columns)
        conditions.push_back(column + "=" + row + column);
    return join(conditions, " AND ");
}

Array* stringArray(std::initializer_list<const char*> items)
{
    auto* array = new Array();
    for (const char* item : items)
        array->addObject(adopt(String::fromUTF8(item)).get());
    return array;
}
} // namespace

Array* CRDT::additionalColumnDefinitions() const
{
    if (hasOwnUUID())
        return stringArray({"`_uuid` BLOB(16) NOT NULL", "`_timestamp` double NOT NULL"});
    return stringArray({"`_timestamp` double NOT NULL"});
}

Array* CRDT::additionalConstraints() const
{
    return hasOwnUUID() ? stringArray({"UNIQUE(_uuid, _timestamp)"}) : nullptr;
}

std::string CRDT::table() const { return identifier(tableName()); }

// Without an external ID the row's own UUID is the key. With one, a single component that has no
// UUID column empties the whole list, so a partial identity is never returned.
std::vector<String*> CRDT::identityKeys() const
{
    ZDatabase::ExternalID* externalID = this->externalID();
    if (!externalID)
        return {Keys::uuid()};
    std::vector<String*> keys;
    for (Relationship* component : externalID->components()) {
        auto* synced = dynamic_cast<CRDTRelationship*>(component);
        if (!synced || !synced->uuidColumn())
            return {};
        keys.push_back(synced->uuidColumn());
    }
    return keys;
}

CRDT* CRDT::identityTarget(size_t index) const
{
    ZDatabase::ExternalID* externalID = this->externalID();
    if (!externalID || index >= externalID->count())
        return nullptr;
    // Null also when the component's target is not a CRDT.
    return dynamic_cast<CRDT*>(externalID->components()[index]->target());
}

bool CRDT::isIdentityComponent(const Relationship* relationship) const
{
    if (ZDatabase::ExternalID* externalID = this->externalID())
        for (Relationship* component : externalID->components())
            if (component == relationship)
                return true;
    return false;
}

void CRDT::addLocalColumn(String* name)
{
    if (name && !isLocalColumn(name))
        _localColumns.emplace_back(name);
}

bool CRDT::isLocalColumn(const String* name) const
{
    for (const ObjPtr<String>& local : _localColumns)
        if (local->isEqualToString(name))
            return true;
    return false;
}

// Unlike identityKeys, this gives an empty list when there is no external ID, and it also rejects
// columns whose names are not plain identifiers. One bad component discards the columns found so
// far.
std::vector<std::string> CRDT::identityUUIDColumns() const
{
    std::vector<std::string> columns;
    ZDatabase::ExternalID* externalID = this->externalID();
    if (!externalID)
        return columns;
    for (Relationship* component : externalID->components()) {
        auto* synced = dynamic_cast<CRDTRelationship*>(component);
        std::string column = synced ? identifier(synced->uuidColumn()) : std::string();
        if (column.empty())
            return {};
        columns.push_back(column);
    }
    return columns;
}

std::vector<std::string> CRDT::tombstoneKeyColumns() const
{
    // The tombstone table calls its key uuid, while the entity's table calls it _uuid. Identity
    // columns have the same name in both.
    return hasOwnUUID() ? std::vector<std::string>{"uuid"} : identityUUIDColumns();
}

String* CRDT::tombstoneTableSQL() const
{
    std::string t = table();
    if (t.empty())
        return nullptr;
    if (hasOwnUUID())
        return makeSQL("CREATE TABLE _" + t +
                       "_deleted (`timestamp` DOUBLE NOT NULL, `uuid` BLOB(16) PRIMARY KEY NOT NULL) WITHOUT ROWID;");
    std::vector<std::string> keys = identityUUIDColumns();
    if (keys.empty())
        return nullptr;
    // For keys a and b the columns are `a` BLOB(16) NOT NULL and `b` BLOB(16) NOT NULL, followed
    // by PRIMARY KEY(a, b), so the pair identifies one deletion.
    return makeSQL("CREATE TABLE _" + t + "_deleted (`timestamp` DOUBLE NOT NULL, " +
                   join(keys, ", ", "`", "` BLOB(16) NOT NULL") + ", PRIMARY KEY(" + join(keys, ", ") +
                   ")) WITHOUT ROWID;");
}

String* CRDT::uniqueIndexSQL() const
{
    std::string t = table();
    if (t.empty() || !hasOwnUUID())
        return nullptr;
    return makeSQL("CREATE UNIQUE INDEX " + t + "_unique_uid_and_timestamp ON " + t + " (_uuid, _timestamp);");
}

// Local columns are left out, so changing them alone does not give the row a new timestamp.
// Relationship columns are added without that test. The caller owns the result, which is an empty
// string when nothing is tracked.
String* CRDT::timestampTrackedColumns() const
{
    std::vector<std::string> columns;
    auto sorted = adopt(sortedColumns());
    for (Object* column : *sorted)
        if (String* name = static_cast<ZDatabase::Column*>(column)->name(); !isLocalColumn(name))
            columns.push_back(name->utf8());
    for (Object* relationship : relationships())
        columns.push_back(static_cast<Relationship*>(relationship)->column()->utf8());
    return String::fromUTF8(join(columns, ", "));
}

String* CRDT::updateTimestampTriggerSQL() const
{
    std::string t = table();
    auto tracked = adopt(timestampTrackedColumns());
    // Every tracked name must be a plain identifier, and SQLite refuses an empty list.
    if (t.empty() || !tracked || tracked->text().empty() || !ZDatabase::isSQLIdentifierList(tracked->text()))
        return nullptr;
    // The trigger fires when a tracked column is named in the UPDATE, even if its value stays the
    // same. Writes made while __syncInProgress() is not 0 keep the timestamp they bring. Both
    // double-underscore functions must be registered on the connection, since SQLite has no such
    // built-ins.
    return makeSQL("CREATE TRIGGER " + t + "_update_timestamp AFTER UPDATE OF " + tracked->utf8() + " ON " + t +
                   " WHEN __syncInProgress()=0 BEGIN UPDATE " + t +
                   " SET _timestamp=__timestamp() WHERE rowid=NEW.rowid; END;");
}

String* CRDT::markForDeletionTriggerSQL() const
{
    std::string t = table();
    std::vector<std::string> keys = tombstoneKeyColumns();
    if (t.empty() || keys.empty())
        return nullptr;
    // Deletions made during a sync leave no tombstone through this trigger;
    // insertTombstoneStatement can write one with an explicit timestamp.
    std::string head = "CREATE TRIGGER " + t + "_mark_for_deletion BEFORE DELETE ON " + t +
                       " WHEN __syncInProgress()=0 BEGIN INSERT INTO _" + t + "_deleted ";
    if (hasOwnUUID())
        return makeSQL(head + "(uuid, timestamp) VALUES (OLD._uuid, __timestamp()); END;");
    return makeSQL(head + "(" + join(keys, ", ") + ", timestamp) VALUES (" + join(keys, ", ", "OLD.") +
                   ", __timestamp()); END;");
}

String* CRDT::resurrectionTriggerSQL() const
{
    std::string t = table();
    std::vector<std::string> keys = tombstoneKeyColumns();
    if (t.empty() || keys.empty())
        return nullptr;
    // With an own UUID the two sides have different column names, so keyCondition, which uses one
    // name for both, cannot build this test.
    std::string condition = hasOwnUUID() ? std::string("uuid=NEW._uuid") : keyCondition(keys, "NEW.");
    // There is no sync condition here: an inserted row removes its tombstone during a sync too, so
    // one identity is not left both present and deleted.
    return makeSQL("CREATE TRIGGER " + t + "_resurrection AFTER INSERT ON " + t + " BEGIN DELETE FROM _" + t +
                   "_deleted WHERE " + condition + "; END;");
}

String* CRDT::uuidConstraintTriggerSQL() const
{
    std::string t = table();
    if (t.empty())
        return nullptr;
    // ABORT fails the UPDATE and undoes what that statement changed. Naming _uuid in the SET list
    // is enough to fire it, even with an equal value.
    return makeSQL("CREATE TRIGGER " + t + "_uuid_constraint BEFORE UPDATE OF _uuid ON " + t +
                   " BEGIN SELECT RAISE(ABORT, 'Trying to modify UUID of object'); END;");
}

String* CRDT::deletedSinceSQL(int64_t since) const
{
    std::string t = table();
    std::vector<std::string> keys = tombstoneKeyColumns();
    if (t.empty() || keys.empty())
        return nullptr;
    // The comparison is strict: with since 100, a tombstone stamped 100 is skipped and one stamped
    // 101 is returned.
    return makeSQL("SELECT " + join(keys, ", ") + " FROM _" + t + "_deleted WHERE timestamp>" + std::to_string(since));
}

ZDatabase::DBStatement CRDT::insertTombstoneStatement(const UUID* uuid, const ForeignUUID* ends,
                                                      int64_t timestamp) const
{
    ZDatabase::DBStatement statement;
    std::vector<std::string> keys = tombstoneKeyColumns();
    std::string t = table();
    // A given uuid needs exactly one key column; otherwise ends must hold two UUIDs for exactly
    // two columns. Any mismatch returns the statement without initializing it. When both are
    // passed, uuid is used and ends is ignored.
    if (t.empty() || keys.empty() || keys.size() != (uuid ? 1u : 2u) || (!uuid && (!ends || ends->count != 2)))
        return statement;
    ZDatabase::DBStatement::Bindings bindings;
    // Bindings follow the order of the key columns, first end then second, with the timestamp last
    // to match the column list below.
    for (size_t i = 0; i < keys.size(); ++i)
        bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())
                            ->setUUID(uuid ? *uuid : (i == 0 ? ends->first : ends->second)));
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(timestamp)).get()));
    // One mark more than there are keys, for the timestamp: two keys give VALUES (?, ?, ?).
    std::vector<std::string> marks(keys.size() + 1, "?");
    statement.init(adopt(String::fromUTF8("INSERT INTO _" + t + "_deleted (" + join(keys, ", ") + ", timestamp) VALUES (" +
                                          join(marks, ", ") + ");"))
                       .get(),
                   bindings);
    return statement;
}

// Does not check the table name or keys itself; syncLayoutSQL does so before calling. The
// tombstone table must exist before these statements run, as a trigger and an index are put on it.
std::vector<std::string> CRDT::lookupIndexSQL() const
{
    std::string t = table();
    std::vector<std::string> keys = tombstoneKeyColumns();
    std::vector<std::string> statements;
    // A second tombstone of one UUID replaces the first, so that a row
    // whose UUID was deleted once before can be deleted again.
    statements.push_back("CREATE TRIGGER _" + t + "_deleted_replace BEFORE INSERT ON _" + t +
                         "_deleted BEGIN DELETE FROM _" + t + "_deleted WHERE " + keyCondition(keys, "NEW.") +
                         "; END;");
    // An own UUID may occur once in the table. For identity columns this index serves lookups and
    // does not enforce uniqueness.
    if (hasOwnUUID())
        statements.push_back("CREATE UNIQUE INDEX " + t + "_unique_uid ON " + t + " (_uuid);");
    else
        statements.push_back("CREATE INDEX " + t + "_uuid_index ON " + t + " (" + join(keys, ", ") + ");");
    statements.push_back("CREATE INDEX " + t + "_timestamp_index ON " + t + " (_timestamp);");
    statements.push_back("CREATE INDEX _" + t + "_deleted_timestamp_index ON _" + t + "_deleted (timestamp);");
    // Every foreign key, except the identity's first, which its UNIQUE constraint leads.
    ZDatabase::ExternalID* externalID = this->externalID();
    // Null without an external ID, and then no foreign key is skipped below.
    Relationship* leading = externalID && externalID->count() > 0 ? externalID->components()[0] : nullptr;
    std::vector<std::string> columns;
    for (Object* o : relationships())
        if (o != leading)
            columns.push_back(static_cast<Relationship*>(o)->column()->utf8());
    // Sorting makes the order of the statements independent of the order in which relationships
    // are listed.
    std::sort(columns.begin(), columns.end());
    for (const std::string& column : columns)
        statements.push_back("CREATE INDEX " + t + "_" + column + "_index ON " + t + " (" + column + ");");
    return statements;
}

std::vector<std::string> CRDT::syncLayoutSQL() const
{
    std::vector<std::string> statements;
    // Either the whole layout is returned or nothing, so a table does not end up with triggers
    // that refer to a tombstone table nobody created.
    if (table().empty() || tombstoneKeyColumns().empty())
        return statements;
    // lookupIndexSQL pastes these column names into its statements unchecked, so one bad name
    // stops the layout here.
    for (Object* o : relationships())
        if (!ZDatabase::isSQLIdentifier(static_cast<Relationship*>(o)->column()))
            return statements;
    // Takes over the string a builder returns: copies its text, then releases it. A null result is
    // skipped, as for the unique index of an entity without its own UUID.
    auto add = [&](String* sql) {
        if (sql) {
            statements.push_back(sql->utf8());
            sql->release();
        }
    };
    // The tombstone table comes first because the later replace trigger and timestamp index are
    // created on it.
    add(tombstoneTableSQL());
    add(uniqueIndexSQL());
    add(updateTimestampTriggerSQL());
    add(markForDeletionTriggerSQL());
    add(resurrectionTriggerSQL());
    add(uuidConstraintTriggerSQL());
    for (std::string& statement : lookupIndexSQL())
        statements.push_back(std::move(statement));
    return statements;
}

} // namespace ZCRDT
