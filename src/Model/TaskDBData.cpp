/*
 * Fills a newly created row after the base class's own setup, deriving the due day from the
 * already truncated due date so that the two agree.
 */
#include "Model/TaskDBData.h"

#include "Foundation/DateUtilities.h"
#include "Model/TaskModelKeys.h"

using ZFoundation::DateUtilities;

ZF_DEFINE_CLASS(TaskDBData, ZCRDT::CRDTVertexDBData)

void TaskDBData::didCreate()
{
    CRDTVertexDBData::didCreate();
    double now = DateUtilities::now();
    setDouble(TaskModelKeys::creationDate(), now);
    double due = DateUtilities::truncateToMinute(DateUtilities::addComponents(now, 0, 0, 7, 0, 0, 0));
    setDouble(TaskModelKeys::dueDate(), due);
    setInt(TaskModelKeys::dueDay(), DateUtilities::dayNumber(due, false));
}
