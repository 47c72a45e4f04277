/*
 * Lists the tags, delegates or locations that a query picks for one stored task, and works out
 * what a commit changed in such a list. Each initWithTask goes through storedRow and initForTask,
 * which write the task's row id into the query text, and then observes the further entity whose
 * rows decide membership. Two reload overrides read the commit's inserted, deleted and updated
 * rows through TaskChanges and turn them into change flags. NotAssignedTagsContainer and
 * AssignedLocationsContainer keep the reload they inherit.
 */
#include "Model/TaskEntityContainers.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/TagLink.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"

using ZDatabase::DBObject;
using ZFoundation::adopt;

ZF_DEFINE_CLASS(AssignedTagsContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(NotAssignedTagsContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(TaskRelatedChoiceContainer, ZDatabase::DBObjectsContainer)
ZF_DEFINE_CLASS(AssignedDelegatesContainer, TaskRelatedChoiceContainer)
ZF_DEFINE_CLASS(NotAssignedDelegatesContainer, TaskRelatedChoiceContainer)
ZF_DEFINE_CLASS(NotAssignedLocationsContainer, TaskRelatedChoiceContainer)
ZF_DEFINE_CLASS(AssignedLocationsContainer, ZDatabase::DBObjectsContainer)

namespace {

// Gives null unless the row has a database and a positive row id, so one null check in the init
// methods turns away both a null task and one that is not stored.
ZDatabase::VertexDBData* storedRow(Task* task)
{
    ZDatabase::VertexDBData* row = task ? task->row() : nullptr;
    return row && row->database() && row->rowid() > 0 ? row : nullptr;
}

// The query format filled with the entity's table, the task's row id and
// the order.
bool initForTask(ZDatabase::DBObjectsContainer* container, ZDatabase::Entity* entity, DBObject* taskRow,
                 const char* format, const char* order)
{
    if (!entity || !taskRow)
        return false;
    // The arguments must stand in the format's order: %@ takes the table, %lld the row id, %s the
    // sort terms. The cast matters because a variadic call does not convert the id to the width
    // that %lld reads.
    auto query = adopt(new ZFoundation::String(format, entity->tableName(),
                                               static_cast<long long>(taskRow->rowid()), order));
    return container->initWithQuery(query.get(), entity, taskRow->database(), nullptr);
}

} // namespace

AssignedTagsContainer* AssignedTagsContainer::initWithTask(Task* task)
{
    DBObject* row = storedRow(task);
    if (!row || !DataManager::tagLinkEntity())
        return nullptr;
    _task = task;
    _taskID = row->rowid();
    // Inserted and deleted links are matched to the task through the caches.
    row->database()->loadAllObjectsOfEntity(DataManager::tagLinkEntity());
    if (!initForTask(this, DataManager::tagEntity(), row,
                     "SELECT t.rowid AS rowid, t.* FROM tag_links AS l JOIN %@ AS t ON t.id=l.tag_id "
                     "WHERE l.task_id=%lld ORDER BY %s",
                     "l.orderWeight, t.id"))
        return nullptr;
    // The query's own entity is the tags, but membership and order lie in the links, so link
    // commits have to be observed as well.
    addObservedEntity(DataManager::tagLinkEntity());
    return this;
}

// Runs no query itself, only sets the flags: count from links that came or went, order from a
// changed link weight, content from changed tags.
void AssignedTagsContainer::reload()
{
    clearChangeFlags();
    ZDatabase::Entity* links = DataManager::tagLinkEntity();
    bool count = false;
    for (const auto& row : TaskChanges::inserted(database(), links)) {
        auto* link = dynamic_cast<TagLink*>(row.get());
        // The break preserves the hit: count is assigned on every pass, so without it a later link
        // of another task would set it back to false.
        if ((count = link && link->task() == _task))
            break;
    }
    // A deleted link is matched by its task key against _taskID, not by asking the link for its
    // task as above.
    if (!count)
        for (const auto& row : TaskChanges::deleted(database(), links))
            if ((count = TaskChanges::foreignKey(row.get(), "task") == _taskID))
                break;
    // A moved link reorders the tags.
    bool order = false;
    for (const auto& row : TaskChanges::updated(database(), links))
        if ((order = TaskChanges::foreignKey(row.get(), "task") == _taskID &&
                     TaskChanges::changedKey(row.get(), TaskModelKeys::orderWeight())))
            break;
    bool content = false;
    // Only an updated tag found among these rows is a content change; renaming a tag that this
    // task does not carry sets no flag.
    auto previous = TaskChanges::previousRows(this);
    for (const auto& row : TaskChanges::updated(database(), entity()))
        if ((content = previous->containsObject(row.get())))
            break;
    setObjectCountChanged(count);
    setObjectOrderChanged(order);
    setObjectContentChanged(content);
}

// The container is kept only once its init succeeds. A call on a task that is not stored returns
// null and leaves the field empty, so a call after the task is stored tries again.
AssignedTagsContainer* Task::assignedTagsContainer()
{
    if (!_assignedTags) {
        auto container = adopt(new AssignedTagsContainer());
        if (container->initWithTask(this))
            _assignedTags = container;
    }
    return static_cast<AssignedTagsContainer*>(_assignedTags.get());
}

NotAssignedTagsContainer* NotAssignedTagsContainer::initWithTask(Task* task)
{
    DBObject* row = storedRow(task);
    _task = task;
    // Links without a tag are left out: one NULL would empty a NOT IN.
    if (!initForTask(this, DataManager::tagEntity(), row,
                     "SELECT rowid AS rowid, * FROM %@ WHERE id NOT IN (SELECT tag_id FROM tag_links "
                     "WHERE task_id=%lld AND tag_id NOT NULL) ORDER BY %s",
                     "orderWeight, title, id"))
        return nullptr;
    addObservedEntity(DataManager::tagLinkEntity());
    return this;
}

void NotAssignedTagsContainer::free()
{
    _task.reset();
    DBObjectsContainer::free();
}

// Sets the task, relationship name and side that reload() depends on before the query is set up.
// On false the caller returns null instead of the container.
bool TaskRelatedChoiceContainer::initChoice(Task* task, ZDatabase::Entity* entity, const char* relationship,
                                            bool assigned, const char* queryFormat, const char* order)
{
    DBObject* row = storedRow(task);
    _task = task;
    _relationship = adopt(ZFoundation::String::fromUTF8(relationship));
    _assigned = assigned;
    if (!initForTask(this, entity, row, queryFormat, order))
        return false;
    // Choosing another delegate or location changes the task's row, not a row of the listed
    // entity, so tasks must be observed too.
    addObservedEntity(DataManager::taskEntity());
    return true;
}

void TaskRelatedChoiceContainer::free()
{
    _task.reset();
    DBObjectsContainer::free();
}

// Looks the relationship up by name on each call, so it follows the task's present choice. A
// missing task, row, entity or relationship gives null.
DBObject* TaskRelatedChoiceContainer::taskChoice() const
{
    DBObject* row = _task ? _task->row() : nullptr;
    const ZDatabase::Relationship* relationship =
        row && row->entity() ? row->entity()->relationshipNamed(_relationship.get()) : nullptr;
    return relationship ? row->relatedObject(relationship) : nullptr;
}

void TaskRelatedChoiceContainer::reload()
{
    clearChangeFlags();
    DBObject* choice = taskChoice();
    bool count = false;
    // The double comparison serves both sides. With _assigned true only the chosen row counts;
    // with false every row but the chosen one does: for another row, (false) == false is true.
    // Without a choice, an insertion never concerns the assigned list but always the other.
    for (const auto& row : TaskChanges::inserted(database(), entity()))
        if ((count = (row.get() == choice) == _assigned))
            break;
    auto previous = TaskChanges::previousRows(this);
    if (!count)
        for (const auto& row : TaskChanges::deleted(database(), entity()))
            if ((count = previous->containsObject(row.get())))
                break;
    // Only this task's own row counts, and only when the named relationship changed; a new title
    // on the task leaves the list alone.
    if (!count && _task && _task->row())
        for (const auto& row : TaskChanges::updated(database(), DataManager::taskEntity()))
            if ((count = row.get() == _task->row() && TaskChanges::changedRelationship(row.get(), _relationship.get())))
                break;
    bool content = false;
    // The same test as for insertions: an update to the chosen row concerns the assigned list, an
    // update to another row the unassigned one.
    for (const auto& row : TaskChanges::updated(database(), entity()))
        if ((content = (row.get() == choice) == _assigned))
            break;
    setObjectCountChanged(count);
    setObjectContentChanged(content);
}

// A task without a delegate has NULL in delegate_id, which IN never matches, so the list is empty.
AssignedDelegatesContainer* AssignedDelegatesContainer::initWithTask(Task* task)
{
    return initChoice(task, DataManager::delegateEntity(), "delegate", true,
                      "SELECT rowid AS rowid, * FROM %@ WHERE id IN (SELECT delegate_id FROM tasks WHERE id=%lld) "
                      "ORDER BY %s",
                      "name, id")
               ? this
               : nullptr;
}

// EXCEPT copes with a NULL delegate_id where NOT IN would give nothing. With delegates 1, 2 and 3,
// a task that has 2 yields 1 and 3, and a task that has none yields all three.
NotAssignedDelegatesContainer* NotAssignedDelegatesContainer::initWithTask(Task* task)
{
    return initChoice(task, DataManager::delegateEntity(), "delegate", false,
                      "SELECT rowid AS rowid, * FROM %@ WHERE id IN (SELECT id FROM delegates EXCEPT SELECT "
                      "delegate_id FROM tasks WHERE id=%lld) ORDER BY %s",
                      "name, id")
               ? this
               : nullptr;
}

NotAssignedLocationsContainer* NotAssignedLocationsContainer::initWithTask(Task* task)
{
    return initChoice(task, DataManager::locationEntity(), "location", false,
                      "SELECT rowid AS rowid, * FROM %@ WHERE id IN (SELECT id FROM locations EXCEPT SELECT "
                      "location_id FROM tasks WHERE id=%lld) ORDER BY %s",
                      "title, id")
               ? this
               : nullptr;
}

// The row id is fixed in the query text, so no task pointer is needed later. The tasks are
// observed because a new location is recorded on the task's row.
AssignedLocationsContainer* AssignedLocationsContainer::initWithTask(Task* task)
{
    if (!initForTask(this, DataManager::locationEntity(), storedRow(task),
                     "SELECT rowid AS rowid, * FROM %@ WHERE id IN (SELECT location_id FROM tasks WHERE id=%lld) "
                     "ORDER BY %s",
                     "title, id"))
        return nullptr;
    addObservedEntity(DataManager::taskEntity());
    return this;
}
