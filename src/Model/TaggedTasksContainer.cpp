/*
 * Loads the tasks of one tag by joining the link table to tasks and lists, then works out after
 * each commit what changed for them. reload() lets the base class handle the commit first and adds
 * up to three flags: count when a link of this tag came or went, content when one of its tasks was
 * edited, order when a sort key moved. If the tag itself was deleted, the container is emptied
 * instead.
 */
#include "Model/TaggedTasksContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/Tag.h"
#include "Model/TagLink.h"
#include "Model/TaskChanges.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskSortDescriptors.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(TaggedTasksContainer, TasksContainerSectionedByList)

TaggedTasksContainer* TaggedTasksContainer::initWithTag(Tag* tag)
{
    ZDatabase::Database* database = tag ? tag->database() : nullptr;
    if (!database || tag->rowid() <= 0 || !DataManager::taskEntity())
        return nullptr;
    _tag = tag;
    _tagRowid = tag->rowid();
    // Inserted and deleted links are matched to the tag through the caches.
    database->loadAllObjectsOfEntity(DataManager::tagLinkEntity());
    // The query starts from the links, so a link whose task is gone yields a row of NULLs, which
    // "t.id NOT NULL" drops. Tasks without a list stay, with a NULL weight.
    auto query = adopt(new ZFoundation::String(
        "SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %@ AS l LEFT OUTER JOIN %@ AS t "
        "ON l.task_id=t.id LEFT OUTER JOIN %@ AS lst ON t.list_id=lst.id WHERE l.tag_id=%lld AND t.id NOT NULL "
        "ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
        DataManager::tagLinkEntity()->tableName(), DataManager::taskEntity()->tableName(),
        DataManager::listEntity()->tableName(), static_cast<long long>(tag->rowid())));
    if (!initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr))
        return nullptr;
    // Links decide which tasks belong, and the tag's own entity is watched so that reload() learns
    // of its deletion.
    addObservedEntity(DataManager::tagLinkEntity());
    addObservedEntity(DataManager::tagEntity());
    return this;
}

void TaggedTasksContainer::free()
{
    _tag.reset();
    TasksContainerSectionedByList::free();
}

// Must list the same keys in the same order as the ORDER BY in initWithTag(); queryOrder() returns
// these descriptors too.
ZFoundation::SortDescriptors TaggedTasksContainer::sortDescriptors()
{
    ZFoundation::SortDescriptors descriptors;
    descriptors.append(TaskListOrderWeightSortDescriptor::shared());
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("orderIndex"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("creationDate"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("id"));
    return descriptors;
}

void TaggedTasksContainer::reload()
{
    // Flags left from the previous commit are cleared before the base reload, so that those it
    // sets are kept.
    clearChangeFlags();
    TasksContainerSectionedByList::reload();
    if (_tagRowid && commitDeleted(DataManager::tagEntity(), _tag.get())) {
        // Zero marks the tag as deleted, so later reloads do not test for it again.
        _tagRowid = 0;
        showNoTasks();
        return;
    }
    ZDatabase::Database* db = database();
    int64_t tagID = _tagRowid;
    bool count = false;
    // The assignment inside the condition is intended: `count` keeps the result of the last link
    // looked at, and the loop stops at the first match.
    for (const auto& row : TaskChanges::inserted(db, DataManager::tagLinkEntity())) {
        auto* link = dynamic_cast<TagLink*>(row.get());
        if ((count = link && link->tag() == _tag.get()))
            break;
    }
    // A deleted link is matched by its stored key and not through tag(): with _tagRowid 7, a
    // deleted link whose "tag" key is 7 sets the flag.
    if (!count)
        for (const auto& row : TaskChanges::deleted(db, DataManager::tagLinkEntity()))
            if ((count = TaskChanges::foreignKey(row.get(), "tag") == tagID))
                break;
    if (count)
        setObjectCountChanged(true);

    bool content = false, order = false;
    auto previous = TaskChanges::previousRows(this);
    for (const auto& row : TaskChanges::updated(db, DataManager::taskEntity())) {
        // Edits to tasks that the container did not show before the commit do not concern it.
        if (!previous->containsObject(row.get()))
            continue;
        // Both are sort keys: the list gives the first one through its weight, orderIndex is the
        // second.
        if (TaskChanges::changedRelationship(row.get(), TaskModelKeys::list()) ||
            TaskChanges::changedKey(row.get(), TaskModelKeys::orderIndex()))
            order = true;
        if (TaskChanges::hasChangedKeys(row.get()))
            content = true;
        if (content && order)
            break;
    }
    // The weight of any updated list counts, even if none of this tag's tasks is in that list; an
    // extra order change is the price of not checking.
    if (!order)
        for (const auto& row : TaskChanges::updated(db, DataManager::listEntity()))
            if ((order = TaskChanges::changedKey(row.get(), TaskModelKeys::orderWeight())))
                break;
    if (content)
        setObjectContentChanged(true);
    if (order)
        setObjectOrderChanged(true);
}
