#pragma once
// The upgrade step of an entity new in the model: its table and indexes,
// made when the file does not have the table yet.

#include "Database/MigrationAction.h"

namespace ZDatabase {

class Entity;

class MigrationActionAddEntity : public MigrationAction {
    ZF_CLASS(MigrationActionAddEntity)
public:
    MigrationActionAddEntity() = default;
    MigrationActionAddEntity* init(Entity* entity);

    Entity* entity() const { return _entity.get(); }
    bool perform(Database* database) override;

    // Creates the entity's table and its indexes. The database's
    // table-created hook is not called.
    static bool createTable(Database* database, Entity* entity);

private:
    ZFoundation::ObjPtr<Entity> _entity;
};

} // namespace ZDatabase
