/*
 * Helpers for the containers that show part of a task graph: they test a commit's change sets,
 * fill vertex and edge tables, and resolve and order list sections. The SQL fills share one path:
 * the values are bound, the rows give only ids, and the graph maps these ids to its own objects.
 * The section functions all go through the list's row id, looking the list up again on each call.
 * A missing database or list entity gives null, false or an empty title, so callers can chain
 * these calls without checking first.
 */
#include "Model/TaskGraphSupport.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"

#include <sqlite3.h>

#include <memory>
#include <mutex>
#include <vector>

using ZDatabase::Database;
using ZDatabase::DBObject;
using ZDatabase::Entity;

namespace TaskGraphSupport {

Database* databaseOf(const ZDatabase::Graph* graph) { return graph ? graph->database() : nullptr; }

Entity* entityNamed(Database* database, const char* name)
{
    return database && database->model() ? database->model()->entityNamedCString(name) : nullptr;
}

bool commitTouched(Database* database, Entity* entity)
{
    const Database::EntityTable* touched = database && entity ? database->touchedEntities() : nullptr;
    return touched && touched->containsObject(entity);
}

// Works on a snapshot and stops at the first row the visitor accepts; the rows after it are not
// visited. A null table counts as no rows.
bool anyRow(const Database::ObjectTable* rows, const RowVisitor& visit)
{
    if (!rows)
        return false;
    // Copied first: a visitor may load rows and so touch the tables.
    std::vector<DBObject*> copy;
    {
        // Held for the copy alone, so no visitor runs under the table's mutex. The copied pointers
        // are not retained, so the rows must stay alive until the visits end.
        std::lock_guard lock(rows->mutex());
        for (DBObject* row : *rows)
            copy.push_back(row);
    }
    for (DBObject* row : copy)
        if (visit(row))
            return true;
    return false;
}

ZDatabase::Edge* edgeOfRow(DBObject* row)
{
    // The cast gives null for a null row and for a row that is not a link's, so callers must check
    // the result.
    auto* data = dynamic_cast<ZDatabase::EdgeDBData*>(row);
    return data ? data->edge() : nullptr;
}

bool changedBeyondRenumbering(const ZFoundation::Set* columns)
{
    if (!columns)
        return false;
    // One other column is enough: {orderIndex, groupIndex} gives false, {orderIndex, title} gives
    // true.
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::orderIndex()) && !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

bool hasRelationship(const ZFoundation::Set* relationships, Entity* entity, const char* name)
{
    if (!relationships || !entity)
        return false;
    // The set holds relationship objects, not names, so the name is first resolved through the
    // entity. A name the entity lacks gives false.
    auto key = ZFoundation::adopt(ZFoundation::String::fromUTF8(name));
    auto* relationship = entity->relationshipNamed(key.get());
    return relationship && relationships->containsObject(relationship);
}

// Both link fills enter edges under this key, so a link met twice takes one entry. The edge must
// not be null; its row may be.
ZFoundation::ForeignID edgeKey(const ZDatabase::Edge* edge)
{
    ZDatabase::EdgeDBData* row = edge->row();
    return row && row->foreignID().count ? row->foreignID() : edge->key();
}

namespace {

void bindValues(sqlite3_stmt* statement, void* context)
{
    const auto& values = *static_cast<const std::vector<double>*>(context);
    // SQLite numbers parameters from 1, so values[0] fills the first "?". Whole numbers go in as
    // doubles too: 7 is bound as 7.0, which SQLite compares equal to the integer 7.
    for (size_t i = 0; i < values.size(); ++i)
        sqlite3_bind_double(statement, static_cast<int>(i + 1), values[i]);
}

ZFoundation::ObjPtr<ZDatabase::QueryResult> run(const ZDatabase::Graph* graph, const char* sql,
                                                 const std::vector<double>& values)
{
    Database* database = databaseOf(graph);
    if (!database)
        return nullptr;
    auto text = ZFoundation::adopt(ZFoundation::String::fromUTF8(sql));
    // The const_cast only fits the callback's untyped context; bindValues reads the vector and
    // never changes it. The vector belongs to the caller and outlives the rows, which are used up
    // within the fill.
    return ZFoundation::adopt(
        database->prepareWithCallback(text.get(), bindValues, const_cast<std::vector<double>*>(&values)));
}

} // namespace

void fillTasks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               ZDatabase::BaseGraphContainer::VertexMap& vertices)
{
    auto rows = run(graph, sql, values);
    // No rows object means no database or no statement, and the table stays as it was. An id
    // without a vertex in the graph is skipped.
    while (rows && rows->step())
        if (ZDatabase::Vertex* task = graph->vertexWithId(rows->longLongColumn(0)))
            vertices.setValueForKey(task->identifier(), task);
}

