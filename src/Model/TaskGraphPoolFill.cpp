// A task graph container's vertices taken from the pool's tasks instead of
// its query: the query reads every task row for values the tasks hold. The
// vertices go into the table in the order the query would have yielded
// them (the table's order follows the order of entry), so only a query
// whose plan walks the tasks in id order is replaced: a scan of the table,
// or a search for one value of a one-column index.

#include "Model/TaskGraphSupport.h"

#include "Database/DBObject.h"
#include "Database/QueryResult.h"
#include "Foundation/String.h"
#include "Graph/Graph.h"
#include "Model/Task.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using ZDatabase::Database;
using ZDatabase::DBObject;

namespace TaskGraphSupport {

namespace {

void bindPlanValues(sqlite3_stmt* statement, void* context)
{
    const auto& values = *static_cast<const std::vector<double>*>(context);
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_double(statement, static_cast<int>(i + 1), values[i]);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The index's name in "SEARCH t USING [COVERING ]INDEX name (column=?)",
// or "" when the step is not that.
std::string equalitySearchIndex(const std::string& step)
{
    for (const char* prefix : {"SEARCH t USING INDEX ", "SEARCH t USING COVERING INDEX "}) {
        if (!startsWith(step, prefix))
            continue;
        std::string rest = step.substr(std::char_traits<char>::length(prefix));
        size_t space = rest.find(' ');
        if (space == std::string::npos || space == 0)
            return "";
        std::string bound = rest.substr(space + 1);
        if (bound.size() < 5 || bound.front() != '(' || bound.compare(bound.size() - 3, 3, "=?)") != 0 ||
            bound.find_first_of(" ,<>", 1) != std::string::npos)
            return "";
        return rest.substr(0, space);
    }
    return "";
}

bool indexHasOneColumn(Database* database, const std::string& index)
{
    auto text = ZFoundation::adopt(ZFoundation::String::fromUTF8("SELECT count(*) FROM pragma_index_info(?)"));
    std::string name = index;
    auto bindName = [](sqlite3_stmt* statement, void* context) {
        const auto* value = static_cast<const std::string*>(context);
        sqlite3_bind_text(statement, 1, value->c_str(), int(value->size()), SQLITE_TRANSIENT);
    };
    auto result = ZFoundation::adopt(database->prepareWithCallback(text.get(), bindName, &name));
    return result && result->step() && result->longLongColumn(0) == 1;
}

// Whether the query's plan yields the rows of "tasks AS t" in id order: its
// one loop is a scan of the table or an equality search on a one-column
// index (whose rows of one value stand in id order); the other top steps
// are subqueries evaluated beside it.
bool yieldsTasksInIdOrder(Database* database, const char* sql, const std::vector<double>& values)
{
    auto text = ZFoundation::adopt(ZFoundation::String::fromUTF8(std::string("EXPLAIN QUERY PLAN ") + sql));
    auto plan = ZFoundation::adopt(
        database->prepareWithCallback(text.get(), bindPlanValues, const_cast<std::vector<double>*>(&values)));
    if (!plan)
        return false;
    std::vector<int64_t> subqueries;
    int loops = 0;
    while (plan->step()) {
        int64_t id = plan->longLongColumn(0);
        int64_t parent = plan->longLongColumn(1);
        auto detail = ZFoundation::adopt(plan->stringColumn(3));
        std::string step = detail ? detail->utf8() : std::string();
        if (std::find(subqueries.begin(), subqueries.end(), parent) != subqueries.end()) {
            subqueries.push_back(id);
            continue;
        }
        if (parent != 0)
            return false;
        if (startsWith(step, "LIST SUBQUERY ") || startsWith(step, "SCALAR SUBQUERY ")) {
            subqueries.push_back(id);
            continue;
        }
        ++loops;
        if (step == "SCAN t")
            continue;
        std::string index = equalitySearchIndex(step);
        if (index.empty() || !indexHasOneColumn(database, index))
            return false;
    }
    return plan->isDone() && loops == 1;
}

} // namespace

void fillTasks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               const std::function<bool(Task*)>& passes, ZDatabase::BaseGraphContainer::VertexMap& vertices)
{
    Database* database = databaseOf(graph);
    ZDatabase::Entity* tasks = entityNamed(database, "task");
    std::vector<DBObject*> rows;
    std::vector<std::pair<int64_t, Task*>> chosen;
    bool inMemory = tasks && database->cachedObjectsOfEveryRow(tasks, rows) &&
                    yieldsTasksInIdOrder(database, sql, values);
    for (size_t i = 0; inMemory && i < rows.size(); ++i) {
        Task* task = Task::ofRow(rows[i]);
        // The query's ids find the pool's vertices: a row whose task is not
        // the pool's under its id is left to the query.
        if (!task || graph->vertexWithId(rows[i]->rowid()) != task || task->identifier() != rows[i]->rowid())
            inMemory = false;
        else if (passes(task))
            chosen.emplace_back(rows[i]->rowid(), task);
    }
    if (!inMemory) {
        fillTasks(graph, sql, values, vertices);
        return;
    }
    std::sort(chosen.begin(), chosen.end(),
              [](const std::pair<int64_t, Task*>& a, const std::pair<int64_t, Task*>& b) { return a.first < b.first; });
    for (const auto& [id, task] : chosen)
        vertices.setValueForKey(id, task);
}

} // namespace TaskGraphSupport
