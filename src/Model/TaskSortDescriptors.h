#pragma once
// Sort descriptors of the task containers: by the order weight of a task
// row's list, and shared key descriptors on task keys. Shared instances,
// never freed.

#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/SortDescriptor.h"

// The "orderWeight" of the list the task row belongs to; null without one.
class TaskListOrderWeightSortDescriptor : public ZFoundation::SortDescriptor {
public:
    ZFoundation::Object* valueForObject(ZFoundation::Object* object) const override;
    bool isDescending() const override { return false; }

    static const TaskListOrderWeightSortDescriptor* shared();
};
