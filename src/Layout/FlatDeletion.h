#pragma once
// Deletes objects one after another instead of one inside the other. An
// object whose last reference goes while another object is being deleted on
// the same thread waits until that deletion has finished. Cluster trees and
// chains of cluster edges are as deep as the clusterizer ran steps; freeing
// them this way keeps the stack depth constant.

#include "Foundation/Object.h"

namespace ZDatabase {

void deleteFlat(ZFoundation::Object* object, void (*destroy)(ZFoundation::Object*));

// For a class's free(): deleteFlat(this, &destroyAs<Class>).
template <class T>
void destroyAs(ZFoundation::Object* object)
{
    delete static_cast<T*>(object);
}

} // namespace ZDatabase
