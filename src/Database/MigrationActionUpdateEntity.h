#pragma once
// The upgrade step of an entity whose definition changed: its table is
// rebuilt the way SQLite documents it (a new table under a staging name,
// the rows copied, the old table dropped, the new one renamed, its indexes
// made), so that no other table's references are rewritten. Columns only the
// old table had are dropped; columns only the new one has get their defaults.

#include "Database/MigrationAction.h"
#include "Foundation/String.h"

namespace ZDatabase {

class Entity;

class MigrationActionUpdateEntity : public MigrationAction {
    ZF_CLASS(MigrationActionUpdateEntity)
public:
    MigrationActionUpdateEntity() = default;
    MigrationActionUpdateEntity* init(Entity* oldEntity, Entity* newEntity);

    Entity* oldEntity() const { return _oldEntity.get(); }
    Entity* newEntity() const { return _newEntity.get(); }
    // Foreign keys must be off and a transaction open (the upgrade does both).
    bool perform(Database* database) override;

    // A new String: the columns both tables have, joined by ", " (the
    // identity first, then plain columns, then foreign keys), each once.
    ZFoundation::String* copiedColumns() const;

private:
    // NULLs of columns that become NOT NULL turn into 0 or ''.
    bool fillNulls(Database* database) const;

    ZFoundation::ObjPtr<Entity> _oldEntity;
    ZFoundation::ObjPtr<Entity> _newEntity;
};

} // namespace ZDatabase
