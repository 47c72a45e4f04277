#pragma once
// The incomplete tasks whose due time has passed, and the links among them.
// Besides commits and day changes it reloads when the next due time of any
// incomplete task in the database arrives: every reload, and every commit
// that adds or removes a task or changes a due date or a completion,
// re-arms a one-shot timer for that moment.

#include "Foundation/Timer.h"
#include "Model/TaskFilterGraphContainer.h"

#include <memory>

class OverdueTasksGraphContainer : public TaskFilterGraphContainer {
    ZF_CLASS(OverdueTasksGraphContainer)
public:
    OverdueTasksGraphContainer* initWithTaskPool(TaskPool* pool);

    std::string condition() const override { return "t.complete=0 AND t.hasDueDate<>0 AND t.dueDate<=?"; }
    // Now.
    std::vector<double> conditionValues() const override;
    bool passes(const Task* task) const override;
    bool reload(unsigned flags) override;
    void databaseDidCommit() override;
    // Re-arms the timer for the earliest due date after now among all
    // incomplete tasks; none when there is no such date.
    void scheduleNextDueTimer();
    bool hasNextDueTimer() const { return _nextDueTimer != nullptr; }

protected:
    void free() override;
    // Membership follows the clock: a read takes in what became overdue.
    bool appliesCommitsInPlace() const override { return false; }

private:
    void nextDueTimerFired(ZFoundation::Timer*) { reload(ReloadAll); }

    std::unique_ptr<ZFoundation::Timer> _nextDueTimer;
    // Set by every arming; lets a commit arm the timer once.
    bool _armed = false;
};
