#pragma once
// Which tasks can be done now: incomplete, without a delegate, not waiting
// for an incomplete task that enables it directly, and without a location
// or at one of the active locations. The query decides the Actual list;
// the in-memory test gives the same answer from the task pool and is used
// to tell whether a commit changed a task's membership.

#include "Foundation/String.h"

namespace ZFoundation {
class Container;
}
class Task;

class ActualTasksRule {
public:
    // New String: every actual task, one row per task, ordered by the order
    // weight of its list, orderIndex, creationDate and id.
    static ZFoundation::String* newQuery();

    // The query's rule for one task; a deleted task is not actual.
    static bool isActual(Task* task, ZFoundation::Container* activeLocations);
    // A live incoming link from an incomplete live task.
    static bool isBlocked(Task* task);
};
