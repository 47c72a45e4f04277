// The tasks on cycles. The set is recomputed (strongly connected components
// of the whole pool) only after a commit whose links may have made or broken
// a cycle: a new link whose target reaches its source, a deleted link with
// both ends in one component, a deleted task on a cycle, or link rows it
// cannot name; every other commit is answered from the commit's change sets. A change that only renumbers "orderIndex" or
// "groupIndex" is never a change here.

#include "Model/CircleTasksContainer.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"
#include "Model/TaskSortDescriptors.h"

using ZDatabase::DBObject;
using ZDatabase::Entity;
using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::ContainerRecord;
using ZFoundation::Object;
using ZFoundation::ObjPtr;
using ZFoundation::Set;

ZF_DEFINE_CLASS(CircleTasksContainer, ZFoundation::Container)

namespace {

bool contains(const ZDatabase::Database::ObjectTable* table, DBObject* row)
{
    return table && table->containsObject(row);
}

// Gives null when the database or its model is missing, so callers need only one check.
Entity* entityNamed(ZDatabase::Database* database, const char* name)
{
    return database && database->model() ? database->model()->entityNamedCString(name) : nullptr;
}

// The array holds tasks but the sort keys are read from their rows. The elements are cast
// unchecked, so only Task objects may be in an array sorted with this.
int compareTaskRows(Object* const* a, Object* const* b, void* descriptors)
{
    return ZFoundation::SortDescriptor::compareObjects(static_cast<Task*>(*a)->row(), static_cast<Task*>(*b)->row(),
                                                       *static_cast<ZFoundation::SortDescriptors*>(descriptors));
}

} // namespace

CircleTasksContainer::~CircleTasksContainer() = default;

// A null pool leaves the container empty and without observers. With a pool, the first load is
// done before any notification can arrive.
CircleTasksContainer* CircleTasksContainer::initWithTaskPool(TaskPool* pool)
{
    _pool = pool;
    reload();
    if (ZDatabase::Database* database = pool ? pool->database() : nullptr) {
        database->didCommitNotification()->addObserver<&CircleTasksContainer::databaseDidCommit>(this);
        database->willResetNotification()->addObserver<&CircleTasksContainer::databaseWillReset>(this);
        database->didResetNotification()->addObserver<&CircleTasksContainer::databaseDidReset>(this);
    }
    return this;
}

void CircleTasksContainer::free()
{
    // The database is reached through _pool, so the observers have to be removed before the pool
    // is released below.
    if (ZDatabase::Database* database = _pool ? _pool->database() : nullptr) {
        database->didCommitNotification()->removeObserver(this);
        database->willResetNotification()->removeObserver(this);
        database->didResetNotification()->removeObserver(this);
    }
    _objectsChanged.reset();
    _tasksByIdentifier.removeAllObjects();
    _componentOf.clear();
    _tasks.reset();
    _pool.reset();
    Container::free();
}

Task* CircleTasksContainer::taskAtIndex(uint64_t index) const
{
    return _tasks && index < _tasks->count() ? static_cast<Task*>(_tasks->objectAtIndex(index)) : nullptr;
}

Object* CircleTasksContainer::objectAtIndex(uint64_t index)
{
    Task* task = taskAtIndex(index);
    // Callers get the row, not the task; listOfRecord() goes back from the row through
    // Task::ofRow().
    return task ? task->row() : nullptr;
}

ContainerRecord CircleTasksContainer::recordAtIndex(uint64_t index)
{
    return ContainerRecord{ObjPtr<Object>(objectAtIndex(index)), nullptr};
}

ZFoundation::SortDescriptors CircleTasksContainer::sortDescriptors()
{
    // A later descriptor only settles ties left by the earlier ones: two tasks of equal list
    // weight and creation date are ordered by id.
    ZFoundation::SortDescriptors descriptors;
    descriptors.append(TaskListOrderWeightSortDescriptor::shared());
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("creationDate"));
    descriptors.append(ZFoundation::KVCSortDescriptor::shared("id"));
    return descriptors;
}

