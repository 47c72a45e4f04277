/*
 * Answers questions about one commit from the database's per-entity change tables and each row's
 * committed column and relationship sets. Rows are first copied out under their table's lock, and
 * the due date tests walk those copies, stopping at the first row that matters. When the changes
 * cannot be pinned to rows, these tests answer true, preferring a needless refresh to a missed
 * one. PreviousRows covers the other side, telling whether a changed row was among those a
 * container had loaded.
 */
#include "Model/TaskChanges.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectsContainer.h"
#include "Model/Task.h"
#include "Model/TaskModelKeys.h"

#include <initializer_list>
#include <optional>

using ZDatabase::DBObject;
using ZFoundation::Object;

bool changedBeyondRenumbering(const ZFoundation::Set* columns)
{
    if (!columns)
        return false;
    for (Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::orderIndex()) && !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

namespace TaskChanges {

namespace {

RowList membersOf(const ZDatabase::Database::ObjectTable* table)
{
    RowList rows;
    if (!table)
        return rows;
    // The lock spans only the copying. The returned pointers hold the rows, so callers can walk
    // them after the table has changed.
    std::lock_guard lock(table->mutex());
    for (DBObject* row : *table)
        rows.emplace_back(row);
    return rows;
}

} // namespace

RowList inserted(ZDatabase::Database* database, ZDatabase::Entity* entity)
{
    return database && entity ? membersOf(database->insertedObjects(entity)) : RowList();
}

RowList updated(ZDatabase::Database* database, ZDatabase::Entity* entity)
{
    return database && entity ? membersOf(database->updatedObjects(entity)) : RowList();
}

RowList deleted(ZDatabase::Database* database, ZDatabase::Entity* entity)
{
    return database && entity ? membersOf(database->deletedObjects(entity)) : RowList();
}

namespace {

bool anyRow(std::initializer_list<const ZDatabase::Database::ObjectTable*> tables)
{
    for (const auto* table : tables)
        if (table && !table->isEmpty())
            return true;
    return false;
}

} // namespace

bool insertedOrDeletedAny(ZDatabase::Database* database, ZDatabase::Entity* entity)
{
    return database && entity && anyRow({database->insertedObjects(entity), database->deletedObjects(entity)});
}

bool changedAny(ZDatabase::Database* database, ZDatabase::Entity* entity)
{
    return insertedOrDeletedAny(database, entity) || (database && entity && anyRow({database->updatedObjects(entity)}));
}

bool changedKey(DBObject* row, ZFoundation::String* key)
{
    ZFoundation::Set* columns = row ? row->committedChangedColumns() : nullptr;
    return columns && columns->containsObject(key);
}

bool changedDueRule(DBObject* row)
{
    return changedKey(row, TaskModelKeys::complete()) || changedKey(row, TaskModelKeys::hasDueDate()) ||
           changedKey(row, TaskModelKeys::dueDate());
}

bool mayMoveNextDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks)
{
    // A missing database also gives true: nothing can be ruled out without change sets to read.
    if (!database || database->hasUntrackedChanges(tasks) || insertedOrDeletedAny(database, tasks))
        return true;
    for (const auto& row : updated(database, tasks))
        if (changedDueRule(row.get()))
            return true;
    return false;
}

bool mayMoveNextStoredDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks)
{
    if (!database || database->hasUntrackedChanges(tasks) || insertedOrDeletedAny(database, tasks))
        return true;
    double now = ZFoundation::DateUtilities::now();
    for (const auto& row : updated(database, tasks)) {
        if (changedKey(row.get(), TaskModelKeys::hasDueDate()) || changedKey(row.get(), TaskModelKeys::dueDate()))
            return true;
        if (!changedKey(row.get(), TaskModelKeys::complete()))
            continue;
        // Completion alone matters here only with a future stored date. With now at 400,
        // completing a task due at 450 returns true, while one due at 300 is passed over. A row
        // that yields no task cannot be judged, so it counts as a move.
        Task* task = Task::ofRow(row.get());
        std::optional<double> due = task && task->hasDueDate() ? task->ownDueDate() : std::nullopt;
        if (!task || (due && *due > now))
            return true;
    }
    return false;
}

