// The CSV export reads the tasks through the all-tasks container, so the
// lines come sectioned by list in the lists' order, as the views show them.
// It changes nothing in the model.

#include "Model/Bridging/MainDataProvider.h"

#include "Foundation/StringExtensions.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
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
    TasksContainerWrapper* tasks = containerAllTasks();
    uint64_t count = tasks ? tasks->objectsCount() : 0;
    for (uint64_t index = 0; index < count; ++index) {
        ZFoundation::ObjPtr<ObjectWrapper> object = tasks->objectAtIndex(index);
        if (auto* task = dynamic_cast<TaskWrapper*>(object.get()))
            appendLine(text, *task);
    }
    return text;
}
