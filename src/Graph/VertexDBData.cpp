/*
 * Collects a row's values by asking for each column of its entity by name; a row without an entity
 * gives an empty dictionary.
 */
#include "Graph/VertexDBData.h"

#include "Database/Column.h"
#include "Database/Entity.h"

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_CLASS(VertexDBData, DBObject)

Dictionary* VertexDBData::columnValues() const
{
    auto* values = new Dictionary();
    if (!entity())
        return values;
    for (Object* o : entity()->columns()) {
        String* name = static_cast<Column*>(o)->name();
        // Null columns are left out, so they look the same as keys never set.
        if (Object* value = objectForKey(name))
            values->setObjectForKey(name, value);
    }
    return values;
}

} // namespace ZDatabase
