/*
 * Keeps one list's tasks in the same order in two ways: a query sorts them in SQL, and sort
 * descriptors sort them in memory with group weights from a cached table. A reload marks that
 * table stale, and the next request for a weight reads it again. The reload also goes through the
 * commit's inserted, deleted and updated rows, comparing them with the earlier rows where
 * membership matters, to set the count, content and order flags.
 */
#include "Model/ListContentsContainer.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TasksContainerSectionedByList.h"

using ZFoundation::adopt;
using ZFoundation::Object;

ZF_DEFINE_CLASS(ListContentsContainer, ZDatabase::DBObjectsContainer)

namespace {

// Must give the same weights as the expression in initWithList. Tasks of group 3 created at 500
// and 200 give that group weight 200, while group -1 gets 9999999999 whatever its dates.
const char* const kGroupWeights =
    "SELECT groupIndex, CASE WHEN -1 = groupIndex THEN 9999999999 ELSE MIN(creationDate) END AS orderWeight "
    "FROM %@ GROUP BY groupIndex ORDER BY orderWeight";

} // namespace

Object* TaskGroupOrderWeightSortDescriptor::valueForObject(Object* object) const
{
    auto* row = dynamic_cast<ZDatabase::DBObject*>(object);
    auto* group = row ? dynamic_cast<ZFoundation::Value*>(row->objectForKey(TaskModelKeys::groupIndex())) : nullptr;
    // A row without a groupIndex value is looked up as group 0. A null weight means the source
    // does not know the group.
    return _source ? _source->orderWeightForGroup(group ? static_cast<int32_t>(group->longLongValue()) : 0)
                   : nullptr;
}

ListContentsContainer::ListContentsContainer() = default;

ListContentsContainer::~ListContentsContainer() = default;

ListContentsContainer* ListContentsContainer::initWithList(TaskList* list)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    if (!list || !list->database() || list->rowid() <= 0 || !tasks)
        return nullptr;
    // The list is borrowed, and its hash is copied here so that hash() need not reach the list
    // later.
    _list = list;
    _hash = list->hash();
    // Made before initWithQuery so that sortDescriptors has it as soon as the base class asks.
    _groupSort = std::make_unique<TaskGroupOrderWeightSortDescriptor>(this);
    // The weights are taken over the whole table and only the outer SELECT is limited to the list.
    // If group 3 has a task from 100 in another list and one from 200 here, it weighs 100 here
    // too.
    auto query = adopt(new ZFoundation::String(
        "WITH ordered_groups(groupIndex, orderWeight) AS (SELECT groupIndex, CASE WHEN -1 = groupIndex THEN "
        "9999999999 ELSE MIN(creationDate) END AS orderWeight FROM %@ GROUP BY groupIndex ORDER BY orderWeight) "
        "SELECT t.rowid AS rowid, t.*, (SELECT orderWeight FROM ordered_groups WHERE groupIndex=t.groupIndex) "
        "sorting_index FROM %@ AS t WHERE t.list_id=%lld ORDER BY sorting_index, t.orderIndex, t.creationDate, t.id",
        tasks->tableName(), tasks->tableName(), static_cast<long long>(list->rowid())));
    if (!initWithQuery(query.get(), tasks, list->database(), nullptr))
        return nullptr;
    _weightsStale = true;
    return this;
}

void ListContentsContainer::free()
{
    // The descriptor points back at this container as its source, so it goes before the
    // container's own state.
    _groupSort.reset();
    {
        std::lock_guard lock(_weightsMutex);
        _groupWeights.clear();
    }
    DBObjectsContainer::free();
}

bool ListContentsContainer::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* contents = dynamic_cast<const ListContentsContainer*>(other);
    if (!contents)
        return false;
    // A container that has no list yet matches any other list-contents container.
    if (!_list || !contents->_list)
        return true;
    return _list->isEqual(contents->_list);
}

