#pragma once
// A task: a vertex of the task pool whose values live in one row of the
// tasks table. Typed access to that row, the due date a task inherits from
// the tasks it enables, the overdue test, completion stamps, its list,
// delegate and location, and its tags through tag links.
//
// Text getters answer the empty String for an absent value; objects are
// borrowed. A task without a row answers null for its related objects and
// has no tags; so does a task whose row was never committed.

#include "Database/DBObject.h"
#include "Graph/Vertex.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace ZFoundation {
class Set;
class String;
} // namespace ZFoundation

class AssignedTagsContainer;
class Delegate;
class Location;
class Tag;
class TagLink;
class TaskDBData;
class TaskDependentTasksContainer;
class TaskEnablingTasksContainer;
class TaskList;

class Task : public ZDatabase::Vertex {
    ZF_CLASS(Task)
public:
    Task() = default;

    const char* entityName() const override { return "task"; }
    // The vertex's values, then "title" (empty when absent), "complete" as a
    // bool and, when the row has one, "dueDate".
    ZFoundation::Dictionary* allValues() const override;
    // The row, or null.
    TaskDBData* taskRow() const;
    // The task bound to a row (a vertex row whose vertex is a task), or null.
    static Task* ofRow(ZFoundation::Object* row);

    ZFoundation::String* title() const;
    // Writes only a value that differs from the stored one.
    void setTitle(ZFoundation::String* title);
    // The title, or the localized "UntitledTask" when it is empty. New String.
    ZFoundation::String* displayTitle() const;
    ZFoundation::String* notes() const;
    void setNotes(ZFoundation::String* notes);

    bool isComplete() const;
    // Completing stamps completionDate and completionDay with now;
    // un-completing keeps the earlier stamps.
    void setComplete(bool complete);
    double completionDate() const;
    double creationDate() const;

    bool hasDueDate() const;
    // The flag alone; the stored date keeps its value.
    void setHasDueDate(bool hasDueDate);
    // The task's own dueDate when it has one; else the earliest due date
    // derived among the tasks it enables that have hasDueDate set, skipping
    // those that derive none. Not found (false, 0) when there is none. Links
    // forming a cycle end the walk.
    std::pair<bool, double> dueDate() const;
    // The row's own dueDate value, if it has one.
    std::optional<double> ownDueDate() const;
    // Stores dueDate and its local day number; the flag is not touched.
    void setDueDate(double dueDate);
    // Incomplete, hasDueDate set, a due date found, and now strictly after it.
    bool isOverdue() const;
    int32_t orderIndex() const;

    TaskList* list() const;
    void setList(TaskList* list);
    Delegate* delegate() const;
    // Null clears.
    void setDelegate(Delegate* delegate);
    Location* location() const;
    void setLocation(Location* location);

    // Tags through tag links, ordered by the links' orderWeight. All of them
    // treat a task whose row was never committed as having no tags.
    bool hasAnyTags() const;
    uint64_t numberOfTags() const;
    bool hasTag(Tag* tag) const;
    // A new tag link after the task's last one (weight: largest + 1). Only
    // for a tag the task does not carry (hasTag).
    void addTag(Tag* tag);
    // The tags the task carries now, in the order it shows them: its stored
    // links not pending deletion and the links made since the last commit.
    std::vector<Tag*> currentTags();
    // Marks the tag's link for deletion; nothing when there is none.
    void removeTag(Tag* tag);
    // Gives the tag at index `from` of the task's tag order a weight that
    // puts it at index `to` after the commit. Nothing unless both indexes
    // are within the task's tags and differ.
    void moveTag(uint64_t from, uint64_t to);
    // Made on first request, kept by the task; defined with the task
    // container classes.
    TaskDependentTasksContainer* dependentTasksContainer();
    TaskEnablingTasksContainer* enablingTasksContainer();
    // Null while the row is new.
    AssignedTagsContainer* assignedTagsContainer();

    // Whether `a` sorts before `b` by completion: a incomplete, b complete.
    static bool isBeforeInCompletionOrder(const Task* a, const Task* b);

protected:
    void free() override;

private:
    // The row when it has been committed, else null.
    TaskDBData* storedRow() const;
    // The first of the task's links to the tag, or null.
    TagLink* tagLink(Tag* tag) const;
    // The links behind currentTags with their weights, lightest first.
    std::vector<std::pair<double, ZDatabase::DBObject*>> currentTagLinks();

    ZFoundation::ObjPtr<ZFoundation::Object> _dependentTasks;
    ZFoundation::ObjPtr<ZFoundation::Object> _enablingTasks;
    ZFoundation::ObjPtr<ZFoundation::Object> _assignedTags;
    // The tag links this task made that may not be stored yet: several tags
    // added before a commit still follow each other.
    std::vector<ZFoundation::ObjPtr<ZDatabase::DBObject>> _addedTagLinks;
};
