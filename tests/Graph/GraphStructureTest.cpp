/*
 * Checks the graph's structure on two kinds of vertices: in-memory ones, whose identifier is set
 * by hand, and stored ones, which take theirs from a row. Much of it turns on hashing: vertices
 * and edges sit in hashed sets and per-vertex tables, so a hash has to survive the change from a
 * temporary row id to a final one. The remaining tests cover typed values, copies, replacement
 * under an occupied key, lookup by database object and the cache of connection answers.
 */
#include "support/GraphFixtures.h"

#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectVertex.h"
#include "Graph/GraphConnectionsCache.h"
#include "Graph/ImaginaryEdge.h"

#include <gtest/gtest.h>

using namespace GraphTest;
using ZFoundation::Set;
using ZFoundation::String;
using ZFoundation::Value;

namespace {

ObjPtr<Vertex> inMemoryVertex(int64_t id)
{
    auto v = adopt((new Vertex())->initInMemory());
    v->setIdentifier(id);
    return v;
}

ObjPtr<Vertex> storedVertex(int64_t rowid)
{
    // The link is made in both directions: the vertex gets its row through initWithRow, the row
    // its vertex through setVertex. The local reference to the row ends with this function, and
    // the vertex keeps the row usable after that.
    auto row = adopt(new TestVertexRow(rowid));
    auto v = adopt((new Vertex())->initWithRow(row.get()));
    row->setVertex(v.get());
    return v;
}

} // namespace

TEST(GraphQueries, NewGraphIsEmpty)
{
    auto graph = newGraph();
    EXPECT_TRUE(graph->isEmpty());
    EXPECT_EQ(graph->vertexCount(), 0u);
    EXPECT_EQ(graph->edgeCount(), 0u);
    EXPECT_EQ(graph->vertexWithId(1), nullptr);
    auto a = inMemoryVertex(1);
    auto b = inMemoryVertex(2);
    EXPECT_FALSE(graph->areConnected(a.get(), b.get()));
}

TEST(GraphQueries, PerVertexTablesExistFromTheFirstEdgeAndStayEmpty)
{
    auto graph = graphWith(2, {{1, 2}});
    Vertex* v1 = graph->vertexWithId(1);
    Vertex* v2 = graph->vertexWithId(2);
    // Never a target: no table at all.
    EXPECT_EQ(adopt(graph->incomingEdges(v1)).get(), nullptr);
    // The caller owns the iterator, hence the unique_ptr. For a vertex without a table it is null,
    // so callers must test it before calling next().
    EXPECT_EQ(std::unique_ptr<EdgeIterator>(graph->incomingEdgesIterator(v1)), nullptr);
    EXPECT_EQ(graph->incomingEdgesCount(v1), 0u);
    EXPECT_FALSE(graph->hasIncomingEdges(v1));

    Edge* edge = graph->edgeWithForeignID(ForeignID(1, 2));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(graph->firstIncomingEdge(v2), edge);
    EXPECT_EQ(graph->firstOutgoingEdge(v1), edge);
    EXPECT_TRUE(graph->areConnected(v1, v2));
    // areConnected disregards direction: the single edge 1 to 2 answers for both orders.
    EXPECT_TRUE(graph->areConnected(v2, v1));

    graph->removeEdge(edge);
    // Removing the last edge leaves the table in place, so the result is an empty set here where
    // v1 gave null. Code that asks for edges has to cope with both.
    auto incoming = adopt(graph->incomingEdges(v2));
    ASSERT_NE(incoming.get(), nullptr);
    EXPECT_TRUE(incoming->isEmpty());
    EXPECT_FALSE(graph->hasIncomingEdges(v2));
    EXPECT_EQ(graph->firstIncomingEdge(v2), nullptr);
    EXPECT_FALSE(graph->areConnected(v1, v2));
}

