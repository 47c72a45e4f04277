/*
 * Passes title reads, title changes and task moves on to the stored list behind list(), turning
 * strings and task wrappers into the objects the model takes. Neighbouring lists come back as
 * wrappers from the database's factory. The row view and the graph view of the tasks are each
 * built with their decorators on the first request and then kept. A build that yields nothing is
 * not remembered, so the next request tries again.
 */
#include "Model/Bridging/ListWrapper.h"

#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/Bridging/ColumnLength.h"
#include "Model/DataManager.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/ContainerWrapperBuilder.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/ListContentsContainer.h"
#include "Model/ListGraphContainer.h"
#include "Model/TaskPool.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"

#include <cstdio>

ZF_DEFINE_CLASS(ListWrapper, ModelObjectWrapper)

ListWrapper::ListWrapper(TaskList* list, DatabaseWrapper* database) : ModelObjectWrapper(list, database) {}

// Null when the wrapped object is not a task list; container(), graphContainer() and moveTasks()
// test for that before they use it.
TaskList* ListWrapper::list() const { return dynamic_cast<TaskList*>(object()); }

ZCRDT::CRDTObject* ListWrapper::crdtObject() const { return list(); }

std::u16string ListWrapper::title() const
{
    // The holder returned by retainedStringForKey() lives until the end of this statement, so
    // text() reads the string before it is released.
    return WrapperTexts::text(list()->retainedStringForKey(TaskModelKeys::title()).get());
}

std::u16string ListWrapper::titleForUI() const { return WrapperTexts::forUI(title(), "UntitledTaskList"); }

void ListWrapper::setTitle(const std::u16string& title)
{
    list()->setTitle(ZFoundation::adopt(WrapperTexts::newString(title)).get());
}

void ListWrapper::moveTasks(std::initializer_list<TaskWrapper*> tasks)
{
    moveTasks(std::vector<TaskWrapper*>(tasks));
}

void ListWrapper::moveTasks(const std::vector<TaskWrapper*>& tasks)
{
    // Null entries and wrappers without a task are left out, and a task named twice enters the set
    // once. The model gets the whole selection in one call, because which links stay depends on
    // which tasks move together.
    auto set = ZFoundation::adopt(new ZFoundation::Set());
    for (TaskWrapper* task : tasks)
        if (task && task->task())
            set->addObject(task->task());
    if (list())
        list()->moveTasks(set.get());
}

ListWrapper* ListWrapper::nextList() const { return database()->wrapperFactory()->wrapperForList(list()->nextList()); }

ListWrapper* ListWrapper::previousList() const
{
    return database()->wrapperFactory()->wrapperForList(list()->previousList());
}

TasksContainerWrapper* ListWrapper::container()
{
    if (!_container && list())
        if (ListContentsContainer* contents = list()->contentsContainer()) {
            using namespace TaskDecoration;
            _container = ContainerWrapperBuilder::wrapperForTaskContainer(
                contents, database()->wrapperFactory(), OverdueTracking | Completion | UX | FlatSectioning | UI);
            if (_container)
                _container->setSingleSectioned(true);
        }
    return _container.get();
}

TaskGraphContainerWrapper* ListWrapper::graphContainer()
{
    // The pool is asked for on each call but needed only for building; once the graph wrapper
    // exists it is returned even if the pool is null.
    TaskPool* pool = database()->taskPool();
    if (!_graphContainer && list() && pool) {
        // The wrapper is made only when initWithList() succeeds. The local reference to the graph
        // ends with this block, and the wrapper keeps the container from then on.
        auto graph = ZFoundation::adopt(new ListGraphContainer());
        if (graph->initWithList(list(), pool)) {
            _graphContainer = ContainerWrapperBuilder::wrapperForTaskGraphContainer(
                graph.get(), pool, database()->wrapperFactory(),
                GraphDecoration::OverdueTracking | GraphDecoration::Completion | GraphDecoration::UX);
        }
    }
    return _graphContainer.get();
}

std::u16string ListWrapper::description() const
{
    char weight[64];
    // Four decimals after a space, so a weight of 2 gives " 2.0000". A longer number is cut to fit
    // the buffer and still ends in a null, which the loop below relies on.
    std::snprintf(weight, sizeof weight, " %.4f", list()->orderWeight());
    std::u16string text = ModelObjectWrapper::description() + u" " + title();
    for (const char* c = weight; *c; ++c)
        text += char16_t(*c);
    return text;
}

std::vector<std::string> ListWrapper::writableTypes() const { return {std::string(PasteboardTypes::ListID)}; }

std::optional<std::string> ListWrapper::pasteboardPropertyListForType(std::string_view) const
{
    return PasteboardPayload::of(*this);
}

int32_t ListWrapper::maxLengthTitle() { return declaredColumnLength(DataManager::listEntity(), "title"); }
