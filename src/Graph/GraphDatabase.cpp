// The graph bound to a database: loading, the registration hooks, re-keying
// at did-commit, reset and the commit after an import.

#include "Database/Database.h"
#include "Database/ExactCast.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/BatchArena.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/RegistrationPause.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <typeinfo>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Notification;
using ZFoundation::Object;
using ZFoundation::ObjPtr;
using ZFoundation::Set;
using ZFoundation::String;

Graph* Graph::initWithDatabase(Database* database)
{
    initInMemory();
    _database = database;
    if (!_database)
        return this;
    installRegistrationHook();
    _database->setObjectUnregisteredCallback(&Graph::objectUnregistered, this);
    loadFromDatabase();
    _database->willCommitNotification()->addObserver<&Graph::databaseWillCommit>(this);
    _database->didCommitNotification()->addObserver<&Graph::databaseDidCommit>(this);
    _database->willResetNotification()->addObserver<&Graph::databaseWillReset>(this);
    _database->didResetNotification()->addObserver<&Graph::databaseDidReset>(this);
    return this;
}

void Graph::free()
{
    if (_database) {
        // Another graph may have taken the hooks over: those stay.
        if (_database->objectRegisteredContext() == this)
            _database->setObjectRegisteredCallback(nullptr, nullptr);
        if (_database->objectUnregisteredContext() == this)
            _database->setObjectUnregisteredCallback(nullptr, nullptr);
        _database->willCommitNotification()->removeObserver(this);
        _database->didCommitNotification()->removeObserver(this);
        _database->willResetNotification()->removeObserver(this);
        _database->didResetNotification()->removeObserver(this);
    }
    Object::free();
}

void Graph::installRegistrationHook()
{
    if (_database)
        _database->setObjectRegisteredCallback(&Graph::objectRegistered, this);
}

Entity* Graph::modelEntity(const char* name) const
{
    Model* model = _database ? _database->model() : nullptr;
    return model ? model->entityNamedCString(name) : nullptr;
}

void Graph::loadFromDatabase()
{
    if (!_database)
        return;
    std::vector<Entity*> entities;
    if (const ZFoundation::Dictionary* byClass = vertexEntities()) {
        for (const auto& entry : byClass->entries())
            if (auto* entity = dynamic_cast<Entity*>(entry.value()))
                entities.push_back(entity);
    } else if (Entity* vertexEntity = modelEntity("vertex")) {
        entities.push_back(vertexEntity);
    }
    if (Entity* edgeEntity = modelEntity("edge"))
        entities.push_back(edgeEntity);
    beginUpdates();
    std::vector<ObjPtr<DBObject>> registered;
    std::vector<DBObject*> placed;
    {
        // The graph's rows, vertices and edges live and go together: made
        // side by side in slabs.
        ZFoundation::BatchArena::Scope batch;
        for (Entity* entity : entities) {
            registered.clear();
            _hookRegistered = &registered;
            auto rows = adopt(_database->objectsForQueryFormat(entity, "SELECT rowid AS rowid, * FROM %@",
                                                               entity->tableName()));
            _hookRegistered = nullptr;
            // Once the edge rows come every vertex is in: room for all their tables at once.
            _incoming.reserve(vertexCount());
            _outgoing.reserve(vertexCount());
            placed.clear();
            placeRows(registered, placed);
            // Rows the database knew before were not registered by the read. The
            // rows placed came in the result's order: those are skipped in step
            // (placing a placed row changes nothing).
            size_t next = 0;
            for (Object* object : *rows) {
                auto* row = static_cast<DBObject*>(object);
                if (next < placed.size() && placed[next] == row)
                    ++next;
                else
                    placeRow(row);
            }
        }
    }
    endUpdates();
}

const ZFoundation::FoundationClass* Graph::vertexClassForRow(const VertexDBData* row) const
{
    const ZFoundation::Dictionary* byClass = vertexEntities();
    if (!byClass)
        return &Vertex::ownClass();
    if (!row)
        return nullptr;
    for (const auto& entry : byClass->entries()) {
        auto* name = dynamic_cast<String*>(entry.key());
        if (name && entry.value() == row->entity())
            return ZFoundation::classNamed(name->utf8String());
    }
    return nullptr;
}

