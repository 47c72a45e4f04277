/*
 * Finds a column of an entity by its name and returns the declared length, with 0 for a failed
 * lookup.
 */
#include "Model/Bridging/ColumnLength.h"

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Foundation/String.h"

int32_t declaredColumnLength(ZDatabase::Entity* entity, const char* name)
{
    auto key = adopt(ZFoundation::String::fromUTF8(name));
    ZDatabase::Column* column = entity ? entity->columnNamed(key.get()) : nullptr;
    return column ? column->length() : 0;
}
