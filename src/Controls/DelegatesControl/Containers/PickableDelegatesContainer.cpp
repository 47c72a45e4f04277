#include "Controls/DelegatesControl/Containers/PickableDelegatesContainer.h"

#include "Model/Bridging/TaskWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(PickableDelegatesContainer, TwoSourcePickerContainer)

using ZFoundation::ObjPtr;

namespace {

// The source as the base holds it: kept alive through the base's constructor.
struct ContactsSource {
    ObjPtr<DefaultContactsContainer> made;
    ContactsContainer* source;
};

ContactsSource contactsFor(TaskWrapper* task, ContactsContainer* given)
{
    if (given)
        return {nullptr, given};
    auto made = ZFoundation::adopt(new DefaultContactsContainer(task->database()));
    return {made, made.get()};
}

} // namespace

PickableDelegatesContainer::PickableDelegatesContainer(TaskWrapper* task, ContactsContainer* contacts)
    : TwoSourcePickerContainer(task->detachNotAssignedDelegatesContainerForUI(),
                               {task->detachAssignedDelegatesContainerForUI()}, contactsFor(task, contacts).source,
                               {"PickerDelegatesSectionHeaderRecents", "PickerDelegatesSectionHeaderMain", true}),
      _task(task)
{
}