TEST(GraphIdentity, HashesOfVerticesAndEdges)
{
    auto v5 = inMemoryVertex(5);
    auto v7 = inMemoryVertex(7);
    EXPECT_EQ(v5->hash(), 5u);
    EXPECT_EQ(v7->hash(), 7u);

    auto graph = graphWith(3, {{2, 3}});
    Edge* edge = graph->edgeWithForeignID(ForeignID(2, 3));
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->key(), ForeignID(2, 3));
    // The source id fills the upper 32 bits and the target id the lower: 2 to 3 gives 2 *
    // 4294967296 + 3 = 8589934595.
    EXPECT_EQ(edge->hash(), (uint64_t(2) << 32) | 3u);

    // Stored vertices do not share one hash.
    auto s1 = storedVertex(41);
    auto s2 = storedVertex(42);
    EXPECT_NE(s1->hash(), s2->hash());
    // Edges from different new (negative) vertices into one do not share one either.
    auto target = storedVertex(-1);
    // The target -1 tests the packing of negative ids. Widened to 64 bits it has all bits set, so
    // combining it without cutting it to 32 bits would wipe out the source and give -2 and -3 the
    // same hash.
    auto fromTwo = adopt((new Edge())->initWithVertices(storedVertex(-2).get(), target.get()));
    auto fromThree = adopt((new Edge())->initWithVertices(storedVertex(-3).get(), target.get()));
    EXPECT_NE(fromTwo->hash(), fromThree->hash());
}

TEST(GraphIdentity, VertexEquality)
{
    auto titleKey = adopt(String::fromUTF8("title"));
    auto title = adopt(String::fromUTF8("A"));
    // Changes the vertex it is given and hands the same one back, so it can wrap a fresh vertex
    // inside the table below.
    auto withTitle = [&](ObjPtr<Vertex> v) {
        v->setObject(titleKey.get(), title.get());
        return v;
    };
    auto db = adopt(new DBObjectVertex());
    db->setIdentifier(3);
    struct Case {
        const char* what;
        ObjPtr<Vertex> a, b;
        bool equal;
    } cases[] = {
        {"same identifier, no values", inMemoryVertex(3), inMemoryVertex(3), true},
        {"different identifiers", inMemoryVertex(3), inMemoryVertex(4), false},
        {"same identifier, different values", withTitle(inMemoryVertex(3)), inMemoryVertex(3), false},
        {"same identifier, same values", withTitle(inMemoryVertex(3)), withTitle(inMemoryVertex(3)), true},
        {"different classes compare equal", db, inMemoryVertex(3), true},
        {"stored and in-memory copy before commit", storedVertex(-3), inMemoryVertex(-3), true},
    };
    for (const Case& c : cases) {
        // Equality is asked from both sides because the two vertices may be of different classes,
        // each with its own say. Equal vertices must also hash alike, or a hashed set would look
        // for one in the wrong bucket and miss the other.
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal) << c.what;
        EXPECT_EQ(c.b->isEqual(c.a.get()), c.equal) << c.what;
        if (c.equal) {
            EXPECT_EQ(c.a->hash(), c.b->hash()) << c.what;
        }
    }
    // isEqual accepts an object of an unrelated class and answers false.
    EXPECT_FALSE(inMemoryVertex(3)->isEqual(title.get()));
}

TEST(GraphIdentity, EdgeEqualityByClassAndEnds)
{
    auto a = inMemoryVertex(1);
    auto b = inMemoryVertex(2);
    auto plain = adopt((new Edge())->initWithVertices(a.get(), b.get()));
    auto plain2 = adopt((new Edge())->initWithVertices(a.get(), b.get()));
    auto imaginary = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(a.get(), b.get()));
    auto imaginary2 = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(a.get(), b.get()));
    auto reversed = adopt((new Edge())->initWithVertices(b.get(), a.get()));
    EXPECT_TRUE(plain->isEqual(plain2.get()));
    EXPECT_FALSE(plain->isEqual(imaginary.get()));
    EXPECT_FALSE(imaginary->isEqual(plain.get()));
    EXPECT_TRUE(imaginary->isEqual(imaginary2.get()));
    EXPECT_FALSE(plain->isEqual(reversed.get()));
    // The hash comes from the ends alone, so a plain and an imaginary edge collide; isEqual is
    // what keeps them apart in a set.
    EXPECT_EQ(imaginary->hash(), plain->hash());
}

