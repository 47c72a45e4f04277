#pragma once
// A task's tags as a token field's chips. A pick assigns the picked tag; a
// typed title takes the tag of that title whatever its letter case, or
// makes a new tag of it, and assigns it; removing a chip removes the tag
// from the task; commit saves the database.

#include "Controls/PickerControl/PickerContainerMutableInterfaceContainerUIWrapperAdapter.h"
#include "Model/Bridging/TaskWrapper.h"

class TagWrapper;

class TagsContainerAdapter : public PickerContainerMutableInterfaceContainerUIWrapperAdapter {
    ZF_CLASS(TagsContainerAdapter)
public:
    explicit TagsContainerAdapter(TaskWrapper* task);

    TaskWrapper* task() const { return _task.get(); }

    ZFoundation::ObjPtr<ZFoundation::Object> addObject(ZFoundation::Object* object) override;
    // Null for a title the task's tags already hold.
    ZFoundation::ObjPtr<ZFoundation::Object> addObjectWithTitle(const std::u16string& title) override;
    void removeObject(ZFoundation::Object* object) override;
    void commit() override;

    // The tag of the database whose title equals the text, letter case aside; null when none.
    static TagWrapper* tagTitled(DatabaseWrapper* database, const std::u16string& title);

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};

// The tags not assigned to a task, filtered by the picker's query, under
// one header.
class TagsPickerContainerAdapter : public PickerContainerMutableInterfaceContainerUIWrapperAdapter {
    ZF_CLASS(TagsPickerContainerAdapter)
public:
    explicit TagsPickerContainerAdapter(TaskWrapper* task);

    TaskWrapper* task() const { return _task.get(); }
    // "PickerTagsSectionHeaderRecents", upper-cased, for every section.
    std::u16string sectionTitle(uint64_t section) const override;

private:
    ZFoundation::ObjPtr<TaskWrapper> _task;
};
