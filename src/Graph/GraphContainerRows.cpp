// The container's questions about the database rows of its vertices and
// edges, asked while a commit's change sets are readable.

#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/GraphContainer.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

namespace {

// A null object fails both casts and gives null, like an object of any other class.
DBObject* rowOf(const ZFoundation::Object* object)
{
    if (auto* vertex = dynamic_cast<const Vertex*>(object))
        return vertex->row();
    if (auto* edge = dynamic_cast<const Edge*>(object))
        return edge->row();
    return nullptr;
}

// A missing row counts as not deleted, so a vertex or edge without one is never dropped on this
// ground.
bool isDeletedRow(const DBObject* row)
{
    return row && (row->state() == DBObject::DeletionPending || row->state() == DBObject::Deleted);
}

} // namespace

int GraphContainer::concernsObject(ZFoundation::Object* object)
{
    Database* database = _graph ? _graph->database() : nullptr;
    DBObject* row = rowOf(object);
    if (!database || !row)
        return 0;
    // Deletions are looked up first, so a row that is in both tables answers 2 and
    // acceptsUpdatedRow is not asked.
    if (const Database::ObjectTable* deleted = database->deletedObjects(row->entity()))
        if (deleted->containsObject(row))
            return 2;
    if (const Database::ObjectTable* updated = database->updatedObjects(row->entity()))
        if (updated->containsObject(row))
            return acceptsUpdatedRow(row) ? 1 : 0;
    return 0;
}

// Asks only for the row's state, not the commit's tables, so it also answers outside a commit. A
// null vertex is not deleted.
bool GraphContainer::isVertexDeleted(const Vertex* vertex) const { return vertex && isDeletedRow(vertex->row()); }

bool GraphContainer::isEdgeDeleted(const Edge* edge) const { return edge && isDeletedRow(edge->row()); }

} // namespace ZDatabase
