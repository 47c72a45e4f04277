#include "Model/OverdueTimer.h"

#include "Foundation/Container.h"
#include "Foundation/DateUtilities.h"
#include "Model/Task.h"
#include "Model/TasksContainerSectionedByList.h"

std::optional<double> overdueTimerInterval(ZFoundation::Container* rows)
{
    double now = ZFoundation::DateUtilities::now();
    std::optional<double> earliest;
    for (uint64_t i = 0, n = rows->count(); i < n; ++i) {
        Task* task = TasksContainerSectionedByList::taskOfRow(rows->objectAtIndex(i));
        if (!task || task->isComplete() || !task->hasDueDate())
            continue;
        auto [found, due] = task->dueDate();
        if (found && due > now && (!earliest || due < *earliest))
            earliest = due;
    }
    if (!earliest)
        return std::nullopt;
    return *earliest - now + 1;
}