ZFoundation::SortDescriptors ListContentsContainer::sortDescriptors()
{
    // These must follow the ORDER BY of initWithList key for key; otherwise rows placed in memory
    // would land elsewhere than the query puts them.
    ZFoundation::SortDescriptors descriptors;
    descriptors.append(_groupSort.get());
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("orderIndex"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("creationDate"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("id"));
    return descriptors;
}

bool ListContentsContainer::belongsHere(Object* row) const
{
    Task* task = Task::ofRow(row);
    // Compares list pointers, not row ids. A row without a task never belongs here.
    return task && task->list() == _list;
}

bool ListContentsContainer::isRecordOutOfScope(const ZFoundation::ContainerRecord& record)
{
    if (DBObjectsContainer::isRecordOutOfScope(record))
        return true;
    // Only task rows are judged by their list; for other rows the base class's answer stands.
    return Task::ofRow(record.object.get()) && !belongsHere(record.object.get());
}

int ListContentsContainer::concernsObject(Object* object)
{
    if (Task::ofRow(object) && !belongsHere(object))
        return 2;
    return DBObjectsContainer::concernsObject(object);
}

ZFoundation::Value* ListContentsContainer::orderWeightForGroup(int32_t group)
{
    // Refreshes before taking the lock, because refreshGroupWeights locks the same non-recursive
    // mutex and would deadlock. The returned value is borrowed from the table, which drops it at
    // the next refresh.
    if (_weightsStale)
        refreshGroupWeights();
    std::lock_guard lock(_weightsMutex);
    auto found = _groupWeights.find(group);
    return found == _groupWeights.end() ? nullptr : found->second.get();
}

void ListContentsContainer::refreshGroupWeights()
{
    // Cleared before the query runs, so a failed read is not repeated for each row being sorted.
    _weightsStale = false;
    {
        std::lock_guard lock(_weightsMutex);
        _groupWeights.clear();
    }
    if (!database() || !entity())
        return;
    auto sql = adopt(new ZFoundation::String(kGroupWeights, entity()->tableName()));
    auto result = adopt(database()->prepare(sql.get()));
    if (!result)
        return; // the weights read as null until the next commit
    while (result->step()) {
        auto weight = adopt(new ZFoundation::Value(result->doubleColumn(1)));
        // Locked for each row, so the mutex is not held while the database steps.
        std::lock_guard lock(_weightsMutex);
        _groupWeights[static_cast<int32_t>(result->longLongColumn(0))] = weight;
    }
}

void ListContentsContainer::reload()
{
    clearChangeFlags();
    DBObjectsContainer::reload();
    _weightsStale = true;
    auto previous = TaskChanges::previousRows(this);
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    bool count = false, content = false, order = false;
    // The assignment inside the condition is intended: count keeps the last answer, and the loop
    // ends at the first true one.
    for (const auto& row : TaskChanges::inserted(database(), tasks))
        if ((count = belongsHere(row.get())))
            break;
    // Deleted rows are looked up among the previous rows, so the answer does not depend on the
    // list their task still names.
    if (!count)
        for (const auto& row : TaskChanges::deleted(database(), tasks))
            if ((count = previous->containsObject(row.get())))
                break;
    for (const auto& row : TaskChanges::updated(database(), tasks)) {
        bool here = belongsHere(row.get());
        // orderIndex is tested first, so a row that has it among its changed keys marks the order,
        // not the content.
        if (here && TaskChanges::changedKey(row.get(), TaskModelKeys::orderIndex()))
            order = true;
        else if (here && TaskChanges::hasChangedKeys(row.get()))
            content = true;
        // Only a crossing of this list's border changes the count. A task that was here and is now
        // elsewhere counts, as does the reverse; a move between two other lists does not.
        if (TaskChanges::changedRelationship(row.get(), TaskModelKeys::list())) {
            bool was = previous->containsObject(row.get());
            if ((was && !here) || (!was && here))
                count = true;
        } else if (TaskChanges::hasChangedRelationships(row.get())) {
            content = true;
        }
        if (count && content && order)
            break;
    }
    setObjectCountChanged(count);
    setObjectContentChanged(content);
    setObjectOrderChanged(order);
}

ListContentsContainer* TaskList::contentsContainer()
{
    if (!_contents) {
        auto contents = adopt(new ListContentsContainer());
        // Stored only when initialisation succeeds, so a list that is not stored yet gets null now
        // and a new attempt at the next request.
        if (contents->initWithList(this))
            _contents = contents;
    }
    return static_cast<ListContentsContainer*>(_contents.get());
}