bool Graph::placeRow(DBObject* object)
{
    // A plain link row is no vertex row: its failing cast, the costly kind
    // through the virtual base, is skipped.
    bool plainLink = object && typeid(*object) == typeid(EdgeDBData);
    if (auto* row = plainLink ? nullptr : exactOrDynamicCast<VertexDBData>(object)) {
        if (row->vertex() && row->vertex()->graph() == this)
            return true;
        auto vertex = adopt(createVertex(vertexClassForRow(row), row));
        if (vertex)
            addVertex(vertex.get());
        return bool(vertex);
    }
    if (auto* row = exactOrDynamicCast<EdgeDBData>(object)) {
        Edge* bound = row->edge();
        if (bound && edgeWithForeignID(bound->key()) == bound)
            return true;
        auto edge = adopt(exactOrDynamicCast<Edge>(Edge::ownClass().newInstance()));
        if (!edge || !edge->initWithRow(row))
            return false;
        row->setEdge(edge.get());
        addEdge(edge.get());
        return true;
    }
    return false;
}

void Graph::placeRows(const std::vector<ObjPtr<DBObject>>& rows, std::vector<DBObject*>& placed)
{
    std::vector<Edge*> awaiting;
    _edgesAwaitingEnds = &awaiting;
    // A row the database let go of since is not placed: the hook would have
    // taken it out again.
    for (const ObjPtr<DBObject>& row : rows)
        if (row->database() == _database.get() && placeRow(row.get()))
            placed.push_back(row.get());
    enterAwaitingEnds();
    _edgesAwaitingEnds = nullptr;
}

