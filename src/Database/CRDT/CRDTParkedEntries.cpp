/*
 * Keeps merge entries as JSON text in `_crdt_parked`, one row per entity name and pair of key
 * UUIDs. Reading wraps the stored text in a message again and hands it to `readMergeEntries`, the
 * parser `load` and `waitingEntry` share. What is known of the table is a state held by the
 * database: Unknown becomes Missing or Present, Present becomes Empty or Holding once the rows are
 * asked about, and parking or unparking moves it on. Code that changes the table has to update
 * that state too, because later lookups trust it instead of SQLite.
 */
#include "Database/CRDT/CRDTParkedEntries.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/DBBindable.h"
#include "Database/QueryResult.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBStatement;

namespace {
constexpr const char* kTable = "_crdt_parked";
using Known = CRDTDatabase::WaitingTable;

// entity, then the two key UUIDs (a plain entity's second is the null UUID).
void bindIdentity(DBStatement::Bindings& bindings, const CRDTMergeEntry& entry)
{
    // The order matches the first three placeholders of the INSERT and the whole key of the SELECT
    // and DELETE below; further values are appended after these.
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(entry.entity->name()));
    bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(entry.isLink ? entry.ends.first : entry.uuid));
    bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())
                        ->setUUID(entry.isLink ? entry.ends.second : UUID::nullUUID()));
}

// For statements that return no rows: success is a first step that yields nothing and leaves the
// result done, so an error or an unexpected row both give false.
bool run(CRDTDatabase* database, const char* sql, const DBStatement::Bindings& bindings)
{
    DBStatement statement;
    statement.init(adopt(String::fromUTF8(sql)).get(), bindings);
    auto result = adopt(database->execute(statement));
    return result && !result->step() && result->isDone();
}
} // namespace

void restoreWaitingReferences(Dictionary* entry, const CRDTMergeEntry& waiting)
{
    auto* refs = dynamic_cast<Dictionary*>(entry->objectForKey(Keys::refs()));
    // Only a reference that reads Null is filled in. One that has a value by now, or that the
    // entry does not name, stays as it is.
    for (const auto& [relationship, uuid] : waiting.references)
        if (refs && !uuid.isNull() && refs->objectForKey(relationship->name()) == Null::null())
            refs->setObjectForKey(relationship->name(), uuid.string());
}

void restoreWaitingReferences(Dictionary* entry, const Dictionary* kept)
{
    auto* refs = dynamic_cast<Dictionary*>(entry->objectForKey(Keys::refs()));
    auto* keptRefs = dynamic_cast<Dictionary*>(kept->objectForKey(Keys::refs()));
    if (!refs || !keptRefs)
        return;
    for (const auto& pair : keptRefs->entries())
        if (pair.value() != Null::null() && refs->objectForKey(pair.key()) == Null::null())
            refs->setObjectForKey(pair.key(), pair.value());
}

bool CRDTParkedEntries::tableExists()
{
    if (_database->waitingTable() == Known::Unknown)
        _database->setWaitingTable(_database->tableExists(adopt(String::fromUTF8(kTable)).get()) ? Known::Present
                                                                                                 : Known::Missing);
    // Present, Empty and Holding all mean the table is there; they differ only in what is known of
    // its rows.
    return _database->waitingTable() != Known::Missing;
}

bool CRDTParkedEntries::mayHoldEntries()
{
    if (!tableExists())
        return false;
    // Present says nothing about rows, so one EXISTS query settles it as Holding or Empty. When
    // that query fails the state stays Present and the next call asks again.
    if (_database->waitingTable() == Known::Present) {
        int64_t any = 0;
        // Unreadable: looked up as before.
        if (!_database->checkedLongLongForQuery(any, "SELECT EXISTS (SELECT 1 FROM %s);", kTable))
            return true;
        _database->setWaitingTable(any ? Known::Holding : Known::Empty);
    }
    return _database->waitingTable() != Known::Empty;
}

bool CRDTParkedEntries::ensureTable()
{
    if (tableExists())
        return true;
    if (!_database->executeFormat(
            "CREATE TABLE %s (entity TEXT NOT NULL, first BLOB NOT NULL, second BLOB NOT NULL, "
            "timestamp INTEGER NOT NULL, entry TEXT NOT NULL, PRIMARY KEY(entity, first, second)) WITHOUT ROWID;",
            kTable))
        return false;
    // A table just made has no rows, so Empty is known without a query.
    _database->setWaitingTable(Known::Empty);
    return true;
}

