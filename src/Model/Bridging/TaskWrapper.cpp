/*
 * Translates between the interface's plain values and the task vertex: getters turn model strings
 * and objects into UTF-16 text and wrappers, and setters unwrap what they are given and pass it to
 * the task. Lists, delegates and locations get their wrappers from the factory of the owning
 * database wrapper. Containers come in two kinds. enables(), dependsFrom() and tags() each keep
 * one wrapper in a slot through kept(), while the detach methods build a fresh stack on each call
 * through pickerStack().
 */
#include "Model/Bridging/TaskWrapper.h"

#include "Database/Column.h"
#include "Database/Entity.h"
#include "Foundation/ContainerUIDecorator.h"
#include "Foundation/FilteringDecorator.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/Bridging/ColumnLength.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/DataManager.h"
#include "Model/LinkedTasksContainers.h"
#include "Model/TaskEntityContainers.h"
#include "Graph/VertexDBData.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskDBData.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"

ZF_DEFINE_CLASS(TaskWrapper, ModelObjectWrapper)

using ZFoundation::adopt;

TaskWrapper::TaskWrapper(Task* task, DatabaseWrapper* database) : ModelObjectWrapper(task, database) {}

Task* TaskWrapper::task() const { return static_cast<Task*>(object()); }

ZDatabase::DBObject* TaskWrapper::dbObject() const { return task()->row(); }

std::u16string TaskWrapper::title() const
{
    // The retained string lives until the end of this expression, long enough for text() to copy
    // its characters out.
    return WrapperTexts::text(task()->retainedStringForKey(TaskModelKeys::title()).get());
}

void TaskWrapper::setTitle(const std::u16string& title)
{
    // adopt() takes over the reference that newString() creates and drops it once the setter has
    // returned.
    task()->setTitle(adopt(WrapperTexts::newString(title)).get());
}

// The last argument makes a title count as empty when only its single-line form is.
std::u16string TaskWrapper::titleForUI() const { return WrapperTexts::forUI(title(), "UntitledTask", true); }

std::u16string TaskWrapper::notes() const
{
    return WrapperTexts::text(task()->retainedStringForKey(TaskModelKeys::notes()).get());
}

void TaskWrapper::setNotes(const std::u16string& notes)
{
    task()->setNotes(adopt(WrapperTexts::newString(notes)).get());
}

bool TaskWrapper::isComplete() const { return task()->isComplete(); }
void TaskWrapper::setComplete(bool complete) { task()->setComplete(complete); }
double TaskWrapper::completionDate() const { return task()->completionDate(); }
bool TaskWrapper::hasDueDate() const { return task()->hasDueDate(); }
void TaskWrapper::setHasDueDate(bool hasDueDate) { task()->setHasDueDate(hasDueDate); }

double TaskWrapper::dueDate() const
{
    auto [found, date] = task()->dueDate();
    // A result of 0 can also be a real date, the reference date itself; ownDueDate() keeps the two
    // apart for the task's own date.
    return found ? date : 0;
}

void TaskWrapper::setDueDate(double dueDate) { task()->setDueDate(dueDate); }
std::optional<double> TaskWrapper::ownDueDate() const { return task()->ownDueDate(); }
bool TaskWrapper::isOverdue() const { return task()->isOverdue(); }
int32_t TaskWrapper::orderIndex() const { return task()->orderIndex(); }

bool TaskWrapper::canConnectTo(TaskWrapper* other) const
{
    // The tasks are compared, not the wrappers, so two wrappers of one task also count as the
    // same.
    if (!other || other->task() == task())
        return false;
    if (database()->isAdjacentTask(const_cast<TaskWrapper*>(this), other))
        return false;
    TaskList* mine = task()->list();
    TaskList* theirs = other->task()->list();
    // Two distinct list objects can still be equal, so isEqual() decides when the pointers differ.
    // If either task has no list the answer is false.
    return mine && theirs && (mine == theirs || mine->isEqual(theirs));
}

ListWrapper* TaskWrapper::list() const { return database()->wrapperFactory()->wrapperForList(task()->list()); }

void TaskWrapper::setList(ListWrapper* list)
{
    // A wrapper that holds no list is ignored just like null, so this method cannot take a task
    // out of its list.
    if (list && list->list())
        task()->setList(list->list());
}

DelegateWrapper* TaskWrapper::delegate() const
{
    return database()->wrapperFactory()->wrapperForDelegate(task()->delegate());
}

// Unlike in setList(), null is passed on to the task here; setLocation() does the same.
void TaskWrapper::setDelegate(DelegateWrapper* delegate) { task()->setDelegate(delegate ? delegate->delegate() : nullptr); }