void Graph::enterAwaitingEnds()
{
    if (!_edgesAwaitingEnds || _edgesAwaitingEnds->empty())
        return;
    std::vector<uint32_t> order(_edgesAwaitingEnds->size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    VertexEdgeTables::addToEndsInOrder(_incoming, _outgoing, *_edgesAwaitingEnds, order);
    _edgesAwaitingEnds->clear();
    // The edges were reported when added, before they entered the tables.
    dropArrays();
    _changeRecord.forget();
}

void Graph::objectRegistered(DBObject* object, void* graph)
{
    if (!object || !graph)
        return;
    auto* self = static_cast<Graph*>(graph);
    // A read in progress: placed once it is done.
    if (self->_hookRegistered)
        self->_hookRegistered->push_back(object);
    else
        self->placeRow(object);
}

void Graph::objectUnregistered(DBObject* object, void* context)
{
    auto* graph = static_cast<Graph*>(context);
    if (!object || !graph)
        return;
    if (auto* row = exactOrDynamicCast<VertexDBData>(object)) {
        Vertex* vertex = row->vertex();
        if (vertex && vertex->graph() == graph)
            graph->removeVertex(vertex, false);
    } else if (auto* row = exactOrDynamicCast<EdgeDBData>(object)) {
        Edge* edge = row->edge();
        if (edge && (graph->edgeWithForeignID(edge->key()) == edge || graph->edgeWithForeignID(edge->storedKey()) == edge))
            graph->removeEdge(edge);
    }
}

void Graph::databaseWillCommit(Notification*, void*)
{
    if (_reportingChanges && !_commitBatchOpen) {
        _commitBatchOpen = true;
        beginUpdates();
    }
}

void Graph::databaseDidCommit(Notification*, void*)
{
    applyCommittedRowids();
    if (_commitBatchOpen) {
        _commitBatchOpen = false;
        endUpdates();
    }
}

void Graph::loadAfterReset()
{
    if (!_awaitingLoadAfterReset)
        return;
    _awaitingLoadAfterReset = false;
    loadFromDatabase();
}

void Graph::applyCommittedRowids()
{
    bool rekeyed = false;
    if (const Database::EntityTable* touched = _database ? _database->touchedEntities() : nullptr) {
        if (const ZFoundation::Dictionary* byClass = vertexEntities()) {
            for (const auto& entry : byClass->entries())
                rekeyed = rekeyVertices(dynamic_cast<Entity*>(entry.value())) || rekeyed;
        } else {
            // Temporary ids are unique across entities: every entity's map can be applied.
            std::vector<Entity*> entities;
            for (Entity* entity : *touched)
                entities.push_back(entity);
            for (Entity* entity : entities)
                rekeyed = rekeyVertices(entity) || rekeyed;
        }
    } else {
        rekeyed = true;
        _changeRecord.forget();
    }
    // New rows' edges now hash by their final keys, and re-keyed entries sit
    // elsewhere in the tables: both decide the orders. Without a vertex
    // re-keyed the arrays stand (every other change of the tables drops them
    // when it is made), and the containers that each apply the commit's row
    // ids keep them for the searches that follow.
    if (rekeyed)
        dropArrays();
}

bool Graph::rekeyVertices(Entity* entity)
{
    const Database::RowidRemap* remap = entity ? _database->entityRowidRemapGet(entity) : nullptr;
    if (!remap)
        return false;
    bool rekeyed = false;
    for (const auto& pair : remap->entries()) {
        ObjPtr<Vertex> vertex = _vertices.valueForKey(pair.key());
        if (!vertex)
            continue;
        if (!rekeyed)
            _changeRecord.forget();
        rekeyed = true;
        _vertices.removeValueForKey(pair.key());
        _vertices.setValueForKey(pair.value(), vertex.get());
        vertex->setIdentifier(pair.value());
        rekeyEdges(_outgoing, vertex.get());
        rekeyEdges(_incoming, vertex.get());
    }
    return rekeyed;
}

void Graph::rekeyEdges(const VertexEdgeTables& side, const Vertex* vertex)
{
    // The edges go in the order a Set of them would hand them out (bucket of
    // the edge's hash ascending, the later edge first within a bucket; of
    // equal edges only the first), as the key table's order follows it.
    struct Item {
        ObjPtr<Edge> edge;
        uint64_t bucket;
        size_t sequence;
    };
    // A vertex has a few edges on a side: they fit on the stack.
    std::array<std::byte, 16 * sizeof(Item)> stack;
    std::pmr::monotonic_buffer_resource memory(stack.data(), stack.size());
    std::pmr::vector<Item> items(&memory);
    side.forEach(vertex, [&](Edge* edge) {
        items.push_back({edge, edge->hash() % ZFoundation::Set::kDefaultBucketCount, items.size()});
    });
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.bucket != b.bucket ? a.bucket < b.bucket : a.sequence > b.sequence;
    });
    for (size_t i = 0; i < items.size(); ++i) {
        // Within a bucket the earlier edges come after this one.
        bool shadowed = false;
        for (size_t j = i + 1; j < items.size() && items[j].bucket == items[i].bucket && !shadowed; ++j)
            shadowed = items[j].edge->isEqual(items[i].edge.get());
        if (shadowed)
            continue;
        Edge* edge = items[i].edge.get();
        if (_edges.valueForKey(edge->storedKey()) == edge)
            _edges.removeValueForKey(edge->storedKey());
        if (edge->row() && edge->row()->foreignID().count != 0)
            edge->setKey(edge->row()->foreignID());
        _edges.setValueForKey(edge->key(), edge);
    }
}

void Graph::clearTables()
{
    _incoming.clear();
    _outgoing.clear();
    _edges.removeAllObjects();
    for (const auto& entry : _vertices.entries())
        if (entry.value()->graph() == this)
            entry.value()->setGraph(nullptr);
    _vertices.removeAllObjects();
    _keyIndex = adopt(new ZFoundation::Dictionary(10));
    forgetCachedAnswers();
    _changeRecord.forget();
}

bool Graph::commit(const String*)
{
    if (!_database)
        return true;
    bool saved = _database->commit();
    installRegistrationHook();
    return saved;
}

} // namespace ZDatabase
