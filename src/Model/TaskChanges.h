#pragma once
// Reading the commit being delivered, for the change analyses of the task
// and entity containers: its change sets per entity, an updated row's
// changed keys and relationships, and a container's rows read last.

#include "Foundation/Object.h"

#include <cstdint>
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

// The row id stored for the row's relationship of that name (also for a
// deleted row); 0 when there is none.
int64_t foreignKey(ZDatabase::DBObject* row, const char* relationship);
// The rows the container read last, as a set; empty when none are loaded.
ZFoundation::ObjPtr<ZFoundation::Set> previousRows(ZDatabase::DBObjectsContainer* container);

} // namespace TaskChanges

// The changed columns hold one other than "orderIndex" and "groupIndex".
// False for no set.
bool changedBeyondRenumbering(const ZFoundation::Set* columns);
