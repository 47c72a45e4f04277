// Synced rows behind a stored graph: one row part shared by the synced
// object and the graph's vertex or edge row.

#include "Database/CRDT/CRDTVertexDBData.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "SyncTestSupport.h"

namespace SyncTest {

using ZCRDT::CRDTEdgeDBData;
using ZCRDT::CRDTVertexDBData;

// Builds a graph of two vertices and one edge whose rows are synced objects, commits it, and reads
// it back through a second connection. The first half creates through the graph and checks through
// the CRDT types. The second half looks the same rows up in the database, by UUID and by edge
// ends, after the first graph and connection are released.
TEST(SyncedGraphRows, AStoredGraphOverSyncedRows)
{
    DatabaseTest::TempFolder folder;
    std::string description = folder.file("graph.crdt");
    writeFile(description, R"(<?xml version="1.0"?><model version="1"><graph>
        <vertex name="vertex" table="vertices" class="CRDTVertexDBData">
          <column name="title" type="varchar" notnull="false"/></vertex>
        <edge name="edge" table="edges" class="CRDTEdgeDBData" source="vertex" target="vertex"/>
        </graph></model>)");
    auto db = openSynced(folder.file("data.sqlite"), description);
    ASSERT_TRUE(db->isOpen());
    auto graph = adopt((new ZDatabase::Graph())->initWithDatabase(db.get()));
    auto a = adopt(graph->createVertex(&ZDatabase::Vertex::ownClass()));
    auto b = adopt(graph->createVertex(&ZDatabase::Vertex::ownClass()));
    ASSERT_TRUE(a && b);
    graph->addVertices({a.get(), b.get()});
    auto edge = adopt(graph->createEdge(&ZDatabase::Edge::ownClass(), a.get(), b.get()));
    ASSERT_TRUE(edge);
    graph->addEdge(edge.get());
    // The cast gives null if the row is not of the class named in the XML, so the assertion below
    // also tests the class attributes.
    auto* sourceRow = dynamic_cast<CRDTVertexDBData*>(a->row());
    auto* targetRow = dynamic_cast<CRDTVertexDBData*>(b->row());
    auto* edgeRow = dynamic_cast<CRDTEdgeDBData*>(edge->row());
    ASSERT_TRUE(sourceRow && targetRow && edgeRow);
    EXPECT_EQ(edgeRow->foreignUUID(), ZCRDT::ForeignUUID(sourceRow->uuid(), targetRow->uuid()));
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(a->identifier(), sourceRow->rowid());

    // Loaded again: the rows are synced objects and the graph's rows at once.
    ZFoundation::UUID uuid = sourceRow->uuid();
    ZCRDT::ForeignUUID ends = edgeRow->foreignUUID();
    // The raw row pointers above are not used past this point; uuid and ends were taken as values
    // beforehand.
    graph.reset();
    edge.reset();
    a.reset();
    b.reset();
    db.reset();
    db = openSynced(folder.file("data.sqlite"), description);
    graph = adopt((new ZDatabase::Graph())->initWithDatabase(db.get()));
    EXPECT_EQ(graph->vertexCount(), 2u);
    EXPECT_EQ(graph->edgeCount(), 1u);
    auto* loaded = dynamic_cast<CRDTVertexDBData*>(db->liveObjectWithUUID(uuid, db->model()->entityNamedCString("vertex")));
    ASSERT_NE(loaded, nullptr);
    // The row was found through the database, yet it must also be tied to a vertex of the graph.
    ASSERT_NE(loaded->vertex(), nullptr);
    auto* loadedEdge = dynamic_cast<CRDTEdgeDBData*>(db->objectWithEdgeEnds(ends, db->model()->entityNamedCString("edge")));
    ASSERT_NE(loadedEdge, nullptr);
    // Compares addresses: the edge's source must be the very object the UUID lookup returned, not
    // a second copy of the row.
    EXPECT_EQ(loadedEdge->sourceRow(), loaded);
}

} // namespace SyncTest