void fillLinks(const ZDatabase::Graph* graph, const char* sql, const std::vector<double>& values,
               ZDatabase::BaseGraphContainer::EdgeMap& edges)
{
    auto rows = run(graph, sql, values);
    while (rows && rows->step()) {
        // Column 0 must be the source and column 1 the target, the order in which linksAmong
        // selects them.
        ZFoundation::ForeignID ends(rows->longLongColumn(0), rows->longLongColumn(1));
        if (ZDatabase::Edge* edge = graph->edgeWithForeignID(ends))
            edges.setValueForKey(edgeKey(edge), edge);
    }
}

void fillLinksAmong(const ZDatabase::GraphContainer* container, ZDatabase::BaseGraphContainer::EdgeMap& edges)
{
    const ZDatabase::Graph* graph = container->graph();
    if (!graph)
        return;
    std::unique_ptr<ZDatabase::VertexIterator> vertices(container->vertexIterator());
    while (vertices && vertices->next()) {
        ZDatabase::Vertex* source = vertices->current();
        // Following outgoing links alone is enough: a link between two of the container's vertices
        // is met at its source. Asking hasOutgoingEdges first saves making an iterator for a task
        // without links.
        std::unique_ptr<ZDatabase::EdgeIterator> out(
            graph->hasOutgoingEdges(source) ? graph->outgoingEdgesIterator(source) : nullptr);
        while (out && out->next()) {
            ZDatabase::Edge* edge = out->current();
            ZDatabase::Vertex* target = edge->target();
            // The container must hold this very object under the target's id, not just some vertex
            // with the same id.
            if (target && container->vertexWithId(target->identifier()) == target && !container->isEdgeDeleted(edge))
                edges.setValueForKey(edgeKey(edge), edge);
        }
    }
}

// The inner query must yield exactly one column, which v names id. Its text is placed once, though
// v is used twice, so an inner query with one "?" still takes one value.
std::string linksAmong(const std::string& taskIds)
{
    // One pass over the links: the "+" keeps the planner from probing the
    // link index once per pair of tasks.
    return "WITH v(id) AS (" + taskIds +
           ") SELECT e.source_id, e.target_id FROM edges AS e WHERE +e.source_id IN v AND +e.target_id IN v";
}

TaskList* listWithKey(Database* database, int64_t key)
{
    Entity* lists = entityNamed(database, "list");
    // Key 0 stands for the tasks without a list, so it is answered without a lookup.
    return key > 0 && lists ? dynamic_cast<TaskList*>(database->objectWithID(key, lists)) : nullptr;
}

ZFoundation::String* sectionTitle(Database* database, int64_t key)
{
    // Two cases differ here: no list gives the empty string, while a list whose title is null or
    // empty gives the localized untitled name. The caller must not release either, unlike the
    // result of TaskList::displayTitle.
    TaskList* list = listWithKey(database, key);
    if (!list)
        return ZFoundation::String::emptyString();
    // Borrowed: the row holds its title; the untitled one is made once.
    ZFoundation::String* title = list->title();
    static ZFoundation::String* untitled = ZFoundation::localizedStringForCString("UntitledTaskList");
    return title && title->length() ? title : untitled;
}

int64_t sectionKey(const ZDatabase::Vertex* vertex)
{
    // A vertex that is not a Task falls into section 0 as well.
    auto* task = ZDatabase::exactOrDynamicCast<const Task>(vertex);
    TaskList* list = task ? task->list() : nullptr;
    return list ? list->rowid() : 0;
}

int compareSections(Database* database, int64_t a, int64_t b)
{
    TaskList* first = listWithKey(database, a);
    TaskList* second = listWithKey(database, b);
    // The tasks without a list come first, as a null weight sorts first.
    if (!first || !second)
        return (first ? 1 : 0) - (second ? 1 : 0);
    // Compared rather than subtracted, since a difference such as 0.25 would become 0 as an int.
    // Lists of equal weight give 0 though their keys differ, so a caller that needs a strict order
    // must break the tie itself.
    double x = first->orderWeight();
    double y = second->orderWeight();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace TaskGraphSupport