// A commit moves a new row from its temporary id to its final one; the
// vertex and its edge must stay findable in every table that holds them.
TEST(GraphIdentity, StoredVerticesKeepTheirPlaceWhenRowsAreRenumbered)
{
    auto graph = newGraph();
    Vertex* a = addStoredVertex(graph.get(), -1);
    Vertex* b = addStoredVertex(graph.get(), -2);
    Edge* edge = addStoredEdge(graph.get(), a, b);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(a->identifier(), -1);
    EXPECT_EQ(edge->key(), ForeignID(-1, -2));

    // Both sets are filled while the ids are still temporary, so their entries lie in the buckets
    // chosen by the old hashes.
    auto vertices = adopt(new Set());
    vertices->addObject(a);
    vertices->addObject(b);
    auto edges = adopt(new Set());
    edges->addObject(edge);
    // Taken before the renumbering for comparison after it: the key moves from (-1, -2) to (17,
    // 18) while the hash has to stay. A hash that followed the key would send the lookups below to
    // other buckets.
    uint64_t hashBefore = edge->hash();

    // Only the rows are changed; the vertices and the edge read their new ids through them.
    static_cast<TestVertexRow*>(a->row())->setRowid(17);
    static_cast<TestVertexRow*>(b->row())->setRowid(18);
    EXPECT_EQ(a->identifier(), 17);
    EXPECT_EQ(edge->key(), ForeignID(17, 18));
    EXPECT_EQ(edge->hash(), hashBefore);
    EXPECT_TRUE(vertices->containsObject(a));
    EXPECT_TRUE(vertices->containsObject(b));
    EXPECT_TRUE(edges->containsObject(edge));
    // The per-vertex tables still hold the edge.
    EXPECT_TRUE(graph->hasOutgoingEdges(a));
    EXPECT_EQ(graph->firstIncomingEdge(b), edge);
    // A renumbered vertex is no longer equal to in-memory vertices of either id.
    EXPECT_FALSE(a->isEqual(inMemoryVertex(17).get()));
    EXPECT_FALSE(a->isEqual(inMemoryVertex(-1).get()));
    // Removal finds them under the keys they were entered with, before the
    // graph is re-keyed; the row's back reference goes with the vertex.
    ObjPtr<TestVertexRow> row(static_cast<TestVertexRow*>(a->row()));
    // The edge between the two goes with the vertex, which leaves one vertex and no edges.
    graph->removeVertex(a, true);
    EXPECT_EQ(graph->vertexCount(), 1u);
    EXPECT_EQ(graph->edgeCount(), 0u);
    // The sets still hold the vertex and its edge, so the vertex outlives its removal from the
    // graph and the row still points to it. Once both sets are dropped the vertex is gone, and the
    // row, kept alive by the local reference, must not go on pointing to it.
    EXPECT_EQ(row->vertex(), a);
    vertices.reset();
    edges.reset();
    EXPECT_EQ(row->vertex(), nullptr);
}

TEST(GraphIdentity, ManyStoredVerticesSpreadOverBuckets)
{
    auto set = adopt(new Set());
    std::vector<ObjPtr<Vertex>> vertices;
    // These are 2000 different temporary ids. If stored vertices shared one hash, they would all
    // land in one bucket and each lookup would have to compare its way through them.
    for (int i = 1; i <= 2000; ++i) {
        vertices.push_back(storedVertex(-i));
        set->addObject(vertices.back().get());
    }
    ZFoundation::TRange range = set->bucketsRange();
    EXPECT_GT(range.length, 1000u);
}

TEST(VertexStorage, TypedValuesWithoutARow)
{
    auto v = inMemoryVertex(1);
    auto key = adopt(String::fromUTF8("k"));
    EXPECT_FALSE(v->hasValue(key.get()));
    EXPECT_FALSE(v->boolForKey(key.get()));
    v->setBool(key.get(), true);
    EXPECT_TRUE(v->boolForKey(key.get()));
    // 2 to the power 40 does not fit in 32 bits, so a value narrowed on the way in or out would
    // show here.
    v->setLongLong(key.get(), int64_t(1) << 40);
    EXPECT_EQ(v->longLongForKey(key.get()), int64_t(1) << 40);
    v->setObject(key.get(), adopt(String::fromUTF8("text")).get());
    // The first half of the pair says whether a number was found. Text under the key gives false,
    // which lets a caller tell "no number" from a stored 0.0.
    EXPECT_EQ(v->doubleForKey(key.get()), (std::pair<bool, double>{false, 0.0}));
    EXPECT_NE(v->stringForKey(key.get()), nullptr);
    // Setting null takes the key away rather than storing a null value.
    v->setObject(key.get(), nullptr);
    EXPECT_FALSE(v->hasValue(key.get()));
}

