// The CSV export reads every task through an all-tasks container of its
// own, so the lines come sectioned by list in the lists' order, as the views
// show them, whatever filter a view has set on the shared one. It changes
// nothing in the model.

#include "Model/Bridging/MainDataProvider.h"

#include "Foundation/StringExtensions.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/AllTasksContainer.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Platform/Core/ISO8601Date.h"

using ZFoundation::zx_stringByEscapingAsCSVValue;

namespace {

void appendLine(std::u16string& text, const TaskWrapper& task)
{
    text += zx_stringByEscapingAsCSVValue(task.titleForUI());
    text += u',';
    text += zx_stringByEscapingAsCSVValue(task.notes());
    text += u',';
    if (task.hasDueDate())
        text += Platform::iso8601UTCString(task.dueDate()).value_or(u"");
    text += task.isComplete() ? u",true," : u",false,";
    if (DelegateWrapper* delegate = task.delegate())
        text += zx_stringByEscapingAsCSVValue(delegate->nameForUI());
    text += u',';
    if (LocationWrapper* location = task.location())
        text += zx_stringByEscapingAsCSVValue(location->titleForUI());
    text += u',';
    if (ListWrapper* list = task.list())
        text += zx_stringByEscapingAsCSVValue(list->titleForUI());
    text += u'\n';
}

} // namespace

std::u16string MainDataProvider::csvString()
{
    std::u16string text = u"Title,Notes,Due Date,Completed,Delegate,Location,List\n";
    DataManager* data = dataManager();
    auto tasks = data && data->taskPool()
                     ? ZFoundation::adopt((new AllTasksContainer())->initWithTaskPool(data->taskPool()))
                     : ZFoundation::ObjPtr<AllTasksContainer>();
    uint64_t count = tasks ? tasks->count() : 0;
    for (uint64_t index = 0; index < count; ++index)
        if (Task* task = Task::ofRow(tasks->objectAtIndex(index)))
            if (TaskWrapper* wrapper = wrapperFactory()->wrapperForTask(task))
                appendLine(text, *wrapper);
    return text;
}
