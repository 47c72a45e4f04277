#pragma once
// The tasks that can be done now (ActualTasksRule), sectioned by list. After
// a commit it re-reads its rows only when the commit may have changed which
// tasks are actual or their order: each changed task (and each task that a
// task whose completion changed enables, and both ends of a changed link)
// is tested against the rule in memory; when it may have, those tasks are
// tested with the query restricted to them and the rows changed in place.
// A change of the active locations drops the rows. Renumbering alone (orderIndex, groupIndex) concerns it not.

#include "Model/TasksContainerWithOverdueTracking.h"

class Task;
class TaskPool;

namespace TaskChanges {
class PreviousRows;
}

class ActualTasksContainer : public TasksContainerWithOverdueTracking {
    ZF_CLASS(ActualTasksContainer)
public:
    ActualTasksContainer() = default;
    // Over the pool's database, following the active locations (retained).
    // Null without a database.
    ActualTasksContainer* initWithTaskPool(TaskPool* pool, ZFoundation::Container* activeLocations);

    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors sortDescriptors() override;
    ZFoundation::SortDescriptors queryOrder() override { return sortDescriptors(); }
    // The base answer, but 0 for a task whose changes are only renumbering.
    int concernsObject(ZFoundation::Object* object) override;
    void reload() override;
    // The tasks that the commit's completions and links may free or block:
    // the tasks a task whose completion changed enables, and both ends of
    // every link that came, left or changed. False when link rows changed
    // outside the change sets.
    bool addRowsTheCommitMayMove(std::vector<ZDatabase::DBObject*>& rows) override;
    // By the rule's test over the task pool, when the active locations are
    // those the query reads.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;

protected:
    void free() override;

private:
    void activeLocationsDidChange(ZFoundation::Notification*, void*);
    // The task's row is listed and the rule says no, or the other way round.
    bool membershipChanged(Task* task, const TaskChanges::PreviousRows* previous) const;
    // Any task the changed task enables whose membership changed.
    bool enabledMembershipChanged(Task* task, const TaskChanges::PreviousRows* previous) const;
    // True when a completion or due date changed (the overdue tick needs re-arming).
    bool analyzeUpdatedTasks(const TaskChanges::PreviousRows* previous);
    void analyzeLinks(const TaskChanges::PreviousRows* previous);
    void stopObservingActiveLocations();

    ZFoundation::ObjPtr<ZFoundation::Container> _activeLocations;
};
