#include "Model/Bridging/ShownTaskChanges.h"

#include "Database/Database.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/IGraph.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskChanges.h"

#include <memory>
#include <vector>

namespace {

// Past this many tasks reached through links, every row is as cheap to redo.
constexpr size_t kMostLinkedTasks = 4096;

// Only the pool's "orderIndex" and "groupIndex" changed: nothing shown.
bool renumberedOnly(ZDatabase::DBObject* row)
{
    return TaskChanges::hasChangedKeys(row) && !TaskChanges::changedBeyondRenumbering(row) &&
           !TaskChanges::hasChangedRelationships(row);
}

Task* taskOfEnd(ZDatabase::VertexDBData* end) { return end ? Task::ofRow(end) : nullptr; }

} // namespace

namespace ShownTaskChanges {

std::optional<std::unordered_set<const ZFoundation::Object*>> ofCommit(ZDatabase::Database* database)
{
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    ZDatabase::Entity* links = DataManager::edgeEntity();
    if (!database || !tasks || !links || !database->touchedEntities() || database->hasUntrackedChanges(tasks) ||
        database->hasUntrackedChanges(links))
        return std::nullopt;
    std::unordered_set<const ZFoundation::Object*> changed;
    auto add = [&changed](Task* task) {
        if (!task)
            return false;
        changed.insert(task);
        if (task->row())
            changed.insert(task->row());
        return true;
    };
    // Tasks whose derived due date may have moved: those that enable a
    // task with a new due rule, and the ends of new, gone or changed links.
    std::vector<Task*> above;
    std::unordered_set<const Task*> seeds;
    auto enablersOf = [&above](Task* task) {
        ZDatabase::IGraph* graph = task ? task->graph() : nullptr;
        if (!graph || !graph->hasIncomingEdges(task))
            return;
        std::unique_ptr<ZDatabase::EdgeIterator> incoming(graph->incomingEdgesIterator(task));
        while (incoming && incoming->next())
            if (auto* source = dynamic_cast<Task*>(incoming->current()->source()))
                above.push_back(source);
    };
    for (const RowList& rows : {TaskChanges::inserted(database, tasks), TaskChanges::updated(database, tasks)})
        for (const auto& row : rows) {
            if (renumberedOnly(row.get()))
                continue;
            Task* task = Task::ofRow(row.get());
            changed.insert(row.get());
            if (!add(task))
                continue;
            if (TaskChanges::changedDueRule(row.get())) {
                seeds.insert(task);
                enablersOf(task);
            }
        }
    for (const RowList& rows : {TaskChanges::inserted(database, links), TaskChanges::deleted(database, links),
                                TaskChanges::updated(database, links)})
        for (const auto& row : rows)
            if (auto* link = dynamic_cast<ZDatabase::EdgeDBData*>(row.get()))
                // Both ends: an updated link may have turned round.
                for (Task* end : {taskOfEnd(link->sourceRow()), taskOfEnd(link->targetRow())})
                    if (end)
                        above.push_back(end);
    // Up the links: a task with a date of its own shows it whatever it
    // enables, and so do the tasks above it.
    std::unordered_set<const Task*> walked;
    while (!above.empty()) {
        Task* task = above.back();
        above.pop_back();
        if (!walked.insert(task).second)
            continue;
        if (walked.size() > kMostLinkedTasks)
            return std::nullopt;
        if (task->ownDueDate() && !seeds.count(task))
            continue;
        add(task);
        enablersOf(task);
    }
    return changed;
}

} // namespace ShownTaskChanges
