#pragma once
// Reading the commit being delivered, for the change analyses of the task
// and entity containers: its change sets per entity, an updated row's
// changed keys and relationships, and a container's rows read last.

#include "Foundation/Object.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <optional>
#include <vector>

namespace ZDatabase {
class Database;
class DBObject;
class DBObjectsContainer;
class Entity;
} // namespace ZDatabase
namespace ZFoundation {
class Set;
class String;
} // namespace ZFoundation

using RowList = std::vector<ZFoundation::ObjPtr<ZDatabase::DBObject>>;

namespace TaskChanges {

// The commit's inserted, updated and deleted rows of the entity, held (so
// walking them survives notifications); empty without a database or entity.
RowList inserted(ZDatabase::Database* database, ZDatabase::Entity* entity);
RowList updated(ZDatabase::Database* database, ZDatabase::Entity* entity);
RowList deleted(ZDatabase::Database* database, ZDatabase::Entity* entity);
// The commit inserted or deleted a row of the entity / also updated one.
bool insertedOrDeletedAny(ZDatabase::Database* database, ZDatabase::Entity* entity);
bool changedAny(ZDatabase::Database* database, ZDatabase::Entity* entity);

// The row's committed changed keys hold the key / name one of its changed
// relationships / hold any key / hold any relationship.
bool changedKey(ZDatabase::DBObject* row, ZFoundation::String* key);
bool changedRelationship(ZDatabase::DBObject* row, ZFoundation::String* name);
bool hasChangedKeys(ZDatabase::DBObject* row);
bool hasChangedRelationships(ZDatabase::DBObject* row);
// A changed key other than the task pool's renumbered "orderIndex" and
// "groupIndex".
bool changedBeyondRenumbering(ZDatabase::DBObject* row);
// A changed "complete", "hasDueDate" or "dueDate": what decides whether the
// task is due, overdue or done.
bool changedDueRule(ZDatabase::DBObject* row);
// The commit being delivered may have moved the earliest future due date of
// the incomplete tasks: it inserted or deleted a task, changed one's due
// rule, or changed tasks without saying which.
bool mayMoveNextDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks);
// The same for the earliest future due date stored in a row of an
// incomplete task (hasDueDate set, dueDate later than now), which the
// next-due timers read: a completion changed alone counts only for a task
// with such a date, for no other can be that date before or after it.
bool mayMoveNextStoredDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks);
// The same for a timer armed for `armed` (none: no such date was found),
// from the rows' stored values, which a deleted row keeps: a task that came,
// was reopened or was deleted counts only when its date is not later than
// that one (a deleted one only moves it later). Past the armed date, as
// above.
bool mayMoveNextStoredDueDate(ZDatabase::Database* database, ZDatabase::Entity* tasks,
                              const std::optional<double>& armed);

// The row id stored for the row's relationship of that name (also for a
// deleted row); 0 when there is none.
int64_t foreignKey(ZDatabase::DBObject* row, const char* relationship);
// The rows a container read last (none when none are loaded), asked about
// one row at a time: the first few questions scan the rows, later ones a
// table made at the first of them, so that a commit of a few rows costs no
// table of every row.
class PreviousRows {
public:
    explicit PreviousRows(ZDatabase::DBObjectsContainer* container);
    bool containsObject(const ZFoundation::Object* row) const;
    uint64_t count() const { return _count; }
    // Borrowed.
    ZFoundation::Object* objectAtIndex(uint64_t index) const;

private:
    ZDatabase::DBObjectsContainer* _container;
    uint64_t _count;
    mutable unsigned _asked = 0;
    mutable std::unordered_set<const ZFoundation::Object*> _table;
};
std::unique_ptr<PreviousRows> previousRows(ZDatabase::DBObjectsContainer* container);

} // namespace TaskChanges

// The changed columns hold one other than "orderIndex" and "groupIndex".
// False for no set.
bool changedBeyondRenumbering(const ZFoundation::Set* columns);