TEST(VertexStorage, TypedValuesGoToTheRow)
{
    auto v = storedVertex(9);
    auto key = adopt(String::fromUTF8("done"));
    v->setInt(key.get(), 4);
    // Read from the row itself, to show that the setter wrote through to it.
    EXPECT_EQ(v->row()->intForKey(key.get()), 4);
    auto values = adopt(v->allValues());
    EXPECT_EQ(values->count(), 1u);
}

// Properties set before a row is bound give way to the row's values; the
// hash follows the row from then on.
TEST(VertexStorage, ARowBoundLaterTakesOverFromTheProperties)
{
    auto v = inMemoryVertex(3);
    auto key = adopt(String::fromUTF8("done"));
    v->setInt(key.get(), 7);
    auto row = adopt(new TestVertexRow(42));
    v->initWithRow(row.get());
    EXPECT_EQ(v->row(), row.get());
    // The 7 set earlier must no longer show through the vertex. The expected answer is therefore
    // whatever the row says, and the counts below are compared in the same way.
    EXPECT_EQ(v->hasValue(key.get()), row->hasValue(key.get()));
    v->setInt(key.get(), 5);
    EXPECT_EQ(row->intForKey(key.get()), 5);
    EXPECT_EQ(adopt(v->allValues())->count(), adopt(row->columnValues())->count());
    // Binding moves the hash from 3 to 42, unlike a renumbering, which keeps it. A vertex must
    // therefore not sit in a hashed set while a row is being bound to it.
    EXPECT_EQ(v->hash(), 42u);
    EXPECT_EQ(v->identifier(), 42);
}

TEST(GraphCopy, CopiesCompareEqualAndWithoutValuesLoseThem)
{
    auto graph = graphWith(3, {{1, 2}, {2, 3}});
    auto key = adopt(String::fromUTF8("title"));
    graph->vertexWithId(1)->setObject(key.get(), adopt(String::fromUTF8("x")).get());

    auto withValues = adopt(graph->copy(true));
    EXPECT_TRUE(graph->isEqualToGraph(withValues.get()));
    EXPECT_TRUE(withValues->isEqualToGraph(graph.get()));
    // The copy has vertices of its own, and its edges must join those. An edge still pointing at
    // the original's vertices would tie the two graphs together.
    EXPECT_NE(withValues->vertexWithId(1), graph->vertexWithId(1));
    EXPECT_EQ(withValues->edgeWithForeignID(ForeignID(2, 3))->source(), withValues->vertexWithId(2));

    auto without = adopt(graph->copy(false));
    EXPECT_EQ(adopt(without->vertexWithId(1)->allValues())->count(), 0u);
    EXPECT_FALSE(graph->isEqualToGraph(without.get()));
    // A vertex made in the copy does not take an identifier it holds.
    auto fresh = adopt(without->createVertex(&Vertex::ownClass()));
    // Identifiers 1 to 3 came over with the copy, so the next one is 4. Counting from 1 again
    // would hand out an identifier already in use.
    EXPECT_EQ(fresh->identifier(), 4);
}

TEST(GraphCopy, StoredGraphEqualsItsCopyAfterRenumbering)
{
    auto graph = newGraph();
    Vertex* a = addStoredVertex(graph.get(), 1);
    Vertex* b = addStoredVertex(graph.get(), 2);
    addStoredEdge(graph.get(), a, b);
    // The rows change after the graph has entered its vertices as 1 and 2. The copy has to be
    // keyed by the current ids, 11 and 12, and comparing the graphs has to match them in spite of
    // the older keys.
    static_cast<TestVertexRow*>(a->row())->setRowid(11);
    static_cast<TestVertexRow*>(b->row())->setRowid(12);
    auto copy = adopt(graph->copy(true));
    EXPECT_NE(copy->vertexWithId(11), nullptr);
    EXPECT_NE(copy->edgeWithForeignID(ForeignID(11, 12)), nullptr);
    EXPECT_TRUE(graph->isEqualToGraph(copy.get()));
}

