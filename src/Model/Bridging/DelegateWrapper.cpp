/*
 * Reads and writes a delegate's name and address-book identifier through the model object, and
 * builds on demand the address-book entry, the task list and the task graph that belong to it.
 * These three are kept in members once made, while a failed attempt leaves the member empty so
 * that the next call tries again. List and graph both start from the delegate's tasks container
 * and use the facade's wrapper factory.
 */
#include "Model/Bridging/DelegateWrapper.h"

#include "Foundation/String.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ContainerWrapperBuilder.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/GenericGraphContainerSectionedByList.h"
#include "Model/TaskPool.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/OwnerTasksContainers.h"
#include "Model/Delegate.h"

ZF_DEFINE_CLASS(DelegateWrapper, ModelObjectWrapper)

DelegateWrapper::DelegateWrapper(Delegate* delegate, DatabaseWrapper* database) : ModelObjectWrapper(delegate, database)
{
}

Delegate* DelegateWrapper::delegate() const { return dynamic_cast<Delegate*>(object()); }
ZCRDT::CRDTObject* DelegateWrapper::crdtObject() const { return delegate(); }
std::u16string DelegateWrapper::name() const { return WrapperTexts::text(delegate()->name()); }

std::u16string DelegateWrapper::nameForUI() const
{
    std::u16string name = this->name();
    return name.empty() ? WrapperTexts::localized("UntitledDelegate") : name;
}

void DelegateWrapper::setName(const std::u16string& name)
{
    // The temporary owns the new string and releases it at the end of the statement, after
    // setName() has returned.
    delegate()->setName(ZFoundation::adopt(WrapperTexts::newString(name)).get());
}

std::optional<std::string> DelegateWrapper::contactsIdentifier() const
{
    ZFoundation::String* identifier = delegate()->contactsIdentifier();
    if (!identifier)
        return std::nullopt;
    return identifier->utf8();
}

std::optional<Contact> DelegateWrapper::contact()
{
    if (_contact)
        return _contact;
    std::optional<std::string> identifier = contactsIdentifier();
    ContactsProvider* contacts = database()->contactsProvider();
    // Checked before access is requested, so a delegate without an identifier causes no request.
    // An empty identifier counts as none.
    if (!identifier || identifier->empty() || !contacts)
        return std::nullopt;
    contacts->requestAccessIfNeeded();
    if (!contacts->hasAccess())
        return std::nullopt;
    _contact = contacts->contactWithIdentifier(*identifier);
    return _contact;
}

TasksContainerWrapper* DelegateWrapper::tasks()
{
    if (!_tasks && delegate())
        if (auto* container = delegate()->tasksContainer()) {
            using namespace TaskDecoration;
            _tasks = ContainerWrapperBuilder::wrapperForTaskContainer(container, database()->wrapperFactory(),
                                                                      OverdueTracking | FlatSectioning | UI);
        }
    return _tasks.get();
}

TaskGraphContainerWrapper* DelegateWrapper::tasksGraph()
{
    TaskPool* pool = database()->taskPool();
    DelegateTasksContainer* tasks = delegate() ? delegate()->tasksContainer() : nullptr;
    // Needs both the container and the task pool; while either is missing, the call returns null
    // and stores nothing.
    if (!_tasksGraph && tasks && pool) {
        auto graph = ZFoundation::adopt(new GenericGraphContainerSectionedByList());
        // The member is set only after a successful init, so a graph that failed to initialise is
        // not handed out.
        if (graph->initWithContainer(tasks, pool))
            _tasksGraph = ZFoundation::adopt(new TaskGraphContainerWrapper(graph.get(), database()->wrapperFactory()));
    }
    return _tasksGraph.get();
}
