#include "Graph/GenericGraphContainer.h"

#include "Database/DBBindable.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/ExactCast.h"
#include "Database/ExternalID.h"
#include "Database/Relationship.h"
#include "Database/QueryResult.h"
#include "Database/RadixSort.h"
#include "Database/Model.h"
#include "Database/SQLIdentifier.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Object;
using ZFoundation::String;

ZF_DEFINE_CLASS(GenericGraphContainer, BaseGraphContainer)

namespace {

// The ids as a JSON array, for json_each.
std::string jsonList(const std::vector<int64_t>& ids)
{
    std::string list = "[";
    for (int64_t id : ids)
        list += (list.size() > 1 ? "," : "") + std::to_string(id);
    return list + "]";
}

// A link by its ends' ids, ordered by source, then target.
struct LinkEnds {
    int64_t source, target;
    bool operator<(const LinkEnds& other) const
    {
        return source != other.source ? source < other.source : target < other.target;
    }
};

// Sorts the links. Ends that fit 64 bits together, as ids usually do, are
// sorted by their digits, which is linear and does not branch on the data.
void sortLinks(std::vector<LinkEnds>& links)
{
    int64_t maxSource = 0, maxTarget = 0;
    bool small = true;
    for (const LinkEnds& link : links) {
        small = small && link.source >= 0 && link.target >= 0;
        maxSource = std::max(maxSource, link.source);
        maxTarget = std::max(maxTarget, link.target);
    }
    unsigned targetBits = bitsFor(static_cast<uint64_t>(maxTarget));
    unsigned bits = bitsFor(static_cast<uint64_t>(maxSource)) + targetBits;
    if (!small || bits > 64) {
        std::sort(links.begin(), links.end());
        return;
    }
    // Each link as one number, which holds both ends.
    std::vector<uint64_t> keys;
    keys.reserve(links.size());
    for (const LinkEnds& link : links)
        keys.push_back((targetBits < 64 ? static_cast<uint64_t>(link.source) << targetBits : 0) |
                       static_cast<uint64_t>(link.target));
    radixSort(keys, bits, [](uint64_t key) { return key; });
    uint64_t targetMask = targetBits < 64 ? (uint64_t(1) << targetBits) - 1 : ~uint64_t(0);
    for (size_t i = 0; i < keys.size(); ++i)
        links[i] = {static_cast<int64_t>(targetBits < 64 ? keys[i] >> targetBits : 0),
                    static_cast<int64_t>(keys[i] & targetMask)};
}

} // namespace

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
    bool vertices = _vertexContainer->objectCountDidChange();
    bool edges = vertices || commitTouchedEdges();
    if (edges)
        update(vertices, edges);
    if (!_vertexContainer->objectCountDidChange() && _vertexContainer->sectioningDidChange())
        rebuildSections();
    if (_vertexContainer->objectContentDidChange() || _vertexContainer->sectioningDidChange())
        postContentChangeIfMade();
}

void GenericGraphContainer::vertexContainerDidCommit(ZFoundation::Notification*, void*)
{
    if (commitTouchedEdges())
        update(false, true);
}

bool GenericGraphContainer::canApplyCommit(Entity* edges) const
{
    Database* database = graph() ? graph()->database() : nullptr;
    if (!database || !edges || !database->touchedEntities() || database->hasUntrackedChanges(edges))
        return false;
    // An updated link may have changed its ends.
    const Database::ObjectTable* updated = database->updatedObjects(edges);
    return !updated || updated->count() == 0;
}

