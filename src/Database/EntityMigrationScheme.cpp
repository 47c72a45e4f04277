/*
 * Stores an entity's phase actions and the names it depends on. init() does not set the main
 * action, so action() stays null until setAction() supplies one.
 */
#include "Database/EntityMigrationScheme.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(EntityMigrationScheme)

EntityMigrationScheme::EntityMigrationScheme() : _dependencies(adopt(new Set())) {}

EntityMigrationScheme* EntityMigrationScheme::init(String* entityName, MigrationAction* prephase,
                                                   MigrationAction* postphase)
{
    _entityName = entityName;
    _prephase = prephase;
    _postphase = postphase;
    return this;
}

void EntityMigrationScheme::addDependency(String* entityName)
{
    // A null name is ignored, and a repeated one stays a single entry.
    if (entityName)
        _dependencies->addObject(entityName);
}

} // namespace ZDatabase
