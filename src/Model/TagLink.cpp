/*
 * Resolves the two ends of a tag link through the entity's relationships and keeps the link's
 * order weight.
 */
#include "Model/TagLink.h"

#include "Database/Entity.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"

ZF_DEFINE_CLASS(TagLink, ZCRDT::CRDTObject)

double TagLink::orderWeight() const { return doubleForKey(TaskModelKeys::orderWeight()).second; }
void TagLink::setOrderWeight(double weight) { setDouble(TaskModelKeys::orderWeight(), weight); }

// The relationship leads to the task's row, while callers want the vertex built on it, hence the
// extra step through vertex(). Null when any step finds nothing.
Task* TagLink::task()
{
    ZDatabase::Relationship* relationship = entity() ? entity()->relationshipNamed(TaskModelKeys::task()) : nullptr;
    auto* row = relationship ? dynamic_cast<TaskDBData*>(relatedObject(relationship)) : nullptr;
    return row ? dynamic_cast<Task*>(row->vertex()) : nullptr;
}

// A Tag is itself the row object, so no step through a vertex is needed.
Tag* TagLink::tag()
{
    ZDatabase::Relationship* relationship = entity() ? entity()->relationshipNamed(TaskModelKeys::tag()) : nullptr;
    return relationship ? dynamic_cast<Tag*>(relatedObject(relationship)) : nullptr;
}