void GenericGraphContainer::update(bool vertices, bool edges)
{
    Entity* edgeEntity = this->edgeEntity();
    if (!canApplyCommit(edgeEntity)) {
        reload((vertices ? unsigned(ReloadVertices) : 0u) | (edges ? unsigned(ReloadEdges) : 0u));
        return;
    }
    Database* database = graph()->database();
    std::vector<ZFoundation::ObjPtr<Vertex>> left;
    std::vector<Vertex*> came;
    bool verticesChanged = false;
    std::vector<DBObject*> leftRows, cameRows;
    if (vertices && _vertexContainer->rowChangesOfCommit(leftRows, cameRows)) {
        // The vertex container says which rows left and came.
        for (DBObject* object : leftRows)
            if (auto* row = exactOrDynamicCast<VertexDBData>(object); row && holdsVertex(row->vertex())) {
                left.emplace_back(row->vertex());
                verticesChanged = removeVertex(row->vertex()) || verticesChanged;
            }
        for (DBObject* object : cameRows)
            if (auto* row = exactOrDynamicCast<VertexDBData>(object); row && row->vertex() && insertVertex(row->vertex())) {
                came.push_back(row->vertex());
                verticesChanged = true;
            }
    } else if (vertices) {
        verticesChanged = takeFreshVertices(left, came);
    }
    bool edgesChanged = false;
    // Links of vertices that left, and links the commit deleted; held, and
    // each once (a link of two vertices that left is found from both).
    std::vector<Edge*> found;
    for (const auto& vertex : left)
        appendEdgesOf(vertex.get(), found);
    if (const Database::ObjectTable* deleted = database->deletedObjects(edgeEntity)) {
        std::lock_guard lock(deleted->mutex());
        for (DBObject* object : *deleted)
            if (auto* row = exactOrDynamicCast<EdgeDBData>(object); row && row->edge())
                found.push_back(row->edge());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<ZFoundation::ObjPtr<Edge>> gone(found.begin(), found.end());
    for (const auto& edge : gone)
        edgesChanged = removeEdge(edge.get()) || edgesChanged;
    // Links the commit inserted, and the stored links of vertices that came.
    bool complete = true;
    std::vector<Edge*> candidates = storedEdgesOf(came, &complete);
    if (!complete) {
        // The links of the vertices that came could not be read: read them all.
        finishChanges(verticesChanged, refillEdges() || edgesChanged);
        return;
    }
    if (const Database::ObjectTable* inserted = database->insertedObjects(edgeEntity)) {
        std::lock_guard lock(inserted->mutex());
        for (DBObject* object : *inserted)
            if (auto* row = exactOrDynamicCast<EdgeDBData>(object))
                candidates.push_back(row->edge());
    }
    // In key order, so that the tables do not depend on the order of the sets.
    std::sort(candidates.begin(), candidates.end(), [](Edge* a, Edge* b) {
        return std::pair(a ? a->key().ids[0] : 0, a ? a->key().ids[1] : 0) <
               std::pair(b ? b->key().ids[0] : 0, b ? b->key().ids[1] : 0);
    });
    for (Edge* edge : candidates)
        if (edge && holdsVertex(edge->source()) && holdsVertex(edge->target()))
            edgesChanged = insertEdge(edge) || edgesChanged;
    finishChanges(verticesChanged, edgesChanged);
}

std::vector<Edge*> GenericGraphContainer::storedEdgesOf(const std::vector<Vertex*>& vertices, bool* complete) const
{
    *complete = true;
    std::vector<Edge*> edges;
    Database* database = graph()->database();
    Entity* entity = edgeEntity();
    if (vertices.empty() || !isSQLIdentifier(entity->tableName()))
        return edges;
    std::vector<int64_t> rowids;
    for (Vertex* vertex : vertices)
        if (VertexDBData* row = vertex->row())
            rowids.push_back(row->rowid());
    std::string ids = jsonList(rowids);
    // Both ends, each through its own index.
    auto sql = adopt(new String("SELECT rowid AS rowid, * FROM %@ WHERE source_id IN (SELECT value FROM json_each(?)) "
                                "UNION SELECT rowid AS rowid, * FROM %@ WHERE target_id IN (SELECT value FROM json_each(?))",
                                entity->tableName(), entity->tableName()));
    auto text = adopt(String::fromUTF8(ids));
    DBStatement statement;
    DBStatement::Bindings bindings;
    bindings.append(adopt((new BindableStringAdapter())->setString(text.get())).get());
    bindings.append(adopt((new BindableStringAdapter())->setString(text.get())).get());
    statement.init(sql.get(), bindings);
    bool failed = false;
    auto rows = adopt(database->objectsForStatement(entity, statement, nullptr, nullptr, &failed));
    if (failed)
        *complete = false;
    for (Object* object : *rows)
        if (auto* row = exactOrDynamicCast<EdgeDBData>(static_cast<DBObject*>(object)))
            edges.push_back(row->edge());
    return edges;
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
            update(false, true);
    }
}

void GenericGraphContainer::fillVertices(VertexMap& vertices)
{
    std::vector<Vertex*> listed;
    GenericGraphContainer::listVertices(listed);
    enterVertices(vertices, listed);
}

bool GenericGraphContainer::listVertices(std::vector<Vertex*>& vertices)
{
    if (!_vertexContainer)
        return true;
    uint64_t count = _vertexContainer->count();
    vertices.reserve(count);
    for (uint64_t i = 0; i < count; ++i) {
        auto* row = exactOrDynamicCast<VertexDBData>(_vertexContainer->objectAtIndex(i));
        if (Vertex* vertex = row ? row->vertex() : nullptr)
            vertices.push_back(vertex);
    }
    return true;
}

void GenericGraphContainer::fillEdges(EdgeMap& edges)
{
    std::vector<Edge*> listed;
    GenericGraphContainer::listEdges(listed);
    enterEdges(edges, listed);
}

