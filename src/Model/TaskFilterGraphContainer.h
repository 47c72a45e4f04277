#pragma once
// A task graph container of the tasks that pass one filter and of the links
// whose two ends both pass it. The filter is one SQL condition on a task row
// "t", its "?" filled with conditionValues() (times are computed once per
// query, not per row); passes() is its in-memory form. The links come from
// the task pool's own tables, among the vertices just read.
//
// After a commit the tables change only when the commit can change them: a
// task inserted that passes, a task deleted, an updated task whose
// membership no longer matches the table, a link inserted between two held
// tasks, a link deleted or updated. Those changes are applied in place where
// passes() decides membership; the tables are read again otherwise. The contents are then changed when a
// task's relationships changed or a held task changed beyond renumbering.

#include "Model/BaseGraphContainerSectionedByList.h"

#include <string>
#include <vector>

class Task;
class TaskPool;

class TaskFilterGraphContainer : public BaseGraphContainerSectionedByList {
    ZF_CLASS(TaskFilterGraphContainer)
public:
    // Views the pool's graph and loads.
    TaskFilterGraphContainer* initWithTaskPool(TaskPool* pool);

    void fillVertices(VertexMap& vertices) override;
    void fillEdges(EdgeMap& edges) override;
    void databaseDidCommit() override;

    // The condition on the task row "t".
    virtual std::string condition() const = 0;
    virtual std::vector<double> conditionValues() const { return {}; }
    virtual bool passes(const Task* task) const = 0;
    std::string vertexQuery() const;

protected:
    TaskFilterGraphContainer() = default;
    void free() override;
    // What the commit being delivered asks to read again.
    virtual unsigned reloadFlagsForCommit();
    // The links part of it: ReloadEdges or 0.
    unsigned linkReloadFlags();
    bool holdsTask(const Task* task) const;
    // Reloads vertices and edges at every day change, until freed.
    void observeDayChanges();
    // Membership of a task other than by its own row (or by the time): the
    // commit's changes cannot be applied in place.
    virtual bool appliesCommitsInPlace() const { return true; }

private:
    // The commit's deleted links and tasks leave, its inserted and updated
    // tasks come or go as passes() says, with their links to held tasks,
    // its new links between held tasks come. False (nothing changed) when
    // that cannot tell: untracked changes, a link whose ends moved.
    bool applyCommitInPlace();
    // Each keeps the sections with the vertices while `sectionsKept` holds,
    // and clears it where they cannot be.
    void takeTask(Task* task, bool& verticesChanged, bool& edgesChanged, bool& sectionsKept);
    void dropVertex(ZDatabase::Vertex* vertex, bool& verticesChanged, bool& edgesChanged, bool& sectionsKept);
    void dayDidChange(ZFoundation::Notification*, void*) { reload(ReloadAll); }

    bool _observingDays = false;
};

class CompleteTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(CompleteTasksGraphContainer)
public:
    std::string condition() const override { return "t.complete<>0"; }
    bool passes(const Task* task) const override;
};

class DelegatedTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(DelegatedTasksGraphContainer)
public:
    std::string condition() const override { return "t.delegate_id NOT NULL"; }
    bool passes(const Task* task) const override;
};

// Incomplete, due from the start of tomorrow on.
class UpcomingTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(UpcomingTasksGraphContainer)
public:
    UpcomingTasksGraphContainer* initWithTaskPool(TaskPool* pool);
    std::string condition() const override { return "t.complete=0 AND t.hasDueDate<>0 AND t.dueDate>=?"; }
    // The start of tomorrow.
    std::vector<double> conditionValues() const override;
    bool passes(const Task* task) const override;
};

// Due today, complete or not.
class TodayTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(TodayTasksGraphContainer)
public:
    TodayTasksGraphContainer* initWithTaskPool(TaskPool* pool);
    std::string condition() const override { return "t.hasDueDate<>0 AND ?<=t.dueDate AND t.dueDate<?"; }
    // The starts of today and tomorrow.
    std::vector<double> conditionValues() const override;
    bool passes(const Task* task) const override;
};

// Without a due date, complete or not.
class AnytimeGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(AnytimeGraphContainer)
public:
    std::string condition() const override { return "t.hasDueDate=0"; }
    bool passes(const Task* task) const override;
};