bool CircleTasksContainer::isRecordOutOfScope(const ContainerRecord& record)
{
    auto* row = dynamic_cast<DBObject*>(record.object.get());
    // A record that holds no database row counts as in scope.
    return row && (row->state() == DBObject::DeletionPending || row->state() == DBObject::Deleted);
}

TaskList* CircleTasksContainer::listOfRecord(const ContainerRecord& record)
{
    Task* task = Task::ofRow(record.object.get());
    return task ? task->list() : nullptr;
}

bool CircleTasksContainer::isSameSection(const ContainerRecord& first, const ContainerRecord& other)
{
    // Two tasks without a list fall into the same section, as null equals null.
    return listOfRecord(first) == listOfRecord(other);
}

ZFoundation::String* CircleTasksContainer::sectionTitleForRecords(const ZFoundation::ContainerRecordVector& records)
{
    // The first record speaks for the whole section, since isSameSection() puts only tasks of one
    // list together.
    TaskList* list = records.count() ? listOfRecord(records.at(0)) : nullptr;
    return list ? list->displayTitle() : ZFoundation::String::emptyString();
}

Object* CircleTasksContainer::sectionKeyForRecords(const ZFoundation::ContainerRecordVector& records)
{
    TaskList* list = records.count() ? listOfRecord(records.at(0)) : nullptr;
    // The key is the list's rowid, so retitling a list does not change it; 0 stands for no list.
    return new ZFoundation::Value(static_cast<int64_t>(list ? list->rowid() : 0));
}

ZFoundation::Notification* CircleTasksContainer::objectsChangedNotification()
{
    // Made on first request, so databaseDidCommit() can tell from a null pointer that nobody has
    // asked for it.
    if (!_objectsChanged)
        _objectsChanged = std::make_unique<ZFoundation::Notification>();
    return _objectsChanged.get();
}

// Rebuilds _tasks, _tasksByIdentifier and _componentOf together, so that they describe the same
// set of cycles. It does nothing while _loaded is true; to force a recomputation, clear that flag
// first, as databaseDidCommit() and databaseWillReset() do.
bool CircleTasksContainer::reload()
{
    if (_loaded)
        return false;
    _tasksByIdentifier.removeAllObjects();
    _componentOf.clear();
    auto tasks = adopt(new Array());
    if (_pool) {
        auto components = adopt(ZDatabase::stronglyConnectedComponents(_pool.get()));
        // Tasks of one component share a number: cycles {A, B} and {C, D} could give A and B 0, C
        // and D 1. linksMayChangeCycles() compares these numbers, which hold only until the next
        // reload.
        uint32_t number = 0;
        for (Object* component : *components) {
            for (Object* member : *static_cast<Set*>(component)) {
                auto* task = dynamic_cast<Task*>(member);
                if (!task)
                    continue;
                tasks->addObject(task);
                _tasksByIdentifier.setValueForKey(task->identifier(), task);
                _componentOf.emplace(task, number);
            }
            ++number;
        }
    }
    sortTasks(tasks.get());
    uint64_t oldCount = _tasks ? _tasks->count() : 0;
    // Only the counts are compared. If one task replaces another, 3 before and 3 after, this stays
    // false and the return value reports the change.
    _countChanged = oldCount != tasks->count();
    // The members are not compared: the result is false only when the container was loaded empty
    // and is empty again. A first load returns true even if it finds nothing.
    bool changed = !(_tasks && _tasks->count() == 0 && tasks->count() == 0);
    _tasks = tasks;
    updateSections();
    _loaded = true;
    return changed;
}

void CircleTasksContainer::sortTasks(Array* tasks)
{
    ZFoundation::SortDescriptors descriptors = sortDescriptors();
    tasks->sortUsingFunction(&compareTaskRows, &descriptors);
}

