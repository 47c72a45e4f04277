#pragma once
// A new row object for an entity: an instance of the entity's row class
// when that class is a `Row`, else a plain `Row`. The caller owns it.

#include "Foundation/FoundationClass.h"
#include "Foundation/Object.h"

#include <cstddef>

namespace ZDatabase {

template <class Row>
Row* newRowInstance(const ZFoundation::FoundationClass* rowClass)
{
    // A class makes instances of one type, whose Row sits at one offset from
    // their Object: learnt by the first cast on this thread, as row classes
    // derive from their base through a virtual base, where a cast walks the
    // hierarchy.
    thread_local const ZFoundation::FoundationClass* learntClass = nullptr;
    thread_local std::ptrdiff_t learntOffset = 0;
    Row* object = nullptr;
    // Only a row class may stand for a row; anything else gets the base class.
    if (rowClass && rowClass->isSubclassOf(&Row::ownClass())) {
        ZFoundation::Object* instance = rowClass->newInstance();
        if (instance && rowClass == learntClass) {
            object = reinterpret_cast<Row*>(reinterpret_cast<char*>(instance) + learntOffset);
        } else if (instance) {
            object = dynamic_cast<Row*>(instance);
            if (object) {
                learntClass = rowClass;
                learntOffset = reinterpret_cast<char*>(object) - reinterpret_cast<char*>(instance);
            } else {
                ZFoundation::releaseObject(instance);
            }
        }
    }
    return object ? object : new Row();
}

} // namespace ZDatabase
