#pragma once
// What the task graph containers share: reading a commit's change sets,
// filling vertex and edge tables from SQL, and the sections by list (key:
// the list's row id, 0 for tasks without a list, ordered by the lists'
// weight with the tasks without a list first).

#include "Database/Database.h"
#include "Graph/BaseGraphContainer.h"

#include <functional>
#include <string>
#include <vector>

namespace ZFoundation {
class Set;
class String;
} // namespace ZFoundation
namespace ZDatabase {
class Edge;
class Entity;
class Graph;
class Vertex;
} // namespace ZDatabase
class Task;
class TaskList;

namespace TaskGraphSupport {

ZDatabase::Database* databaseOf(const ZDatabase::Graph* graph);
ZDatabase::Entity* entityNamed(ZDatabase::Database* database, const char* name);
// Whether the commit being delivered touched the entity.
bool commitTouched(ZDatabase::Database* database, ZDatabase::Entity* entity);
// Calls `visit` with every task (link) row of the commit's change set of
// the entity, until it answers true; answers whether one did.
using RowVisitor = std::function<bool(ZDatabase::DBObject*)>;
bool anyRow(const ZDatabase::Database::ObjectTable* rows, const RowVisitor& visit);
ZDatabase::Edge* edgeOfRow(ZDatabase::DBObject* row);
// A changed column other than the pool's renumbered "orderIndex" and
// "groupIndex" (false for a null or empty set).
bool changedBeyondRenumbering(const ZFoundation::Set* columns);
// The set holds the entity's relationship of that name.
bool hasRelationship(const ZFoundation::Set* relationships, ZDatabase::Entity* entity, const char* name);
// The row's ForeignID when it has one, else the link's own key.
ZFoundation::ForeignID edgeKey(const ZDatabase::Edge* edge);

// The graph's tasks whose ids the query's rows hold (column 0), and its
// links whose ends they hold (columns 0 and 1), into the table: the rows
// are the graph's already, so nothing is read but the ids. The values fill
// the query's "?" in order.
void fillTasks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               ZDatabase::BaseGraphContainer::VertexMap& vertices);
// The same from the graph's tasks in memory, where `passes` decides for
// each task as the query does for its row (TaskGraphPoolFill.cpp): while
// every task row has its object in memory with its stored values, and the
// query's plan yields its rows in id order (the order they are entered in
// then); the query runs otherwise.
void fillTasks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               const std::function<bool(Task*)>& passes, ZDatabase::BaseGraphContainer::VertexMap& vertices);
void fillLinks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               ZDatabase::BaseGraphContainer::EdgeMap& edges);
// The graph's links both of whose ends are the container's vertices, read
// from the graph's own edge tables, without a query.
void fillLinksAmong(const ZDatabase::GraphContainer* container, ZDatabase::BaseGraphContainer::EdgeMap& edges);
// The ends of the links both of whose ends the query of task ids yields.
std::string linksAmong(const std::string& taskIds);

// Sections by list.
TaskList* listWithKey(ZDatabase::Database* database, int64_t key);
ZFoundation::String* sectionTitle(ZDatabase::Database* database, int64_t key);
int64_t sectionKey(const ZDatabase::Vertex* vertex);
int compareSections(ZDatabase::Database* database, int64_t a, int64_t b);

} // namespace TaskGraphSupport