TEST(GraphChangesFaults, ReplacingAnEdgeUnderItsKeyLeavesNoDanglingEntry)
{
    auto graph = graphWith(2, {});
    Vertex* a = graph->vertexWithId(1);
    Vertex* b = graph->vertexWithId(2);
    // The temporary reference ends with this statement, leaving the edge to the graph. When the
    // second edge takes over its key, the first can be freed, so an entry left in either
    // per-vertex table would dangle.
    graph->addEdge(adopt(graph->createEdge(&Edge::ownClass(), a, b)).get());
    auto second = adopt(graph->createEdge(&Edge::ownClass(), a, b));
    graph->addEdge(second.get());
    EXPECT_EQ(graph->edgeCount(), 1u);
    EXPECT_EQ(graph->outgoingEdgesCount(a), 1u);
    EXPECT_EQ(graph->firstOutgoingEdge(a), second.get());
    EXPECT_EQ(graph->firstIncomingEdge(b), second.get());
}

TEST(GraphChangesFaults, RemovingAReplacedVertexKeepsItsReplacement)
{
    auto graph = newGraph();
    auto first = inMemoryVertex(1);
    auto second = inMemoryVertex(1);
    graph->addVertex(first.get());
    graph->addVertex(second.get());
    // The first vertex lost its place under identifier 1 when the second was added. Removal must
    // therefore go by the vertex itself, since going by identifier would throw out the second.
    graph->removeVertex(first.get(), true);
    EXPECT_EQ(graph->vertexWithId(1), second.get());
    EXPECT_EQ(second->graph(), graph.get());
}

TEST(GraphIndex, DBObjectVerticesAreFoundByTheirObject)
{
    auto graph = newGraph();
    auto object1 = adopt(new DBObject());
    auto object2 = adopt(new DBObject());
    auto v1 = adopt(static_cast<DBObjectVertex*>(graph->createVertex(&DBObjectVertex::ownClass())));
    auto v2 = adopt(static_cast<DBObjectVertex*>(graph->createVertex(&DBObjectVertex::ownClass())));
    // The objects are set first, so the vertices already carry them on entering the graph.
    v1->setDBObject(object1.get());
    v2->setDBObject(object2.get());
    graph->addVertices({v1.get(), v2.get()});
    auto dbObject = adopt(String::fromUTF8("db_object"));
    auto other = adopt(String::fromUTF8("other"));
    EXPECT_EQ(graph->vertexForKey(dbObject.get(), object1.get()), v1.get());
    EXPECT_EQ(graph->vertexForKey(dbObject.get(), object2.get()), v2.get());
    EXPECT_EQ(graph->vertexForKey(other.get(), object1.get()), nullptr);
    auto copy = adopt(static_cast<DBObjectVertex*>(v1->copy(false)));
    // The object stays with a copy made without values, since it is not counted among them.
    EXPECT_EQ(copy->object(), object1.get());
    graph->removeVertex(v1.get(), true);
    EXPECT_EQ(graph->vertexForKey(dbObject.get(), object1.get()), nullptr);
}

TEST(GraphConnectionsCache, AnswersUntilCleared)
{
    GraphConnectionsCache cache;
    auto a = inMemoryVertex(1);
    auto b = inMemoryVertex(2);
    EXPECT_EQ(cache.lookup(a.get(), b.get()), GraphConnectionsCache::Unknown);
    // A stored false is an answer in its own right, NotConnected, and differs from Unknown, which
    // means that nobody has worked it out yet.
    cache.store(a.get(), b.get(), false);
    EXPECT_EQ(cache.lookup(a.get(), b.get()), GraphConnectionsCache::NotConnected);
    // Reachability is directed: the reverse pair is another question.
    EXPECT_EQ(cache.lookup(b.get(), a.get()), GraphConnectionsCache::Unknown);
    // Storing a pair again replaces the earlier answer.
    cache.store(a.get(), b.get(), true);
    EXPECT_EQ(cache.lookup(a.get(), b.get()), GraphConnectionsCache::Connected);
    cache.clear();
    EXPECT_EQ(cache.lookup(a.get(), b.get()), GraphConnectionsCache::Unknown);
}
