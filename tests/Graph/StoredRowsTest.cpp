// Vertices and edges bound to the database's row objects.

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"
#include "support/TestObjects.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZDatabase;
using namespace ZFoundation;
using QuilloryTest::str;

TEST(StoredRows, VerticesAndEdgesFollowTheirRowsThroughACommit)
{
    auto db = adopt(new Database());
    db->init(":memory:", (QuilloryTest::fixturesFolder() + "/database/graph.xml").c_str());
    ASSERT_TRUE(db->isOpen());
    Entity* vertices = db->model()->entityNamedCString("vertex");
    Entity* edges = db->model()->entityNamedCString("edge");
    // The row's class depends on the entity, so the cast is null, and the assertion below fails,
    // if the entity does not yield vertex rows.
    auto* a = dynamic_cast<VertexDBData*>(db->createObject(vertices));
    auto* b = dynamic_cast<VertexDBData*>(db->createObject(vertices));
    ASSERT_TRUE(a && b);
    a->setObject(str("title").get(), str("A").get());
    // The order of the ends matters: the first becomes the source, the second the target.
    auto* link = dynamic_cast<EdgeDBData*>(db->createLinkObject(edges, {a, b}));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->sourceRow(), a);
    EXPECT_EQ(link->targetRow(), b);

    auto graph = adopt((new Graph())->initInMemory());
    auto va = adopt(graph->createVertex(&Vertex::ownClass(), a));
    auto vb = adopt(graph->createVertex(&Vertex::ownClass(), b));
    graph->addVertices({va.get(), vb.get()});
    // The edge is given its row only. It finds its vertices through the two end rows, so those
    // must have been bound to vertices beforehand.
    auto edge = adopt((new Edge())->initWithRow(link));
    ASSERT_TRUE(edge);
    graph->addEdge(edge.get());
    // Until the commit a row has a negative, temporary id.
    EXPECT_LT(va->identifier(), 0);
    auto values = adopt(va->allValues());
    EXPECT_TRUE(values->objectForKey(str("title").get())->isEqual(str("A").get()));
    // The second row's title was never set, yet its entry is present and reads as empty text.
    EXPECT_EQ(adopt(vb->allValues())->objectForKey(str("title").get())->description(), u"");

    ASSERT_TRUE(db->commit());
    EXPECT_GT(a->rowid(), 0);
    // Nothing here touches the vertices or the edge after the commit; they pick up the final ids
    // from their rows.
    EXPECT_EQ(va->identifier(), a->rowid());
    EXPECT_EQ(link->foreignID(), ForeignID(a->rowid(), b->rowid()));
    EXPECT_EQ(edge->key(), ForeignID(a->rowid(), b->rowid()));
    EXPECT_EQ(edge->source(), va.get());
    EXPECT_EQ(a->vertex(), va.get());

    // A loaded edge row finds its end rows through its ids.
    db->dropAllCaches();
    auto rows = adopt(db->objectsForQueryFormat(edges, "SELECT rowid AS rowid, * FROM edges;"));
    ASSERT_EQ(rows->count(), 1u);
    auto* loaded = dynamic_cast<EdgeDBData*>(rows->objectAtIndexAs<DBObject>(0));
    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loaded->sourceRow());
    // Compared by id and not by pointer, since a row fetched after the caches were dropped may be
    // another object.
    EXPECT_EQ(loaded->sourceRow()->rowid(), a->rowid());
    EXPECT_EQ(ObjPtr<Dictionary>::adopt(loaded->sourceRow()->columnValues())->count(), 1u);
}
