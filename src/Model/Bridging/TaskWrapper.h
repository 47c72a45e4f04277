#pragma once
// The user interface's handle on one task vertex. Reads and changes the
// task in memory; callers group and commit through the facade. Main thread
// only. Dates are seconds since 2001-01-01 00:00 UTC.

#include "Model/Bridging/RowWrappers.h"
#include "Platform/Core/PasteboardItem.h"

#include <cstdint>
#include <optional>

namespace ZFoundation {
class Container;
}
#include <string>

class ContainerWrapper;
class DelegateWrapper;
class ListWrapper;
class LocationWrapper;
class TagWrapper;
class Task;

class TaskWrapper : public ModelObjectWrapper, public Platform::PasteboardWriting {
    ZF_CLASS(TaskWrapper)
public:
    TaskWrapper(Task* task, DatabaseWrapper* database);

    Task* task() const;
    // The task's row, or null for a task held only in memory.
    ZDatabase::DBObject* dbObject() const override;

    std::u16string title() const;
    void setTitle(const std::u16string& title);
    // The single-line title, or "UntitledTask" when that is empty.
    std::u16string titleForUI() const;
    std::u16string notes() const;
    void setNotes(const std::u16string& notes);

    bool isComplete() const;
    // true also stamps the completion date and day; false keeps them.
    void setComplete(bool complete);
    double completionDate() const;
    bool hasDueDate() const;
    // The flag alone; the stored date stays.
    void setHasDueDate(bool hasDueDate);
    // The task's own date, else the earliest one among the flagged tasks it
    // enables (followed on); 0, the reference date, when there is neither.
    double dueDate() const;
    void setDueDate(double dueDate);
    // The task's own stored date, kept while the flag is off; none when it never had one.
    std::optional<double> ownDueDate() const;
    bool isOverdue() const;
    int32_t orderIndex() const;

    // The tasks this task enables, and the tasks it depends on: undecorated,
    // made on first request and kept. Borrowed.
    ContainerWrapper* enables();
    ContainerWrapper* dependsFrom();
    // Whether the user may draw a link between the two: distinct, not yet
    // linked either way, and in the same list.
    bool canConnectTo(TaskWrapper* other) const;

    // Borrowed from the facade's factory, or null.
    ListWrapper* list() const;
    // Needs a list; null is ignored.
    void setList(ListWrapper* list);
    DelegateWrapper* delegate() const;
    void setDelegate(DelegateWrapper* delegate);
    LocationWrapper* location() const;
    void setLocation(LocationWrapper* location);

    // A task whose row was never stored has no tags.
    bool hasAnyTags() const;
    uint64_t numberOfTags() const;
    bool hasTag(TagWrapper* tag) const;
    // After the task's last tag (weight: greatest + 1).
    void addTag(TagWrapper* tag);
    void removeTag(TagWrapper* tag);
    // Moves the tag at `from` of the task's tag order to `to`.
    void moveTag(uint64_t from, uint64_t to);
    // The task's tags in their order, undecorated; kept once made. Null
    // while the task's row was never stored (asked again after the commit).
    // Borrowed.
    ContainerWrapper* tags();

    // New containers for the pickers, owned by the returned wrapper: what
    // the task has, and what it could have, filtered by a typed prefix of
    // the title (tags, locations) or the name (delegates); each under a UI
    // decorator. The tags ones are null while the row was never stored.
    ZFoundation::ObjPtr<ContainerWrapper> detachAssignedTagsContainerForUI();
    ZFoundation::ObjPtr<ContainerWrapper> detachNotAssignedTagsContainerForUI();
    ZFoundation::ObjPtr<ContainerWrapper> detachAssignedDelegatesContainerForUI();
    ZFoundation::ObjPtr<ContainerWrapper> detachNotAssignedDelegatesContainerForUI();
    ZFoundation::ObjPtr<ContainerWrapper> detachAssignedLocationsContainerForUI();
    ZFoundation::ObjPtr<ContainerWrapper> detachNotAssignedLocationsContainerForUI();

    // The declared lengths of the task's title and notes columns (the
    // editors stop typing there); 0 before a database was opened.
    static int32_t maxLengthTitle();
    static int32_t maxLengthNotes();

    // Pasteboard forms (TaskWrapperPasteboard.cpp): the private task type,
    // then plain text, then RTF.
    std::vector<std::string> writableTypes() const override;
    std::optional<std::string> pasteboardPropertyListForType(std::string_view type) const override;
    // A check mark ("\u2611\uFE0E" complete, "\u2610" not), a space and the
    // title for the interface; a line feed and the notes when there are notes.
    std::u16string plainText() const;
    // The mark, a tab and the title in semibold; when there are notes, a
    // line feed, then a tab and the notes in light type. An RTF document.
    std::string richText() const;

private:
    ContainerWrapper* kept(ZFoundation::ObjPtr<ContainerWrapper>& slot, ZFoundation::Container* container);
    // `container` under an optional prefix filter on `filterKey`, then a UI
    // decorator, wrapped.
    ZFoundation::ObjPtr<ContainerWrapper> pickerStack(ZFoundation::Container* container, const char* filterKey);

    ZFoundation::ObjPtr<ContainerWrapper> _enables;
    ZFoundation::ObjPtr<ContainerWrapper> _dependentBy;
    ZFoundation::ObjPtr<ContainerWrapper> _tags;
};
