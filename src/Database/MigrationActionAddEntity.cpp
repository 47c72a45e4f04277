/*
 * Creates an entity's table and indexes unless the table exists, in which case perform() succeeds
 * and changes nothing.
 */
#include "Database/MigrationActionAddEntity.h"

#include "Database/Database.h"
#include "Database/Entity.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_CLASS(MigrationActionAddEntity, MigrationAction)

MigrationActionAddEntity* MigrationActionAddEntity::init(Entity* entity)
{
    _entity = entity;
    return this;
}

bool MigrationActionAddEntity::perform(Database* database)
{
    if (!database || !_entity)
        return false;
    return database->tableExistsForEntity(_entity.get()) || createTable(database, _entity.get());
}

bool MigrationActionAddEntity::createTable(Database* database, Entity* entity)
{
    auto sql = adopt(entity->createTableSQL());
    // A null statement stops the chain before anything runs, and the indexes come last because
    // they need the table.
    return sql && database->executeSQL(sql.get()) && database->createIndexes(entity);
}

} // namespace ZDatabase
