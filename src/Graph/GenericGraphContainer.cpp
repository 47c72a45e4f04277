#include "Graph/GenericGraphContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/SQLIdentifier.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Object;
using ZFoundation::String;

ZF_DEFINE_CLASS(GenericGraphContainer, BaseGraphContainer)

GenericGraphContainer::~GenericGraphContainer() = default;

GenericGraphContainer* GenericGraphContainer::initWithContainer(DBObjectsContainer* vertexContainer, Graph* graph)
{
    stopObservingVertexContainer();
    _vertexContainer = vertexContainer;
    BaseGraphContainer::initWithGraph(graph);
    if (_vertexContainer) {
        _vertexContainer->changeNotification()->addObserver<&GenericGraphContainer::vertexContainerDidChange>(this);
        _vertexContainer->changeObservingNotification()
            ->addObserver<&GenericGraphContainer::vertexContainerDidCommit>(this);
    }
    return this;
}

void GenericGraphContainer::stopObservingVertexContainer()
{
    if (!_vertexContainer)
        return;
    _vertexContainer->changeNotification()->removeObserver(this);
    _vertexContainer->changeObservingNotification()->removeObserver(this);
}

void GenericGraphContainer::free()
{
    stopObservingVertexContainer();
    BaseGraphContainer::free();
}

bool GenericGraphContainer::supportsSectioning() const
{
    return _vertexContainer && _vertexContainer->supportsSectioning();
}

uint64_t GenericGraphContainer::sectionsCount() const
{
    return _vertexContainer ? _vertexContainer->sectionsCount() : 0;
}

bool GenericGraphContainer::sectioningDidChange() const
{
    return _vertexContainer && _vertexContainer->sectioningDidChange();
}

void GenericGraphContainer::vertexContainerDidChange(ZFoundation::Notification*, void*)
{
    // The links a commit touched are read with the new rows: one reload,
    // one structure change.
    unsigned flags = _vertexContainer->objectCountDidChange() ? unsigned(ReloadAll) : 0u;
    if (commitTouchedEdges())
        flags |= ReloadEdges;
    if (flags)
        reload(flags);
    if (!_vertexContainer->objectCountDidChange() && _vertexContainer->sectioningDidChange())
        rebuildSections();
    if (_vertexContainer->objectContentDidChange() || _vertexContainer->sectioningDidChange())
        postContentChangeIfMade();
}

void GenericGraphContainer::vertexContainerDidCommit(ZFoundation::Notification*, void*)
{
    if (commitTouchedEdges())
        reload(ReloadEdges);
}

bool GenericGraphContainer::commitTouchedEdges() const
{
    Database* database = graph() ? graph()->database() : nullptr;
    Entity* edges = edgeEntity();
    const Database::EntityTable* touched = database ? database->touchedEntities() : nullptr;
    return edges && touched && touched->containsObject(edges);
}

Entity* GenericGraphContainer::edgeEntity() const
{
    Database* database = graph() ? graph()->database() : nullptr;
    return database && database->model() ? database->model()->entityNamedCString("edge") : nullptr;
}

void GenericGraphContainer::postChangeNotification()
{
    GraphContainer::postChangeNotification();
    // A vertex container that follows the database posts once per commit,
    // after its rows are current, and the edges are reloaded then; only one
    // that does not is left to this handler.
    Database* database = graph() ? graph()->database() : nullptr;
    if (!_vertexContainer || _vertexContainer->database() != database) {
        if (commitTouchedEdges())
            reload(ReloadEdges);
    }
}

void GenericGraphContainer::fillVertices(VertexMap& vertices)
{
    if (!_vertexContainer)
        return;
    uint64_t count = _vertexContainer->count();
    for (uint64_t i = 0; i < count; ++i) {
        auto* row = dynamic_cast<VertexDBData*>(_vertexContainer->objectAtIndex(i));
        Vertex* vertex = row ? row->vertex() : nullptr;
        if (vertex) {
            std::lock_guard lock(vertices.mutex());
            vertices.setValueForKeyUnlocked(vertex->identifier(), vertex);
        }
    }
}

void GenericGraphContainer::fillEdges(EdgeMap& edges)
{
    Database* database = graph() ? graph()->database() : nullptr;
    Entity* entity = edgeEntity();
    String* query = _vertexContainer ? _vertexContainer->query() : nullptr;
    if (!database || !entity || !query || !isSQLIdentifier(entity->tableName()))
        return;
    // Joined by source and only tested by target ("+" keeps the target out of
    // the index): an IN on both columns of the links' unique index would
    // probe every pair of ids.
    auto sql = adopt(new String("WITH vertex_ids(%@) AS (SELECT %@ FROM (%@)) SELECT e.* FROM %@ AS e JOIN vertex_ids "
                                "ON e.source_id = vertex_ids.%@ WHERE +e.target_id IN vertex_ids",
                                DBObject::idKey(), DBObject::idKey(), query, entity->tableName(), DBObject::idKey()));
    auto rows = adopt(database->objectsForQuery(entity, sql.get(), nullptr, nullptr));
    std::lock_guard lock(edges.mutex());
    for (Object* object : *rows) {
        auto* row = dynamic_cast<EdgeDBData*>(static_cast<DBObject*>(object));
        if (Edge* edge = row ? row->edge() : nullptr)
            edges.setValueForKeyUnlocked(edge->key(), edge);
    }
}

} // namespace ZDatabase