bool GenericGraphContainer::listEdges(std::vector<Edge*>& edges)
{
    Database* database = graph() ? graph()->database() : nullptr;
    Entity* entity = edgeEntity();
    String* query = _vertexContainer ? _vertexContainer->query() : nullptr;
    if (!database || !entity || !query || !isSQLIdentifier(entity->tableName()))
        return true;
    if (listCachedEdges(database, entity, query, edges))
        return true;
    edges.clear();
    // Joined by source and only tested by target ("+" keeps the target out of
    // the index): an IN on both columns of the links' unique index would
    // probe every pair of ids.
    auto sql = adopt(new String("WITH vertex_ids(%@) AS (SELECT %@ FROM (%@)) SELECT e.* FROM %@ AS e JOIN vertex_ids "
                                "ON e.source_id = vertex_ids.%@ WHERE +e.target_id IN vertex_ids",
                                DBObject::idKey(), DBObject::idKey(), query, entity->tableName(), DBObject::idKey()));
    auto rows = adopt(database->objectsForQuery(entity, sql.get(), nullptr, nullptr));
    for (Object* object : *rows) {
        auto* row = exactOrDynamicCast<EdgeDBData>(static_cast<DBObject*>(object));
        if (Edge* edge = row ? row->edge() : nullptr)
            edges.push_back(edge);
    }
    return true;
}

bool GenericGraphContainer::listCachedEdges(Database* database, Entity* entity, const String* query,
                                            std::vector<Edge*>& edges) const
{
    // The rows are usually all cached already (the graph loads them): found
    // by their ends' ids, they need neither reading nor an Array. A row that
    // is not cached needs the full read, which makes its object.
    ExternalID* externalID = entity->externalID();
    Relationship* first = externalID && externalID->count() == 2 ? externalID->components()[0] : nullptr;
    Relationship* second = externalID && externalID->count() == 2 ? externalID->components()[1] : nullptr;
    static ZFoundation::ConstString sourceColumn("source_id");
    static ZFoundation::ConstString targetColumn("target_id");
    auto isEnd = [](Relationship* end) {
        return end && end->column() && (end->column()->isEqual(&sourceColumn) || end->column()->isEqual(&targetColumn));
    };
    // Keys of other columns are found by the full read.
    if (!isEnd(first) || !isEnd(second) || first->column()->isEqual(second->column()))
        return false;
    // The edge query's join, done here as SQLite does it: the query's ids
    // in the query's order, and for each the links from it (by the index on
    // both ends: target ascending) whose target is among the ids too. A
    // repeated id repeats its links. Without the join's temporary tables
    // this costs a tenth.
    auto idSQL = adopt(new String("SELECT %@ FROM (%@)", DBObject::idKey(), query));
    auto idRows = adopt(database->prepare(idSQL.get()));
    std::vector<int64_t> ids;
    while (idRows && idRows->step())
        ids.push_back(idRows->longLongColumn(0));
    // A query that cannot be read enters nothing.
    if (!idRows || idRows->failed())
        return true;
    std::vector<int64_t> known = ids;
    if (!std::is_sorted(known.begin(), known.end()))
        std::sort(known.begin(), known.end());
    // A few ids (against the links the graph holds) have their links found
    // through the index; else the links are read whole.
    ZFoundation::ObjPtr<QueryResult> rows;
    std::vector<LinkEnds> links;
    if (graph() && known.size() * 8 < graph()->edgeCount()) {
        auto sql = adopt(new String("SELECT source_id, target_id FROM %@ WHERE source_id IN "
                                    "(SELECT value FROM json_each(?))",
                                    entity->tableName()));
        auto text = adopt(String::fromUTF8(jsonList(known)));
        DBStatement statement;
        DBStatement::Bindings bindings;
        bindings.append(adopt((new BindableStringAdapter())->setString(text.get())).get());
        statement.init(sql.get(), bindings);
        rows = adopt(database->execute(statement));
    } else {
        auto sql = adopt(new String("SELECT source_id, target_id FROM %@", entity->tableName()));
        rows = adopt(database->prepare(sql.get()));
        // The graph holds every link.
        links.reserve(graph() ? graph()->edgeCount() : 0);
    }
    while (rows && rows->step())
        links.push_back({rows->longLongColumn(0), rows->longLongColumn(1)});
    if (!rows || rows->failed())
        return true;
    // The scan usually reads the index on both ends: in order already.
    if (!std::is_sorted(links.begin(), links.end()))
        sortLinks(links);
    bool targetFirst = first->column()->isEqual(&targetColumn);
    for (int64_t id : ids) {
        auto from = std::lower_bound(links.begin(), links.end(), LinkEnds{id, INT64_MIN});
        for (; from != links.end() && from->source == id; ++from) {
            if (!std::binary_search(known.begin(), known.end(), from->target))
                continue;
            // The row's key: its ends' ids in the order of the key's components.
            DBObject* object = database->objectForForeignID(
                entity, targetFirst ? ForeignID(from->target, id) : ForeignID(id, from->target));
            if (!object)
                return false;
            auto* row = exactOrDynamicCast<EdgeDBData>(object);
            if (Edge* edge = row ? row->edge() : nullptr)
                edges.push_back(edge);
        }
    }
    return true;
}

} // namespace ZDatabase
