/*
 * Builds small graphs for tests without a database behind them. graphWith makes vertices and edges
 * that have no rows, while addStoredVertex and addStoredEdge put theirs on TestVertexRow and
 * TestEdgeRow objects, which answer as database rows would. The identifier helpers turn the
 * graph's collections into plain vectors of numbers that a test can compare directly.
 */
#pragma once
// Helpers for graph tests: in-memory graphs built from edge lists, and
// stand-in rows for stored vertices and edges.

#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/DictionaryUniversalStorageAdapter.h"
#include "Foundation/Set.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace GraphTest {

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// A GraphML document whose graph holds `body`.
inline std::string graphml(const std::string& body)
{
    // The body goes in as it is, without escaping, so it must already be valid XML.
    return "<?xml version=\"1.0\"?>\n<graphml><graph>" + body + "</graph></graphml>\n";
}

// A row with a settable rowid and its columns in a dictionary.
class TestVertexRow : public VertexDBData {
public:
    explicit TestVertexRow(int64_t rowid) : _rowid(rowid) {}
    // Reports the base row class, not one of its own, so code that asks for the class sees an
    // ordinary vertex row.
    const ZFoundation::FoundationClass* getClass() const override { return &VertexDBData::ownClass(); }

    int64_t rowid() const override { return _rowid; }
    void setRowid(int64_t rowid) { _rowid = rowid; }
    ZFoundation::Dictionary* columnValues() const override
    {
        // A new dictionary on each call, which the caller has to release. Adding or removing
        // entries in it leaves the row's own columns alone.
        auto* values = new ZFoundation::Dictionary();
        for (const auto& entry : _columns->entries())
            values->setObjectForKey(entry.key(), entry.value());
        return values;
    }

    // This and the accessors below go through the adapter over `_columns`, so a value set here
    // also shows up in columnValues. The rowid is kept apart and is not among the columns.
    bool hasValue(Object* key) const override { return _storage.hasValue(key); }
    Object* objectForKey(Object* key) const override { return _storage.objectForKey(key); }
    void setObject(Object* key, Object* value) override { _storage.setObject(key, value); }
    ZFoundation::String* stringForKey(Object* key) const override { return _storage.stringForKey(key); }
    bool boolForKey(Object* key) const override { return _storage.boolForKey(key); }
    void setBool(Object* key, bool value) override { _storage.setBool(key, value); }
    int32_t intForKey(Object* key) const override { return _storage.intForKey(key); }
    void setInt(Object* key, int32_t value) override { _storage.setInt(key, value); }
    int64_t longLongForKey(Object* key) const override { return _storage.longLongForKey(key); }
    void setLongLong(Object* key, int64_t value) override { _storage.setLongLong(key, value); }
    std::pair<bool, double> doubleForKey(Object* key) const override { return _storage.doubleForKey(key); }
    void setDouble(Object* key, double value) override { _storage.setDouble(key, value); }

private:
    using Object = ZFoundation::Object;
    int64_t _rowid;
    ObjPtr<ZFoundation::Dictionary> _columns = adopt(new ZFoundation::Dictionary());
    // Must stay declared after `_columns`: members are initialised in declaration order, and the
    // adapter is built on that dictionary.
    ZFoundation::DictionaryUniversalStorageAdapter _storage{_columns.get()};
};

// A link row between two vertex rows.
class TestEdgeRow : public EdgeDBData {
public:
    TestEdgeRow(TestVertexRow* source, TestVertexRow* target) : _source(source), _target(target) {}
    const ZFoundation::FoundationClass* getClass() const override { return &EdgeDBData::ownClass(); }

    // Worked out from the two rows on each call, so a later setRowid on either row changes it.
    ForeignID foreignID() const override { return ForeignID(_source->rowid(), _target->rowid()); }
    VertexDBData* sourceRow() const override { return _source.get(); }
    VertexDBData* targetRow() const override { return _target.get(); }

private:
    ObjPtr<TestVertexRow> _source;
    ObjPtr<TestVertexRow> _target;
};

inline ObjPtr<Graph> newGraph() { return adopt((new Graph())->initInMemory()); }

// Adds in-memory vertices 1..count (in that order) and the edges between them.
inline ObjPtr<Graph> graphWith(int count, const std::vector<std::pair<int, int>>& edges)
{
    auto graph = newGraph();
    for (int i = 0; i < count; ++i)
        graph->addVertex(adopt(graph->createVertex(&Vertex::ownClass())).get());
    // The pairs name vertices by identifier, counted from 1, not by index from 0. For example,
    // graphWith(3, {{1, 2}, {2, 3}}) gives the chain 1 to 2 to 3; a pair must stay within
    // 1..count.
    for (auto [s, t] : edges)
        graph->addEdge(
            adopt(graph->createEdge(&Edge::ownClass(), graph->vertexWithId(s), graph->vertexWithId(t))).get());
    return graph;
}

// A stored vertex on a new row with that rowid, added to the graph.
inline Vertex* addStoredVertex(Graph* graph, int64_t rowid)
{
    auto row = adopt(new TestVertexRow(rowid));
    auto vertex = adopt(graph->createVertex(&Vertex::ownClass(), row.get()));
    graph->addVertex(vertex.get());
    // A borrowed pointer: the local reference ends here, and the graph's own keeps the vertex
    // alive.
    return vertex.get();
}

// A stored edge on a new link row between two stored vertices, added to the graph.
inline Edge* addStoredEdge(Graph* graph, Vertex* source, Vertex* target)
{
    // The casts are unchecked, so both vertices must stand on TestVertexRow objects, as those from
    // addStoredVertex do. A vertex from graphWith will not do.
    auto row = adopt(new TestEdgeRow(static_cast<TestVertexRow*>(source->row()),
                                     static_cast<TestVertexRow*>(target->row())));
    auto edge = adopt(new Edge());
    // When the edge refuses the row, the caller gets null and the graph is left unchanged.
    if (!edge->initWithRow(row.get()))
        return nullptr;
    // Ties the row back to its edge before the graph receives the edge.
    row->setEdge(edge.get());
    graph->addEdge(edge.get());
    return edge.get();
}

// Keeps the array's order, so a test can check the order itself.
inline std::vector<int64_t> identifiers(const ZFoundation::Array* vertices)
{
    std::vector<int64_t> ids;
    for (ZFoundation::Object* o : *vertices)
        ids.push_back(static_cast<Vertex*>(o)->identifier());
    return ids;
}

// Identifiers of a Set's vertices, sorted.
inline std::vector<int64_t> identifiers(const ZFoundation::Set* vertices)
{
    std::vector<int64_t> ids;
    for (ZFoundation::Object* o : *vertices)
        ids.push_back(static_cast<Vertex*>(o)->identifier());
    // A set has no order to rely on; sorting makes the result comparable with a fixed list.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Keeps the order of the levels but sorts within each one, because the cast to Set picks the
// sorting overload. Levels holding {3, 1} and then {2} come out as {{1, 3}, {2}}.
inline std::vector<std::vector<int64_t>> levelIdentifiers(const ZFoundation::Array* levels)
{
    std::vector<std::vector<int64_t>> result;
    for (ZFoundation::Object* o : *levels)
        result.push_back(identifiers(static_cast<ZFoundation::Set*>(o)));
    return result;
}

} // namespace GraphTest
