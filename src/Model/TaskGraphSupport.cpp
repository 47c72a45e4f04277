#include "Model/TaskGraphSupport.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/Array.h"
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

bool anyRow(const Database::ObjectTable* rows, const RowVisitor& visit)
{
    if (!rows)
        return false;
    // Copied first: a visitor may load rows and so touch the tables.
    std::vector<DBObject*> copy;
    {
        std::lock_guard lock(rows->mutex());
        for (DBObject* row : *rows)
            copy.push_back(row);
    }
    for (DBObject* row : copy)
        if (visit(row))
            return true;
    return false;
}

Task* taskOfRow(DBObject* row)
{
    auto* data = dynamic_cast<ZDatabase::VertexDBData*>(row);
    return data ? dynamic_cast<Task*>(data->vertex()) : nullptr;
}

ZDatabase::Edge* edgeOfRow(DBObject* row)
{
    auto* data = dynamic_cast<ZDatabase::EdgeDBData*>(row);
    return data ? data->edge() : nullptr;
}

bool changedBeyondRenumbering(const ZFoundation::Set* columns)
{
    if (!columns)
        return false;
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::orderIndex()) && !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

bool hasRelationship(const ZFoundation::Set* relationships, Entity* entity, const char* name)
{
    if (!relationships || !entity)
        return false;
    auto key = ZFoundation::adopt(ZFoundation::String::fromUTF8(name));
    auto* relationship = entity->relationshipNamed(key.get());
    return relationship && relationships->containsObject(relationship);
}

ZFoundation::ForeignID edgeKey(const ZDatabase::Edge* edge)
{
    ZDatabase::EdgeDBData* row = edge->row();
    return row && row->foreignID().count ? row->foreignID() : edge->key();
}

void fillTasks(Database* database, const ZFoundation::String* sql, ZDatabase::BaseGraphContainer::VertexMap& vertices)
{
    Entity* tasks = entityNamed(database, "task");
    if (!tasks || !sql)
        return;
    auto rows = ZFoundation::adopt(database->objectsForQuery(tasks, sql, nullptr, nullptr));
    for (uint64_t i = 0, n = rows ? rows->count() : 0; i < n; ++i)
        if (Task* task = taskOfRow(dynamic_cast<DBObject*>(rows->objectAtIndex(i))))
            vertices.setValueForKey(task->identifier(), task);
}

void fillLinks(Database* database, const ZFoundation::String* sql, ZDatabase::BaseGraphContainer::EdgeMap& edges)
{
    Entity* links = entityNamed(database, "edge");
    if (!links || !sql)
        return;
    auto rows = ZFoundation::adopt(database->objectsForQuery(links, sql, nullptr, nullptr));
    for (uint64_t i = 0, n = rows ? rows->count() : 0; i < n; ++i)
        if (ZDatabase::Edge* edge = edgeOfRow(dynamic_cast<DBObject*>(rows->objectAtIndex(i))))
            edges.setValueForKey(edgeKey(edge), edge);
}

TaskList* listWithKey(Database* database, int64_t key)
{
    Entity* lists = entityNamed(database, "list");
    return key > 0 && lists ? dynamic_cast<TaskList*>(database->objectWithID(key, lists)) : nullptr;
}

ZFoundation::String* sectionTitle(Database* database, int64_t key)
{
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
    auto* task = dynamic_cast<const Task*>(vertex);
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
    double x = first->orderWeight();
    double y = second->orderWeight();
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace TaskGraphSupport
