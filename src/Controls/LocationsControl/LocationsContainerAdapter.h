#pragma once
// A task's location as the locations field's one chip (or none). A picked
// location becomes the task's; a picked place first becomes a new stored
// location; a typed title takes the stored location of exactly that title,
// or else makes one at the current position with a radius of 500 metres;
// empty text makes nothing. Setting a location replaces the one before;
// removing the chip clears it, whichever object is passed. Commit saves the
// database.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Model/Bridging/TaskWrapper.h"

class LocationWrapper;

class LocationsContainerAdapter : public PickerContainerMutableInterfaceContainerUIWrapperAdapter {
    ZF_CLASS(LocationsContainerAdapter)
public:
    explicit LocationsContainerAdapter(TaskWrapper* task);

    TaskWrapper* task() const { return _task.get(); }

    ZFoundation::ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override;
    ZFoundation::ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override;
    void removeObject(ZFoundation::Object* object) override;
    void commit() override;

    // The task takes the picked location, or a new one made from the picked
    // place; null (nothing changed) for anything else or without a task.
    static ZFoundation::ObjPtr<ZFoundation::Object> assignPicked(TaskWrapper* task, ZFoundation::Object* object);
    // The stored location titled exactly so; null when none.
    static LocationWrapper* locationTitled(DatabaseWrapper* database, const std::u16string& title);

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
