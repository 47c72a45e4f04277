/*
 * Expresses the rule for tasks that can be done now twice, as a query and as a test over objects
 * in memory. The containers mix the two answers, so both forms have to change together. The
 * in-memory test rejects by the task's own state first, then by its incoming links, and looks at
 * the location last.
 */
#include "Model/ActualTasksRule.h"

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Foundation/Container.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/IGraph.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Location.h"
#include "Model/Task.h"

#include <memory>

using ZFoundation::adopt;
using ZFoundation::String;

namespace {

ZFoundation::ObjPtr<String> nameString(const char* value) { return adopt(new String(value)); }

String* columnOf(ZDatabase::Entity* entity, const char* relationship)
{
    ZDatabase::Relationship* r = entity ? entity->relationshipNamed(nameString(relationship).get()) : nullptr;
    return r ? r->column() : nullptr;
}

bool isGone(ZDatabase::DBObject* row)
{
    // A row waiting for deletion already counts as deleted, and so does a missing row.
    return !row || row->state() == ZDatabase::DBObject::Deleted || row->state() == ZDatabase::DBObject::DeletionPending;
}

// A vertex whose row is gone, or an edge whose row is, no longer counts.
bool isGone(ZDatabase::Vertex* vertex) { return !vertex || isGone(vertex->row()); }

} // namespace

String* ActualTasksRule::newQuery()
{
    ZDatabase::Entity* edges = DataManager::edgeEntity();
    ZDatabase::Entity* tasks = DataManager::taskEntity();
    // Collects the targets of links whose source is incomplete. A link without a source row yields
    // a null completion, which fails the comparison, so it blocks nothing.
    auto query =
        adopt(new String("WITH depends(id) AS ( SELECT e.%@ FROM %@ AS e LEFT OUTER JOIN %@ AS src "
                         "ON e.%@=src.id WHERE src.complete=0 )",
                         columnOf(edges, "target"), edges->tableName(), tasks->tableName(), columnOf(edges, "source")));
    query->appendFormat(", rejected_locations(id) AS (SELECT id FROM %s WHERE "
                        "__containsObjectWithUIDInRegisteredContainerForKey(id, '%s')=0)",
                        DataManager::locationEntity()->tableName()->utf8String(),
                        DataManager::actualLocationsKey()->utf8String());
    // A task without a location is never rejected here, because a null location_id does not
    // satisfy IN.
    query->appendCString(", rejected(id) AS ( SELECT t.id FROM tasks AS t WHERE t.location_id IN rejected_locations "
                         "GROUP BY t.id ) ");
    // The join with tag_links repeats a task for each tag, so a task with three tags gives three
    // rows until GROUP BY folds them into one. The outer joins keep tasks that have no tag or no
    // list.
    query->appendFormat("SELECT t.rowid AS rowid, t.*, lst.orderWeight AS list_order_weight FROM %s AS t "
                        "LEFT OUTER JOIN tag_links AS tl ON tl.task_id=t.id "
                        "LEFT OUTER JOIN lists AS lst ON t.list_id=lst.id WHERE t.complete=0 AND t.delegate_id IS NULL "
                        "AND (t.id NOT IN depends) AND (t.id NOT IN rejected) GROUP BY t.id "
                        "ORDER BY list_order_weight, t.orderIndex, t.creationDate, t.id",
                        tasks->tableName()->utf8String());
    // Gives up the smart pointer's ownership, so the caller has to adopt or release the string.
    return query.leak();
}

bool ActualTasksRule::isBlocked(Task* task)
{
    ZDatabase::IGraph* graph = task ? task->graph() : nullptr;
    if (!graph || !graph->hasIncomingEdges(task))
        return false;
    std::unique_ptr<ZDatabase::EdgeIterator> incoming(graph->incomingEdgesIterator(task));
    while (incoming && incoming->next()) {
        ZDatabase::Edge* edge = incoming->current();
        // A link without a row still counts, so the row is tested for null first; isGone() alone
        // would treat it as deleted.
        if (edge->row() && isGone(edge->row()))
            continue;
        auto* source = dynamic_cast<Task*>(edge->source());
        // One live incomplete source is enough: with links from a completed task and an open one,
        // the open one blocks.
        if (source && !isGone(source) && !source->isComplete())
            return true;
    }
    return false;
}

bool ActualTasksRule::isActual(Task* task, ZFoundation::Container* activeLocations)
{
    // The null test must come first, since the others use the task; the walk over links comes
    // last, so completed or delegated tasks skip it.
    if (!task || isGone(task) || task->isComplete() || task->delegate() || isBlocked(task))
        return false;
    Location* location = task->location();
    if (!location)
        return true;
    // Without a container of active locations, a task that has a location is not actual.
    return activeLocations && activeLocations->indexOfObject(location) != -1;
}