void CircleTasksContainer::databaseDidCommit(ZFoundation::Notification*, void*)
{
    _countChanged = _contentsChanged = _orderChanged = _sectionsChanged = false;
    // The members are noted before reload() can replace _tasks, so that noteTaskChanges() can tell
    // which tasks were here before the commit.
    auto before = adopt(new Set());
    if (_tasks)
        for (Object* task : *_tasks)
            before->addObject(task);
    ZDatabase::Database* database = _pool ? _pool->database() : nullptr;
    Entity* links = entityNamed(database, "edge");
    bool changed = false;
    if (links) {
        auto nonEmpty = [](const ZDatabase::Database::ObjectTable* table) { return table && !table->isEmpty(); };
        if (nonEmpty(database->insertedObjects(links)) || nonEmpty(database->deletedObjects(links)) ||
            database->hasUntrackedChanges(links)) {
            // An unloaded state has no component numbers to judge the links by, so it goes
            // straight to the recomputation. Clearing _loaded is what lets reload() do its work.
            if (!_loaded || linksMayChangeCycles(database, links)) {
                _loaded = false;
                changed = reload();
            } else {
                changed = resortCycles();
            }
        }
    }
    // This must follow the link handling above, because it reads the _countChanged that reload()
    // or resortCycles() has set.
    noteTaskChanges(before.get(), changed);
    // A task moved to another list takes its place there now, not at the
    // next recomputation; a retitled list's section takes its new title.
    if ((_orderChanged || _sectionsChanged) && _tasks) {
        // Sorting comes before updateSections(), so that the sections are worked out from the
        // final order.
        if (_orderChanged)
            sortTasks(_tasks.get());
        if (updateSections())
            _sectionsChanged = true;
    }
    // A commit that changes nothing here still posts the objects-changed notification, provided
    // someone has requested it.
    if (changed || _countChanged || _contentsChanged || _orderChanged || _sectionsChanged)
        postChangeNotification();
    else if (_objectsChanged)
        _objectsChanged->post();
}

// Leans towards true: a needless true costs one recomputation, while a wrong false would leave
// outdated cycles in place. Rows that cannot be traced to their tasks therefore count as a
// possible change.
bool CircleTasksContainer::linksMayChangeCycles(ZDatabase::Database* database, Entity* links) const
{
    if (database->hasUntrackedChanges(links))
        return true;
    auto endOf = [](ZDatabase::VertexDBData* row) { return row ? dynamic_cast<Task*>(row->vertex()) : nullptr; };
    // Tasks on no cycle all get -1, so equal results mean a shared cycle only when they are at
    // least 0. The checks below test for that first.
    auto componentOf = [this](const Task* task) {
        auto it = _componentOf.find(task);
        return it == _componentOf.end() ? -1 : static_cast<int64_t>(it->second);
    };
    // A deleted task on a cycle takes the cycle with it.
    if (Entity* tasks = entityNamed(database, "task"))
        if (const auto* deleted = database->deletedObjects(tasks))
            for (DBObject* row : *deleted)
                if (Task* task = Task::ofRow(row); !task || componentOf(task) >= 0)
                    return true;
    // A link lies on a cycle only with both ends in one component.
    if (const auto* deleted = database->deletedObjects(links))
        for (DBObject* row : *deleted) {
            auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row);
            Task* source = link ? endOf(link->sourceRow()) : nullptr;
            Task* target = link ? endOf(link->targetRow()) : nullptr;
            // For example, deleting a link from component 0 to component 1 breaks no cycle, so the
            // loop goes on to the next row.
            if (!source || !target || (componentOf(source) >= 0 && componentOf(source) == componentOf(target)))
                return true;
        }
    // A new cycle runs through a new link u -> v and a path from v back to u.
    if (const auto* inserted = database->insertedObjects(links))
        for (DBObject* row : *inserted) {
            auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row);
            Task* source = link ? endOf(link->sourceRow()) : nullptr;
            Task* target = link ? endOf(link->targetRow()) : nullptr;
            if (!source || !target)
                return true;
            // Inside one component each task already reaches the others, so another link adds no
            // task to a cycle and the path search can be skipped.
            if (componentOf(source) >= 0 && componentOf(source) == componentOf(target))
                continue;
            // With A -> B -> C in place, a new link C -> A has target A, which reaches C, so a
            // cycle may have formed. A new link A -> C does not have this effect, as C does not
            // reach A.
            if (_pool->isReachable(target, source, nullptr))
                return true;
        }
    return false;
}

