#pragma once
// The incomplete tasks whose due time has passed, and the links among them.
// Besides commits and day changes it reloads when the next due time of any
// incomplete task in the database arrives: every reload, and every commit
// that adds or removes a task or changes a due date or a completion,
// re-arms a one-shot timer for that moment. Until that moment no task the
// commit leaves alone can come due, so a commit is applied in place; once
// it has passed with the timer not yet run, or when the clock went back, a
// commit reads the tasks again.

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
    ZFoundation::Timer* nextDueTimer() const { return _nextDueTimer.get(); }

protected:
    void free() override;
    // Membership follows the clock: the tasks held are those overdue at the
    // last read or commit, which stay the overdue ones until the armed due
    // time arrives (or the clock goes back).
    bool appliesCommitsInPlace() const override;

private:
    void nextDueTimerFired(ZFoundation::Timer*) { reload(ReloadAll); }

    std::unique_ptr<ZFoundation::Timer> _nextDueTimer;
    // The stored due date the timer is armed for.
    double _nextDue = 0;
    // The latest time membership was decided at: a read or a commit.
    double _decidedAt = 0;
    // Set by every arming; lets a commit arm the timer once.
    bool _armed = false;
};
