#pragma once
// The tasks that lie on a cycle of links (every member of a strongly
// connected set of two or more tasks), sectioned by list and sorted by the
// list's weight, then creation date, then id. Computed in memory from the
// task pool; recomputed only after a commit whose links may have made or
// broken a cycle. Other commits raise the change flags, and a task moved to another
// list is sorted into it at once. The objects are the tasks' rows. Main
// thread.

#include "Foundation/Array.h"
#include "Foundation/Container.h"
#include "Foundation/IChangeObserving.h"
#include "Foundation/Map.h"
#include "Foundation/Set.h"

#include <memory>
#include <unordered_map>

namespace ZDatabase {
class Database;
class DBObject;
class Entity;
} // namespace ZDatabase

class Task;
class TaskList;
class TaskPool;

class CircleTasksContainer : public ZFoundation::Container, public ZFoundation::IChangeObserving {
    ZF_CLASS(CircleTasksContainer)
public:
    CircleTasksContainer() = default;

    // Keeps the pool, computes the tasks and follows the pool's database.
    CircleTasksContainer* initWithTaskPool(TaskPool* pool);
    TaskPool* taskPool() const { return _pool.get(); }

    // Recomputes the tasks unless they are current; true when the container
    // changed (always, unless it was and stays empty).
    bool reload();
    // The task on a cycle with the identifier, or null (borrowed).
    Task* taskWithIdentifier(int64_t identifier) const { return _tasksByIdentifier.valueForKey(identifier); }
    uint64_t taskCount() const { return _tasks ? _tasks->count() : 0; }
    Task* taskAtIndex(uint64_t index) const;

    // Posted after a commit that changed nothing the container shows.
    ZFoundation::Notification* objectsChangedNotification();
    // 2 for a row the commit deleted, 1 for one it changed beyond the task
    // pool's renumbering, else 0.
    int changeKindOfObject(ZFoundation::Object* object);

    uint64_t count() override { return taskCount(); }
    ZFoundation::Object* objectAtIndex(uint64_t index) override;
    ZFoundation::Object* auxValue(uint64_t, ZFoundation::Object*) override { return nullptr; }
    bool objectCountDidChange() override { return _countChanged; }
    bool objectContentDidChange() override { return _contentsChanged; }
    bool objectOrderDidChange() override { return _orderChanged; }
    bool sectioningDidChange() override { return _sectionsChanged; }
    bool supportsSectioning() override { return true; }
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::IChangeObserving* changeObserving() override { return this; }
    ZFoundation::ContainerRecord recordAtIndex(uint64_t index) override;
    bool isRecordOutOfScope(const ZFoundation::ContainerRecord& record) override;
    bool isSameSection(const ZFoundation::ContainerRecord& first, const ZFoundation::ContainerRecord& other) override;
    // A task without a list has a section of its own: an empty title, key 0.
    ZFoundation::String* sectionTitleForRecords(const ZFoundation::ContainerRecordVector& records) override;
    ZFoundation::Object* sectionKeyForRecords(const ZFoundation::ContainerRecordVector& records) override;

    // IChangeObserving: the objects-changed notification and the change kind.
    ZFoundation::Notification* changeNotification() override { return objectsChangedNotification(); }
    int concernsObject(ZFoundation::Object* object) override { return changeKindOfObject(object); }

    ~CircleTasksContainer() override;

protected:
    void free() override;

private:
    void databaseDidCommit(ZFoundation::Notification*, void*);
    void databaseWillReset(ZFoundation::Notification*, void*);
    void databaseDidReset(ZFoundation::Notification*, void*);
    void noteTaskChanges(const ZFoundation::Set* before, bool& changed);
    // The commit inserted or deleted links: whether they may have made or
    // broken a cycle (the pool then holds the commit's links).
    bool linksMayChangeCycles(ZDatabase::Database* database, ZDatabase::Entity* links) const;
    // The same tasks, sorted and sectioned again as reload leaves them;
    // true unless there are none.
    bool resortCycles();
    void sortTasks(ZFoundation::Array* tasks);
    static TaskList* listOfRecord(const ZFoundation::ContainerRecord& record);

    ZFoundation::ObjPtr<TaskPool> _pool;
    bool _loaded = false;
    ZFoundation::ObjPtr<ZFoundation::Array> _tasks;
    ZFoundation::MapFixedToTObject<long long, Task> _tasksByIdentifier{10240};
    // Each task on a cycle: the number of its strongly connected component.
    std::unordered_map<const Task*, uint32_t> _componentOf;
    bool _countChanged = false;
    bool _contentsChanged = false;
    bool _orderChanged = false;
    bool _sectionsChanged = false;
    std::unique_ptr<ZFoundation::Notification> _objectsChanged;
};
