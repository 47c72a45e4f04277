#pragma once
// A database over the bound-graph fixture model (vertices with typed
// columns, links between them), a graph that records its reports, and
// short ways to make rows.

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/Set.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"
#include "support/DatabaseTestSupport.h"
#include "support/TestObjects.h"
#include "support/TestPaths.h"

#include <string>
#include <vector>

namespace BoundGraphTest {

using namespace ZDatabase;
using QuilloryTest::str;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

inline std::string fixture(const char* name) { return QuilloryTest::fixturesFolder() + "/graph/" + name; }

inline ObjPtr<Database> openBound(const std::string& path = ":memory:")
{
    auto db = adopt(new Database());
    db->init(path.c_str(), fixture("bound.xml").c_str());
    return db;
}

// The sizes of one graphDidChange: inserted and removed vertices, inserted
// and removed edges (-1 for a null Set).
struct Report {
    int64_t insertedVertices, removedVertices, insertedEdges, removedEdges;
    bool operator==(const Report&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << "{" << r.insertedVertices << "," << r.removedVertices << "," << r.insertedEdges << ","
               << r.removedEdges << "}";
}

class RecordingGraph : public Graph {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &Graph::ownClass(); }
    void graphDidChange(ZFoundation::Set* iv, ZFoundation::Set* rv, ZFoundation::Set* ie,
                        ZFoundation::Set* re) override
    {
        Graph::graphDidChange(iv, rv, ie, re);
        auto size = [](ZFoundation::Set* s) { return s ? static_cast<int64_t>(s->count()) : -1; };
        reports.push_back({size(iv), size(rv), size(ie), size(re)});
    }
    std::vector<Report> reports;
};

inline ObjPtr<RecordingGraph> bindGraph(Database* db)
{
    auto graph = adopt(new RecordingGraph());
    graph->initWithDatabase(db);
    return graph;
}

inline Entity* vertexEntity(Database* db) { return db->model()->entityNamedCString("vertex"); }
inline Entity* edgeEntity(Database* db) { return db->model()->entityNamedCString("edge"); }

// A new stored vertex with a title, added to the graph (borrowed).
inline Vertex* addVertex(Graph* graph, const char* title)
{
    auto vertex = adopt(graph->createVertex(&Vertex::ownClass()));
    if (!vertex)
        return nullptr;
    vertex->setObject(str("title").get(), str(title).get());
    graph->addVertex(vertex.get());
    return vertex.get();
}

inline Edge* addEdge(Graph* graph, Vertex* source, Vertex* target)
{
    auto edge = adopt(graph->createEdge(&Edge::ownClass(), source, target));
    if (edge)
        graph->addEdge(edge.get());
    return edge.get();
}

inline std::string dump(Database* db, const char* sql) { return DatabaseTest::dump(db, sql); }

} // namespace BoundGraphTest