LocationWrapper* TaskWrapper::location() const
{
    return database()->wrapperFactory()->wrapperForLocation(task()->location());
}

void TaskWrapper::setLocation(LocationWrapper* location)
{
    task()->setLocation(location ? location->location() : nullptr);
}

bool TaskWrapper::hasAnyTags() const { return task()->hasAnyTags(); }
uint64_t TaskWrapper::numberOfTags() const { return task()->numberOfTags(); }
bool TaskWrapper::hasTag(TagWrapper* tag) const { return tag && task()->hasTag(tag->tag()); }

void TaskWrapper::addTag(TagWrapper* tag)
{
    // A tag the task already has is left alone, so adding it again neither repeats it nor moves it
    // to the end.
    if (tag && !task()->hasTag(tag->tag()))
        task()->addTag(tag->tag());
}

void TaskWrapper::removeTag(TagWrapper* tag)
{
    if (tag)
        task()->removeTag(tag->tag());
}

void TaskWrapper::moveTag(uint64_t from, uint64_t to) { task()->moveTag(from, to); }

// Fills the slot the first time a container is given and returns that same wrapper from then on,
// whatever container later calls pass. A null container leaves the slot empty, so the next call
// tries again. The slot owns the wrapper.
ContainerWrapper* TaskWrapper::kept(ZFoundation::ObjPtr<ContainerWrapper>& slot, ZFoundation::Container* container)
{
    if (!slot && container)
        slot = adopt(new ContainerWrapper(container, database()->wrapperFactory()));
    return slot.get();
}

ContainerWrapper* TaskWrapper::enables() { return kept(_enables, task()->dependentTasksContainer()); }

ContainerWrapper* TaskWrapper::dependsFrom() { return kept(_dependentBy, task()->enablingTasksContainer()); }

ContainerWrapper* TaskWrapper::tags() { return kept(_tags, task()->assignedTagsContainer()); }

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::pickerStack(ZFoundation::Container* container, const char* filterKey)
{
    if (!container)
        return {};
    // The stack grows from the inside out, with the filter below the UI decorator. Each assignment
    // to top releases the previous layer, so this relies on every decorator holding its own
    // reference to the container it wraps.
    ZFoundation::ObjPtr<ZFoundation::Container> top(container);
    if (filterKey) {
        auto key = adopt(ZFoundation::String::fromUTF8(filterKey));
        auto keys = adopt(new ZFoundation::Set(key.get()));
        top = adopt<ZFoundation::Container>(
            new ZFoundation::FilteringDecorator(top.get(), ZFoundation::FilteringDecorator::Prefix, keys.get()));
    }
    top = adopt<ZFoundation::Container>(new ZFoundation::ContainerUIDecorator(top.get()));
    return adopt(new ContainerWrapper(top.get(), database()->wrapperFactory()));
}

namespace {

// A new choice container of class C over the task, or null.
template <class C>
ZFoundation::ObjPtr<ZFoundation::Container> choices(Task* task)
{
    auto container = adopt(new C());
    // A failed init drops the new container and gives null, which pickerStack() turns into a null
    // wrapper for the caller.
    if (!container->initWithTask(task))
        return {};
    return ZFoundation::ObjPtr<ZFoundation::Container>(container);
}

int32_t taskColumnLength(const char* name) { return declaredColumnLength(DataManager::taskEntity(), name); }

} // namespace

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachAssignedTagsContainerForUI()
{
    // This asks the task for its container, as tags() does, instead of building one with
    // choices(); without a filter key only the UI decorator is added.
    return pickerStack(task()->assignedTagsContainer(), nullptr);
}

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachNotAssignedTagsContainerForUI()
{
    // The temporary pointer from choices() keeps the container alive until pickerStack() has
    // returned.
    return pickerStack(choices<NotAssignedTagsContainer>(task()).get(), "title");
}

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachAssignedDelegatesContainerForUI()
{
    return pickerStack(choices<AssignedDelegatesContainer>(task()).get(), nullptr);
}

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachNotAssignedDelegatesContainerForUI()
{
    return pickerStack(choices<NotAssignedDelegatesContainer>(task()).get(), "name");
}

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachAssignedLocationsContainerForUI()
{
    return pickerStack(choices<AssignedLocationsContainer>(task()).get(), nullptr);
}

ZFoundation::ObjPtr<ContainerWrapper> TaskWrapper::detachNotAssignedLocationsContainerForUI()
{
    return pickerStack(choices<NotAssignedLocationsContainer>(task()).get(), "title");
}

int32_t TaskWrapper::maxLengthTitle() { return taskColumnLength("title"); }

int32_t TaskWrapper::maxLengthNotes() { return taskColumnLength("notes"); }
