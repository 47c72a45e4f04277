/*
 * Edits a task's delegate through the add, remove and commit calls of a picker container. A stored
 * delegate is assigned directly, a person after the factory has made a delegate of them, and a
 * typed name after a search of the stored delegates. A null result from an add means that the
 * task's delegate was not set. Commit is the one step here that asks the database to save, so it
 * has to follow the edits.
 */
#include "Controls/DelegatesControl/DelegatesContainerAdapter.h"

#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Platform/Core/UnicodeText.h"

ZF_DEFINE_ABSTRACT_CLASS(DelegatesContainerAdapter, PickerContainerMutableInterfaceContainerUIWrapperAdapter)

using ZFoundation::ObjPtr;

// The task is used before the members are set up, so it must not be null.
DelegatesContainerAdapter::DelegatesContainerAdapter(TaskWrapper* task)
    : PickerContainerMutableInterfaceContainerUIWrapperAdapter(task->detachAssignedDelegatesContainerForUI().get()),
      _task(task)
{
}

ObjPtr<ZFoundation::Object> DelegatesContainerAdapter::addObject(ZFoundation::Object* object)
{
    return assignPicked(_task.get(), object);
}

ObjPtr<ZFoundation::Object> DelegatesContainerAdapter::assignPicked(TaskWrapper* task, ZFoundation::Object* object)
{
    if (!task)
        return nullptr;
    // Tested before the person, so a stored delegate is assigned as it is and never reaches the
    // factory, which would make a second one.
    if (auto* delegate = dynamic_cast<DelegateWrapper*>(object)) {
        task->setDelegate(delegate);
        return ObjPtr<ZFoundation::Object>(delegate);
    }
    auto* person = dynamic_cast<ContactInterface*>(object);
    if (!person)
        return nullptr;
    DelegateWrapper* made = DelegateFactory(task->database()).createNewDelegateFrom(*person);
    if (!made)
        return nullptr;
    task->setDelegate(made);
    return ObjPtr<ZFoundation::Object>(made);
}

DelegateWrapper* DelegatesContainerAdapter::delegateNamed(DatabaseWrapper* database, const std::u16string& name)
{
    ContainerWrapper* delegates = database ? database->containerDelegates() : nullptr;
    if (!delegates)
        return nullptr;
    // Both sides are lowercased, so "ANNA Berg" finds "Anna berg"; spaces still count. If several
    // names match, the one with the lowest index wins.
    std::u16string wanted = Platform::lowercase(name);
    for (uint64_t i = 0; i < delegates->objectsCount(); ++i) {
        auto* delegate = dynamic_cast<DelegateWrapper*>(delegates->objectAtIndex(i).get());
        if (delegate && Platform::lowercase(delegate->name()) == wanted)
            return delegate;
    }
    return nullptr;
}

ObjPtr<ZFoundation::Object> DelegatesContainerAdapter::addObjectWithTitle(const std::u16string& title)
{
    DatabaseWrapper* database = _task->database();
    // An empty title stops here, before the factory could store a delegate without a name.
    if (title.empty() || !database)
        return nullptr;
    // A name already stored takes that person rather than a second one.
    DelegateWrapper* delegate = delegateNamed(database, title);
    if (!delegate)
        delegate = DelegateFactory(database).createNewDeleagteWithName(title);
    if (!delegate)
        return nullptr;
    _task->setDelegate(delegate);
    return ObjPtr<ZFoundation::Object>(delegate);
}

void DelegatesContainerAdapter::removeObject(ZFoundation::Object*) { _task->setDelegate(nullptr); }

void DelegatesContainerAdapter::commit()
{
    if (DatabaseWrapper* database = _task->database())
        database->commitChanges();
}
