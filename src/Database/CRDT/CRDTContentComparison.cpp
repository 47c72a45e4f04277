// Whether two synced databases hold the same rows. The other file is
// attached for the duration, and SQLite compares the rows of each table by
// identity, columns (exactly: a double equals only itself) and references
// (by the UUID of the row they name, since row ids differ between files;
// columns each device computes itself are left out),
// whatever order the rows are stored in.

#include "Database/CRDT/CRDTDatabase.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/Column.h"
#include "Database/DBBindable.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/Array.h"

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;
using ZDatabase::DBStatement;
using ZDatabase::Relationship;

namespace {
constexpr const char* kOtherSchema = "crdt_other";

// The compared expressions of a row of `t` in `schema`; empty for a name
// that is not a plain identifier.
std::string comparedColumns(CRDT* entity, const std::string& schema)
{
    std::string list;
    auto add = [&list](const std::string& expression) { list += (list.empty() ? "" : ", ") + expression; };
    std::vector<std::string> identity = entity->externalID() ? entity->identityUUIDColumns()
                                                             : std::vector<std::string>{"_uuid"};
    if (identity.empty())
        return {};
    for (const std::string& column : identity)
        add("t." + column);
    auto columns = adopt(entity->sortedColumns());
    for (Object* o : *columns) {
        String* name = static_cast<Column*>(o)->name();
        if (!ZDatabase::isSQLIdentifier(name))
            return {};
        if (entity->isLocalColumn(name))
            continue;
        add("t." + name->utf8());
    }
    for (Object* o : entity->relationships()) {
        auto* relationship = static_cast<Relationship*>(o);
        auto* target = dynamic_cast<CRDT*>(relationship->target());
        if (entity->isIdentityComponent(relationship))
            continue;
        if (!target || target->table().empty() || !ZDatabase::isSQLIdentifier(relationship->column()))
            return {};
        add("(SELECT _uuid FROM " + schema + "." + target->table() + " WHERE id=t." + relationship->column()->utf8() +
            ")");
    }
    return list;
}
} // namespace

bool CRDTDatabase::hasSameContentAs(CRDTDatabase* other)
{
    CRDTModel* mine = syncModel();
    CRDTModel* theirs = other ? other->syncModel() : nullptr;
    if (!mine || !theirs || !other->path() || mine->entitiesByName().count() != theirs->entitiesByName().count())
        return false;
    for (auto& entry : theirs->entitiesByName().entries()) {
        ZDatabase::Entity* same = mine->entityNamed(entry.key());
        if (!same || !same->isEqual(entry.value()))
            return false;
    }
    DBStatement::Bindings bindings;
    bindings.append(adopt(new ZDatabase::BindableStringAdapter())->setString(other->path()));
    DBStatement attach;
    attach.init(adopt(new String("ATTACH DATABASE ? AS %s;", kOtherSchema)).get(), bindings);
    auto attached = adopt(execute(attach));
    if (!attached || attached->step() || !attached->isDone())
        return false;
    attached.reset();
    bool same = true;
    for (auto& entry : mine->entitiesByName().entries()) {
        auto* entity = dynamic_cast<CRDT*>(entry.value());
        std::string table = entity ? entity->table() : std::string();
        std::string ours = entity ? comparedColumns(entity, "main") : std::string();
        std::string others = entity ? comparedColumns(entity, kOtherSchema) : std::string();
        int64_t count = 0, otherCount = 0, differing = 0;
        same = !table.empty() && !ours.empty() &&
               checkedLongLongForQuery(count, "SELECT COUNT(*) FROM main.%s;", table.c_str()) &&
               checkedLongLongForQuery(otherCount, "SELECT COUNT(*) FROM %s.%s;", kOtherSchema, table.c_str()) &&
               count == otherCount &&
               checkedLongLongForQuery(differing,
                                       "SELECT COUNT(*) FROM (SELECT %s FROM main.%s AS t EXCEPT SELECT %s FROM %s.%s AS t);",
                                       ours.c_str(), table.c_str(), others.c_str(), kOtherSchema, table.c_str()) &&
               differing == 0;
        if (!same)
            break;
    }
    executeFormat("DETACH DATABASE %s;", kOtherSchema);
    return same;
}

} // namespace ZCRDT
