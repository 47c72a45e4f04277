/*
 * Shows an in-memory list until a stored one is needed, then swaps the wrapped object in place, so
 * holders of this wrapper keep their pointer. The overrides ask isStub() at the time of the call
 * and either answer for the stub or defer to ListWrapper. Both setTitle() and
 * transformIntoRealOne() go through becomeStoredList(), which has the delegate make the stored
 * list.
 */
#include "Model/Bridging/DefaultListStubWrapper.h"

#include "Model/Bridging/StubTaskGraphContainerWrapper.h"
#include "Model/Bridging/StubTasksContainerWrapper.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/DataManager.h"
#include "Model/DefaultList.h"

ZF_DEFINE_CLASS(DefaultListStubWrapper, ListWrapper)

namespace {

// Returns an owned pointer that the caller must adopt, or null when initialisation fails and the
// list is released here.
DefaultList* newStubList()
{
    auto list = ZFoundation::adopt(new DefaultList());
    return list->initWithEntity(DataManager::listEntity()) ? list.leak() : nullptr;
}

} // namespace

DefaultListStubWrapper::DefaultListStubWrapper(DefaultListStubWrapperDelegate* delegate, DatabaseWrapper* database)
    : ListWrapper(nullptr, database), _delegate(delegate)
{
    auto stub = ZFoundation::adopt(newStubList());
    replaceObject(stub.get());
}

// The type of the wrapped object decides, so no flag has to be kept in step with replaceObject().
bool DefaultListStubWrapper::isStub() const { return dynamic_cast<DefaultList*>(object()) != nullptr; }

std::u16string DefaultListStubWrapper::title() const
{
    return isStub() ? WrapperTexts::localized("TaskListDefault") : ListWrapper::title();
}

void DefaultListStubWrapper::setTitle(const std::u16string& title)
{
    if (isStub())
        becomeStoredList(title);
    else
        ListWrapper::setTitle(title);
}

bool DefaultListStubWrapper::isDeleted() const { return !isStub() && ListWrapper::isDeleted(); }

void DefaultListStubWrapper::transformIntoRealOne()
{
    if (isStub())
        becomeStoredList(WrapperTexts::localized("TaskListDefault"));
}

TasksContainerWrapper* DefaultListStubWrapper::container()
{
    if (!isStub())
        return ListWrapper::container();
    // Kept once made and not reset on storing, so a pointer borrowed earlier stays valid as long
    // as this wrapper.
    if (!_stubContainer)
        _stubContainer = ZFoundation::adopt<TasksContainerWrapper>(new StubTasksContainerWrapper());
    return _stubContainer.get();
}

TaskGraphContainerWrapper* DefaultListStubWrapper::graphContainer()
{
    if (!isStub())
        return ListWrapper::graphContainer();
    if (!_stubGraph)
        _stubGraph = ZFoundation::adopt<TaskGraphContainerWrapper>(new StubTaskGraphContainerWrapper());
    return _stubGraph.get();
}

// Without a delegate, or when it makes no list, the stub stays a stub and the title is not kept.
void DefaultListStubWrapper::becomeStoredList(const std::u16string& title)
{
    ListWrapper* real = _delegate ? _delegate->transformStubListIntoRealOne() : nullptr;
    if (!real)
        return;
    real->setTitle(title);
    replaceObject(real->list());
}

std::u16string DefaultListStubWrapper::description() const
{
    return isStub() ? ListWrapper::description() + u" [[STUB]]" : ListWrapper::description();
}
