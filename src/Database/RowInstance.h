#pragma once
// A new row object for an entity: an instance of the entity's row class
// when that class is a `Row`, else a plain `Row`. The caller owns it.

#include "Foundation/FoundationClass.h"
#include "Foundation/Object.h"

namespace ZDatabase {

template <class Row>
Row* newRowInstance(const ZFoundation::FoundationClass* rowClass)
{
    Row* object = nullptr;
    // Only a row class may stand for a row; anything else gets the base class.
    if (rowClass && rowClass->isSubclassOf(&Row::ownClass())) {
        ZFoundation::Object* instance = rowClass->newInstance();
        object = dynamic_cast<Row*>(instance);
        if (!object)
            ZFoundation::releaseObject(instance);
    }
    return object ? object : new Row();
}

} // namespace ZDatabase
