#pragma once
// A task's delegate as the delegates field's one chip (or none). A picked
// delegate becomes the task's; a picked person first becomes a new stored
// delegate; a typed name takes the stored delegate of that name, letter
// case aside, or else makes one. Setting a delegate replaces the one before;
// removing the chip clears it, whichever object is passed. Commit saves
// the database.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Model/Bridging/TaskWrapper.h"

class DelegateWrapper;

class DelegatesContainerAdapter : public PickerContainerMutableInterfaceContainerUIWrapperAdapter {
    ZF_CLASS(DelegatesContainerAdapter)
public:
    explicit DelegatesContainerAdapter(TaskWrapper* task);

    TaskWrapper* task() const { return _task.get(); }

    ZFoundation::ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override;
    // Null for an empty name.
    ZFoundation::ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override;
    void removeObject(ZFoundation::Object* object) override;
    void commit() override;

    // The task takes the picked delegate, or a new one made from the picked
    // person; null (nothing changed) for anything else.
    static ZFoundation::ObjPtr<ZFoundation::Object> assignPicked(TaskWrapper* task, ZFoundation::Object* object);
    // The stored delegate whose name equals the text, letter case aside; null when none.
    static DelegateWrapper* delegateNamed(DatabaseWrapper* database, const std::u16string& name);

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
