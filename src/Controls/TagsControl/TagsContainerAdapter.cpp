/*
 * Presents a task's tags to the field and the picker through two adapters, one over the assigned
 * tags and one over the rest. Each hands its base class a container obtained from the task and
 * keeps the task itself, to which additions and removals are applied directly. Those edits do not
 * call commitChanges; that is left to commit, which the caller must run afterwards.
 */
#include "Controls/TagsControl/TagsContainerAdapter.h"

#include "Foundation/LocalizedString.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Core/UnicodeText.h"

#include <QString>

ZF_DEFINE_ABSTRACT_CLASS(TagsContainerAdapter, PickerContainerMutableInterfaceContainerUIWrapperAdapter)
ZF_DEFINE_ABSTRACT_CLASS(TagsPickerContainerAdapter, PickerContainerMutableInterfaceContainerUIWrapperAdapter)

using ZFoundation::ObjPtr;

// The task is used before the body runs, to build the base class, so it must not be null.
TagsContainerAdapter::TagsContainerAdapter(TaskWrapper* task)
    : PickerContainerMutableInterfaceContainerUIWrapperAdapter(task->detachAssignedTagsContainerForUI().get()), _task(task)
{
}

ObjPtr<ZFoundation::Object> TagsContainerAdapter::addObject(ZFoundation::Object* object)
{
    // An object that is not a tag changes nothing and yields null.
    auto* tag = dynamic_cast<TagWrapper*>(object);
    if (!tag)
        return nullptr;
    _task->addTag(tag);
    return ObjPtr<ZFoundation::Object>(tag);
}

TagWrapper* TagsContainerAdapter::tagTitled(DatabaseWrapper* database, const std::u16string& title)
{
    ContainerWrapper* tags = database ? database->containerTags() : nullptr;
    if (!tags)
        return nullptr;
    // Both sides are lowercased, so "Work" finds "wORK". The scan takes the first match in the
    // container's order and yields null without a database or a tag container.
    std::u16string wanted = Platform::lowercase(title);
    for (uint64_t i = 0; i < tags->objectsCount(); ++i) {
        auto* tag = dynamic_cast<TagWrapper*>(tags->objectAtIndex(i).get());
        if (tag && Platform::lowercase(tag->title()) == wanted)
            return tag;
    }
    return nullptr;
}

ObjPtr<ZFoundation::Object> TagsContainerAdapter::addObjectWithTitle(const std::u16string& title)
{
    DatabaseWrapper* database = _task->database();
    if (!database)
        return nullptr;
    // A title already in use takes that tag rather than being dropped or
    // making a second tag that differs only in letter case.
    if (TagWrapper* existing = tagTitled(database, title)) {
        // Null here means that no chip is to be added, as the task has this tag already.
        if (_task->hasTag(existing))
            return nullptr;
        _task->addTag(existing);
        return ObjPtr<ZFoundation::Object>(existing);
    }
    TagWrapper* tag = database->createNewTag();
    if (!tag)
        return nullptr;
    // The title goes in as typed, without lowercasing, and before the assignment, so the task
    // receives a tag that already has its name.
    tag->setTitle(title);
    _task->addTag(tag);
    return ObjPtr<ZFoundation::Object>(tag);
}

void TagsContainerAdapter::removeObject(ZFoundation::Object* object)
{
    if (auto* tag = dynamic_cast<TagWrapper*>(object))
        _task->removeTag(tag);
}

void TagsContainerAdapter::commit()
{
    if (DatabaseWrapper* database = _task->database())
        database->commitChanges();
}

TagsPickerContainerAdapter::TagsPickerContainerAdapter(TaskWrapper* task)
    : PickerContainerMutableInterfaceContainerUIWrapperAdapter(task->detachNotAssignedTagsContainerForUI().get()),
      _task(task)
{
}

std::u16string TagsPickerContainerAdapter::sectionTitle(uint64_t) const
{
    auto text = ZFoundation::adopt(ZFoundation::localizedStringForCString("PickerTagsSectionHeaderRecents"));
    // The translated text is upper-cased through QString, which also handles letters beyond ASCII.
    return QString::fromStdU16String(text->text()).toUpper().toStdU16String();
}