bool CircleTasksContainer::resortCycles()
{
    // What reload gives for the same tasks.
    _countChanged = false;
    if (!_tasks || _tasks->count() == 0)
        return false;
    sortTasks(_tasks.get());
    updateSections();
    // True even if the order came out the same, because reload() also reports a change for any set
    // that is not empty.
    return true;
}

// Records in the flags what the commit did to tasks and lists. It can set the caller's changed to
// true but leaves it as it is otherwise, so the outcome of the link handling is kept.
void CircleTasksContainer::noteTaskChanges(const Set* before, bool& changed)
{
    ZDatabase::Database* database = _pool ? _pool->database() : nullptr;
    Entity* tasks = entityNamed(database, "task");
    if (!tasks)
        return;
    const ZDatabase::Relationship* listRelationship = tasks->relationshipNamed(TaskModelKeys::list());
    if (const auto* updated = database->updatedObjects(tasks))
        for (DBObject* row : *updated) {
            // One such row is enough, so the columns of later rows are not examined once the flag
            // is set.
            if (!_contentsChanged && changedBeyondRenumbering(row->committedChangedColumns()))
                _contentsChanged = changed = true;
            const Set* relationships = row->committedChangedRelationships();
            // A move to another list matters for the order only if the task was already in the
            // container. With a changed count, reload() has just sorted everything and the flag is
            // not needed.
            if (relationships && listRelationship &&
                relationships->containsObject(const_cast<ZDatabase::Relationship*>(listRelationship)) &&
                !_countChanged && before->containsObject(Task::ofRow(row)))
                _orderChanged = changed = true;
        }
    // In both cases the sections are rebuilt anyway, by reload() after a changed count and by
    // databaseDidCommit() after a changed order, so list titles need no look.
    if (_countChanged || _orderChanged)
        return;
    if (Entity* lists = entityNamed(database, "list"))
        if (const auto* updated = database->updatedObjects(lists))
            for (DBObject* row : *updated) {
                const Set* columns = row->committedChangedColumns();
                if (columns && columns->containsObject(TaskModelKeys::title()))
                    _sectionsChanged = _contentsChanged = changed = true;
            }
}

// Answers 2 for a row deleted by the commit, 1 for an update that counts and 0 for anything else,
// inserted rows included.
int CircleTasksContainer::changeKindOfObject(Object* object)
{
    auto* row = dynamic_cast<DBObject*>(object);
    ZDatabase::Database* database = _pool ? _pool->database() : nullptr;
    if (!row || !database || !row->entity())
        return 0;
    // Deletion is tested first, so a row found in both tables is reported as deleted.
    if (contains(database->deletedObjects(row->entity()), row))
        return 2;
    if (contains(database->updatedObjects(row->entity()), row)) {
        const Set* columns = row->committedChangedColumns();
        // Without a set of changed columns the extent of the update is unknown, so it counts as a
        // change. A set with nothing but "orderIndex" gives 0.
        return !columns || changedBeyondRenumbering(columns) ? 1 : 0;
    }
    return 0;
}

void CircleTasksContainer::databaseWillReset(ZFoundation::Notification*, void*)
{
    // Lets the reload() in databaseDidReset() run; until then the container is empty and
    // taskAtIndex() returns null.
    _loaded = false;
    _tasks.reset();
    _tasksByIdentifier.removeAllObjects();
    _componentOf.clear();
}

void CircleTasksContainer::databaseDidReset(ZFoundation::Notification*, void*)
{
    // The pool may hear the reset after this container does.
    if (_pool)
        _pool->loadAfterReset();
    // The result is ignored and the change is posted in any case, since the container was emptied
    // before the reset.
    reload();
    postChangeNotification();
}
