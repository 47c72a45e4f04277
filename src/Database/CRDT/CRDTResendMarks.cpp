/*
 * Keeps a table of links to be sent again, each stamped with a clock tick. `mark` adds or renews a
 * row, and `takeMarksAfter` first deletes the rows the given time has passed and then returns the
 * rest. Both work without the table: the first creates it, the second reports no marks.
 */
#include "Database/CRDT/CRDTResendMarks.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/DBBindable.h"
#include "Database/QueryResult.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBStatement;

namespace {
constexpr const char* kTable = "_crdt_resend";
}

bool CRDTResendMarks::mark(CRDT* entity, const ForeignUUID& ends)
{
    // Both ends are key columns, so an identity with fewer than two UUIDs cannot be stored.
    if (!entity || ends.count != 2)
        return false;
    if (!_database->tableExists(adopt(String::fromUTF8(kTable)).get()) &&
        !_database->executeFormat("CREATE TABLE %s (entity TEXT NOT NULL, first BLOB NOT NULL, second BLOB NOT NULL, "
                                  "marked INTEGER NOT NULL, PRIMARY KEY(entity, first, second)) WITHOUT ROWID;",
                                  kTable))
        return false;
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(entity->name()));
    bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(ends.first));
    bindings.append(adopt(new ZDatabase::BindableUUIDAdapter())->setUUID(ends.second));
    // The tick is new on each call, and the REPLACE below moves an existing mark to it, so a link
    // marked again outlasts a message that started from the earlier tick.
    bindings.append(adopt(new ZDatabase::BindableValueAdapter())->setValue(adopt(new Value(crdtTimestamp())).get()));
    DBStatement statement;
    statement.init(adopt(String::fromUTF8("INSERT OR REPLACE INTO _crdt_resend (entity, first, second, marked) "
                                          "VALUES (?, ?, ?, ?);"))
                       .get(),
                   bindings);
    auto result = adopt(_database->execute(statement));
    return result && !result->step() && result->isDone();
}

bool CRDTResendMarks::takeMarksAfter(int64_t since, std::vector<Mark>& marks)
{
    marks.clear();
    if (!_database->tableExists(adopt(String::fromUTF8(kTable)).get()))
        return true;
    // With marks at 100 and 200, a `since` of 100 deletes the first and returns the second.
    if (!_database->executeFormat("DELETE FROM %s WHERE marked <= %lld;", kTable, static_cast<long long>(since)))
        return false;
    auto rows = adopt(_database->queryFormat("SELECT entity, first, second, marked FROM %s;", kTable));
    CRDTModel* model = _database->syncModel();
    while (rows && rows->step()) {
        auto name = adopt(rows->stringColumn(0));
        Mark mark;
        mark.entity = name && model ? dynamic_cast<CRDT*>(model->entityNamed(name.get())) : nullptr;
        mark.ends = ForeignUUID(rows->uuidColumn(1), rows->uuidColumn(2));
        mark.marked = rows->longLongColumn(3);
        // A mark whose entity the model does not know, or that has no external ID, is left out of
        // the answer but stays in the table until `since` reaches it.
        if (mark.entity && mark.entity->externalID())
            marks.push_back(mark);
    }
    return rows && !rows->failed();
}

} // namespace ZCRDT
