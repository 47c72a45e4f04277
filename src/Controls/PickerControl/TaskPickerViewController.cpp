/*
 * Turns a pick into a change of the held task through the subclass's assignPicked, then commits
 * that task's database.
 */
#include "Controls/PickerControl/TaskPickerViewController.h"

#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(TaskPickerViewController, CollectionViewBasedPickerViewController)

using ZFoundation::ObjPtr;

ObjPtr<ZFoundation::Object> TaskPickerViewController::_pick(ZFoundation::Object* object)
{
    // The task may be null here, so implementations of assignPicked must accept that.
    if (ObjPtr<ZFoundation::Object> assigned = assignPicked(_task.get(), object))
        return assigned;
    return ObjPtr<ZFoundation::Object>(object);
}

void TaskPickerViewController::_commitPick(ZFoundation::Object*)
{
    if (DatabaseWrapper* database = _task ? _task->database() : nullptr)
        database->commitChanges();
}
