#pragma once
// A row of a container: its object and optional auxiliary values. Records
// are the same row when their objects are isEqual; the auxiliary values do
// not take part.

#include "Foundation/Dictionary.h"
#include "Foundation/HashTable.h"
#include "Foundation/Vector.h"

namespace ZFoundation {

struct ContainerRecord {
    ObjPtr<Object> object;
    ObjPtr<Dictionary> auxValues;

    uint64_t hash() const { return object ? object->hash() : 0; }
    bool isEqual(const ContainerRecord& other) const
    {
        return object == other.object || (object && object->isEqual(other.object.get()));
    }
    bool operator==(const ContainerRecord& other) const { return isEqual(other); }
};

// Records are copied in (both references retained) and destroyed on removal.
struct ContainerRecordCallbacks {
    using Type = ContainerRecord;
    static void retain(const ContainerRecord&) {}
    static void release(ContainerRecord&) {}
    static uint64_t hash(const ContainerRecord& r) { return r.hash(); }
    static bool equal(const ContainerRecord& a, const ContainerRecord& b) { return a.isEqual(b); }
};

using ContainerRecordVector = Vector<ContainerRecordCallbacks>;
using ContainerRecordHashTable = HashTable<ContainerRecordCallbacks>;

} // namespace ZFoundation
