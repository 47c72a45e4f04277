#include "Model/TaskChanges.h"

#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/TaskModelKeys.h"

bool changedBeyondRenumbering(const ZFoundation::Set* columns)
{
    if (!columns)
        return false;
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::orderIndex()) && !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}
