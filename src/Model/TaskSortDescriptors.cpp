/*
 * Sorts by list weight: goes from a task row through its entity's list relationship to the list's
 * row and reads the weight there.
 */
#include "Model/TaskSortDescriptors.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Model/TaskModelKeys.h"

ZFoundation::Object* TaskListOrderWeightSortDescriptor::valueForObject(ZFoundation::Object* object) const
{
    auto* row = ZDatabase::exactOrDynamicCast<ZDatabase::DBObject>(object);
    if (!row || !row->entity())
        return nullptr;
    // Looked up on the row's own entity, so a row whose entity has no such relationship yields
    // null.
    const ZDatabase::Relationship* relationship = row->entity()->relationshipNamed(TaskModelKeys::list());
    ZDatabase::DBObject* list = relationship ? row->relatedObject(relationship) : nullptr;
    return list ? list->objectForKey(TaskModelKeys::orderWeight()) : nullptr;
}

const TaskListOrderWeightSortDescriptor* TaskListOrderWeightSortDescriptor::shared()
{
    static const auto* instance = new TaskListOrderWeightSortDescriptor();
    return instance;
}
