// The order in which a commit pass saves its objects: a temporary in-memory
// graph with one vertex per pending object and an edge from each pending
// object to the pending objects that refer to it, ordered topologically.

#include "Database/Database.h"

#include "Database/DBObject.h"
#include "Database/DBObjectCache.h"
#include "Database/Entity.h"
#include "Database/Relationship.h"
#include "Graph/DBObjectVertex.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"

#include <map>
#include <memory>
#include <utility>

namespace ZDatabase {

using namespace ZFoundation;

namespace {
// The pending objects of one per-entity map in the order a copy of the map
// iterates: buckets ascending, and within a bucket the reverse of the map's
// own order (the copy inserts each entry at the head of its chain).
template <class KeyPolicy, class ValuePolicy>
void appendPending(const Map<KeyPolicy, ValuePolicy>& map, std::vector<DBObject*>& out)
{
    std::vector<DBObject*> bucketMembers;
    uint64_t bucket = UINT64_MAX;
    auto flush = [&] {
        out.insert(out.end(), bucketMembers.rbegin(), bucketMembers.rend());
        bucketMembers.clear();
    };
    std::lock_guard lock(map.mutex());
    for (auto& entry : map.entries()) {
        uint64_t entryBucket = KeyPolicy::hash(entry.key()) % map.bucketCount();
        if (entryBucket != bucket) {
            flush();
            bucket = entryBucket;
        }
        DBObject* object = entry.value();
        if (object && object->isPending())
            bucketMembers.push_back(object);
    }
    flush();
}

// A reference from `referrer` to `referenced`, both pending.
using Reference = std::pair<DBObject*, DBObject*>;

// Whether some reference between the two is NOT NULL: such a reference
// cannot be written as NULL first and set later.
using NotNullReferences = std::map<Reference, bool>;

bool isNotNull(const NotNullReferences& references, DBObject* referrer, DBObject* referenced)
{
    auto it = references.find({referrer, referenced});
    return it != references.end() && it->second;
}

class SavingOrderGraph {
public:
    SavingOrderGraph() : _graph(adopt((new Graph())->initInMemory())) { _graph->setReportingChanges(false); }

    // One vertex for the object, and an edge to it from each pending object it
    // refers to, unless the two are joined already.
    void addDependencies(DBObject* object)
    {
        Vertex* vertex = vertexFor(object);
        std::vector<DBObject*> related;
        for (Object* o : object->entity()->relationships()) {
            auto* relationship = static_cast<Relationship*>(o);
            DBObject* other = object->relatedObject(relationship);
            if (!other || !other->isPending() || other == object)
                continue;
            bool& notNull = _notNull[{object, other}];
            notNull = notNull || relationship->notNull();
            related.push_back(other);
        }
        for (DBObject* other : related) {
            Vertex* otherVertex = vertexFor(other);
            if (Edge* reverse = _graph->edgeWithForeignID(ForeignID(vertex->identifier(), otherVertex->identifier()))) {
                // The two refer to each other and `other` is saved after this
                // object. Turn the edge round when only that keeps a NOT NULL
                // reference from being written before its object has a row.
                bool needsOtherFirst = other->state() == DBObject::New && isNotNull(_notNull, object, other);
                bool needsThisFirst = object->state() == DBObject::New && isNotNull(_notNull, other, object);
                if (needsOtherFirst && !needsThisFirst) {
                    _graph->removeEdge(reverse);
                    addEdge(otherVertex, vertex);
                }
                continue;
            }
            if (!_graph->areConnected(otherVertex, vertex))
                addEdge(otherVertex, vertex);
        }
    }

    std::vector<ObjPtr<DBObject>> order()
    {
        auto ordered = adopt(_graph->topologicalOrder());
        while (ordered->count() < _graph->vertexCount()) {
            // Objects on a cycle of references: drop one edge of a cycle and order again.
            if (!breakCycle(ordered.get()))
                break;
            ordered = adopt(_graph->topologicalOrder());
        }
        std::vector<ObjPtr<DBObject>> objects;
        objects.reserve(_graph->vertexCount());
        HashTablePointer<Vertex> done;
        for (Object* o : *ordered) {
            done.add(static_cast<Vertex*>(o));
            objects.emplace_back(static_cast<DBObjectVertex*>(o)->object());
        }
        // Never leave an object out: its references are set once all have rows.
        std::unique_ptr<VertexIterator> vertices(_graph->vertexIterator());
        while (ordered->count() < _graph->vertexCount() && vertices->next())
            if (!done.containsObject(vertices->current()))
                objects.emplace_back(static_cast<DBObjectVertex*>(vertices->current())->object());
        return objects;
    }

private:
    static String* key()
    {
        static ConstString s("db_object");
        return &s;
    }

    Vertex* vertexFor(DBObject* object)
    {
        if (Vertex* vertex = _graph->vertexForKey(key(), object))
            return vertex;
        auto vertex = adopt(static_cast<DBObjectVertex*>(_graph->createVertex(&DBObjectVertex::ownClass())));
        vertex->setDBObject(object);
        _graph->addVertex(vertex.get());
        return vertex.get();
    }

    void addEdge(Vertex* from, Vertex* to) { _graph->addEdge(adopt(_graph->createEdge(&Edge::ownClass(), from, to)).get()); }

    // Removes one edge that lies on a cycle among the unordered vertices,
    // preferring one the save does not need (its referenced object has a row
    // already), then one whose references may be written as NULL first.
    bool breakCycle(Array* ordered)
    {
        HashTablePointer<Vertex> done;
        for (Object* o : *ordered)
            done.add(static_cast<Vertex*>(o));
        Edge* best = nullptr;
        int bestRank = 3;
        std::unique_ptr<EdgeIterator> edges(_graph->edgeIterator());
        while (edges->next()) {
            Edge* edge = edges->current();
            if (done.containsObject(edge->source()) || done.containsObject(edge->target()))
                continue;
            if (!_graph->isReachable(edge->target(), edge->source(), nullptr))
                continue;
            auto* referenced = static_cast<DBObjectVertex*>(edge->source())->object();
            auto* referrer = static_cast<DBObjectVertex*>(edge->target())->object();
            int rank = referenced->state() != DBObject::New ? 0 : !isNotNull(_notNull, referrer, referenced) ? 1 : 2;
            if (rank < bestRank) {
                best = edge;
                bestRank = rank;
            }
        }
        if (!best)
            return false;
        _graph->removeEdge(best);
        return true;
    }

    ObjPtr<Graph> _graph;
    NotNullReferences _notNull;
};
} // namespace

std::vector<ObjPtr<DBObject>> Database::pendingObjectsInSavingOrder()
{
    if (!_mayHavePendingObjects)
        return {};
    _mayHavePendingObjects = false;
    std::vector<DBObject*> pending;
    for (auto& entity : _cache->allObjectsByRowid().entries())
        appendPending(*entity.value(), pending);
    for (auto& entity : _cache->allObjectsByForeignID().entries())
        appendPending(*entity.value(), pending);
    if (pending.empty())
        return {};
    // Held while relationships are followed, which may load objects.
    std::vector<ObjPtr<DBObject>> held(pending.begin(), pending.end());
    SavingOrderGraph graph;
    for (DBObject* object : pending)
        graph.addDependencies(object);
    return graph.order();
}

} // namespace ZDatabase
