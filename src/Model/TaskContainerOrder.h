#pragma once
// The in-memory order of a task container: by its list's weight, then by
// the given task keys, ascending.

#include "Foundation/KVCSortDescriptor.h"
#include "Model/TaskSortDescriptors.h"

#include <initializer_list>

inline ZFoundation::SortDescriptors taskOrderByListThen(std::initializer_list<const char*> keys)
{
    ZFoundation::SortDescriptors descriptors;
    descriptors.append(TaskListOrderWeightSortDescriptor::shared());
    for (const char* key : keys)
        descriptors.append(ZFoundation::KVCSortDescriptor::shared(key));
    return descriptors;
}