bool CRDTParkedEntries::load(std::vector<CRDTMergeEntry>& entries)
{
    entries.clear();
    if (!mayHoldEntries())
        return true;
    auto rows = adopt(_database->queryFormat("SELECT entry FROM %s;", kTable));
    std::string message = "{\"objects\":[";
    bool first = true;
    while (rows && rows->step()) {
        auto text = adopt(rows->stringColumn(0));
        // Rows `{A}` and `{B}` build `{"objects":[{A},{B}]}`; a row without text adds a literal
        // null.
        message += (first ? "" : ",") + (text ? text->utf8() : std::string("null"));
        first = false;
    }
    // `step()` also returns false on an error, so a partial read has to be told apart here.
    // `entries` is still empty at this point.
    if (!rows || rows->failed())
        return false;
    message += "]}";
    // Kept entries were checked when they arrived; one the model no longer
    // takes is dropped with the rest rather than blocking every merge.
    if (!readMergeEntries(_database->syncModel(), adopt(String::fromUTF8(message)).get(), entries)) {
        // Nothing the reader left in `entries` may reach the caller. If the DELETE fails the rows
        // are still there, so the state goes back to Present and the load fails.
        entries.clear();
        bool emptied = _database->executeFormat("DELETE FROM %s;", kTable);
        _database->setWaitingTable(emptied ? Known::Empty : Known::Present);
        return emptied;
    }
    // `first` is still true only when no row was read, which makes later lookups free until
    // something is parked.
    _database->setWaitingTable(first ? Known::Empty : Known::Holding);
    return true;
}

bool CRDTParkedEntries::park(const CRDTMergeEntry& entry)
{
    // The entry as received is preferred, and a tree is built from the fields only without one.
    // Nulls are kept in the text because a Null reference means something different from one that
    // is not named.
    ObjPtr<Object> tree = entry.raw ? entry.raw : ObjPtr<Object>(mergeEntryTree(entry).get());
    auto text = adopt(tree ? jsonStringFromObject(tree.get(), JSONNulls::Keep) : nullptr);
    if (!text || !ensureTable())
        return false;
    DBStatement::Bindings bindings;
    bindIdentity(bindings, entry);
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(entry.timestamp)).get()));
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(text.get()));
    // With 500 kept, an entry of 500 or 600 replaces it, while one of 400 changes nothing and
    // still counts as success. In each case the table has a row afterwards, hence Holding.
    if (!run(_database,
             "INSERT INTO _crdt_parked (entity, first, second, timestamp, entry) VALUES (?, ?, ?, ?, ?) "
             "ON CONFLICT(entity, first, second) DO UPDATE SET timestamp = excluded.timestamp, entry = excluded.entry "
             "WHERE excluded.timestamp >= _crdt_parked.timestamp;",
             bindings))
        return false;
    _database->setWaitingTable(Known::Holding);
    return true;
}

bool CRDTParkedEntries::waitingEntry(CRDT* entity, const UUID& uuid, CRDTMergeEntry& entry)
{
    if (!mayHoldEntries())
        return false;
    CRDTMergeEntry key;
    key.entity = entity;
    key.uuid = uuid;
    DBStatement::Bindings bindings;
    bindIdentity(bindings, key);
    DBStatement statement;
    statement.init(
        adopt(String::fromUTF8("SELECT entry FROM _crdt_parked WHERE entity = ? AND first = ? AND second = ?;")).get(),
        bindings);
    auto row = adopt(_database->execute(statement));
    auto text = adopt(row && row->step() ? row->stringColumn(0) : nullptr);
    std::vector<CRDTMergeEntry> entries;
    // Exactly one plain entry must come back from the text. On any false return the caller's
    // `entry` is untouched.
    if (!text || !readMergeEntries(_database->syncModel(),
                                   adopt(String::fromUTF8("{\"objects\":[" + text->utf8() + "]}")).get(), entries) ||
        entries.size() != 1 || entries[0].isLink)
        return false;
    entry = std::move(entries[0]);
    return true;
}

// Removes the row by identity alone, whatever timestamp it has. An identity that is not kept is a
// success as well.
bool CRDTParkedEntries::unpark(const CRDTMergeEntry& entry)
{
    if (!tableExists() || _database->waitingTable() == Known::Empty)
        return true;
    DBStatement::Bindings bindings;
    bindIdentity(bindings, entry);
    if (!run(_database, "DELETE FROM _crdt_parked WHERE entity = ? AND first = ? AND second = ?;", bindings))
        return false;
    // Whether that was the last is asked when it matters.
    if (_database->waitingTable() == Known::Holding)
        _database->setWaitingTable(Known::Present);
    return true;
}

} // namespace ZCRDT