bool mayMoveNextStoredDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks,
                              const std::optional<double>& armed)
{
    double now = ZFoundation::DateUtilities::now();
    // Comparing with the armed date makes sense only while it lies ahead. Once it is reached, the
    // next date is some later one, so the broader test decides.
    if (!database || database->hasUntrackedChanges(tasks) || (armed && *armed <= now))
        return mayMoveNextStoredDueDate(database, tasks);
    // The row's stored future date, complete or not.
    auto futureDate = [now](DBObject* row) -> std::optional<double> {
        // Read from the row and not through Task, so inserted, updated and deleted rows are judged
        // alike. An unset flag, or a dueDate that is not a Value, gives no date.
        auto* value = row->boolForKey(TaskModelKeys::hasDueDate())
                          ? dynamic_cast<ZFoundation::Value*>(row->objectForKey(TaskModelKeys::dueDate()))
                          : nullptr;
        double due = value ? value->doubleValue().second : 0;
        return value && due > now ? std::optional<double>(due) : std::nullopt;
    };
    // With 500 armed and now at 400, a date of 450 or 500 reaches and 600 does not. With nothing
    // armed, any future date does.
    auto reaches = [&](DBObject* row) {
        std::optional<double> due = futureDate(row);
        return due && (!armed || *due <= *armed);
    };
    for (const auto& row : inserted(database, tasks))
        if (!row->boolForKey(TaskModelKeys::complete()) && reaches(row.get()))
            return true;
    // A deletion can only take a date away, so with nothing armed there is nothing to lose.
    // Equality counts in reaches because the deleted row may be the one that supplied the armed
    // date.
    for (const auto& row : deleted(database, tasks))
        if (armed && !row->boolForKey(TaskModelKeys::complete()) && reaches(row.get()))
            return true;
    for (const auto& row : updated(database, tasks)) {
        // Only the new value is read here. The old one may have been the armed date, so a move to
        // a later date must count too.
        if (changedKey(row.get(), TaskModelKeys::hasDueDate()) || changedKey(row.get(), TaskModelKeys::dueDate()))
            return true;
        // Completed, it may have held the date; reopened, it may take it.
        if (changedKey(row.get(), TaskModelKeys::complete()) && reaches(row.get()))
            return true;
    }
    return false;
}

bool changedRelationship(DBObject* row, ZFoundation::String* name)
{
    ZFoundation::Set* relationships = row ? row->committedChangedRelationships() : nullptr;
    if (!relationships)
        return false;
    // The set holds Relationship objects, not names, so it is searched by comparing each name
    // instead of by a lookup.
    for (Object* o : *relationships)
        if (static_cast<ZDatabase::Relationship*>(o)->name()->isEqual(name))
            return true;
    return false;
}

bool hasChangedKeys(DBObject* row)
{
    ZFoundation::Set* columns = row ? row->committedChangedColumns() : nullptr;
    return columns && columns->count() > 0;
}

bool hasChangedRelationships(DBObject* row)
{
    ZFoundation::Set* relationships = row ? row->committedChangedRelationships() : nullptr;
    return relationships && relationships->count() > 0;
}

bool changedBeyondRenumbering(DBObject* row) { return row && ::changedBeyondRenumbering(row->committedChangedColumns()); }

int64_t foreignKey(DBObject* row, const char* relationship)
{
    if (!row || !row->entity())
        return 0;
    auto name = ZFoundation::adopt(ZFoundation::String::fromUTF8(relationship));
    // A name the entity does not know gives 0, the same answer as a null row or one without an
    // entity.
    const ZDatabase::Relationship* found = row->entity()->relationshipNamed(name.get());
    return found ? row->foreignKeyID(found) : 0;
}

// The count is fixed here, and later calls ignore rows at or beyond it. The container is only
// pointed to, so it must outlive this object.
PreviousRows::PreviousRows(ZDatabase::DBObjectsContainer* container)
    : _container(container), _count(container->isLoaded() ? container->count() : 0)
{
}

ZFoundation::Object* PreviousRows::objectAtIndex(uint64_t index) const
{
    return index < _count ? _container->objectAtIndex(index) : nullptr;
}

bool PreviousRows::containsObject(const Object* row) const
{
    constexpr unsigned kScans = 4;
    if (!row || _count == 0)
        return false;
    // With 1000 rows loaded, the first four questions each search the container and the fifth
    // fills the table, which answers from then on. A hit at or past _count is a row added since
    // construction and is not a previous one.
    if (++_asked <= kScans) {
        int64_t at = _container->indexOfObject(const_cast<Object*>(row));
        return at >= 0 && static_cast<uint64_t>(at) < _count;
    }
    // An empty table means it is not built yet, because a zero _count has already returned. It is
    // filled once and keeps bare pointers, so later changes in the container do not show in it.
    if (_table.empty()) {
        _table.reserve(_count);
        for (uint64_t i = 0; i < _count; ++i)
            _table.insert(_container->objectAtIndex(i));
    }
    return _table.count(row) != 0;
}

std::unique_ptr<PreviousRows> previousRows(ZDatabase::DBObjectsContainer* container)
{
    return std::make_unique<PreviousRows>(container);
}

} // namespace TaskChanges
