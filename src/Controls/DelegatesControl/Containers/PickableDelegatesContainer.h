#pragma once
// The delegate picker's suggestions for one task: the stored delegates the
// task does not have, filtered by the typed text ("Recent"), then the
// people of the address book not yet a delegate ("Contacts"). Every typed
// text is passed on, also one equal to the last. The task's own delegate is
// observed so that a change of it refreshes the list.

#include "Controls/DelegatesControl/Containers/DefaultContactsContainer.h"
#include "Controls/PickerControl/TwoSourcePickerContainer.h"

class TaskWrapper;

class PickableDelegatesContainer : public TwoSourcePickerContainer {
    ZF_CLASS(PickableDelegatesContainer)
public:
    // Without a contacts source a DefaultContactsContainer for the task's database.
    explicit PickableDelegatesContainer(TaskWrapper* task, ContactsContainer* contacts = nullptr);

    TaskWrapper* task() const { return _task.get(); }
    ContactsContainer* contacts() const { return foundSource(); }

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
