// The graph bound to a database: loading, rows made through the graph,
// commits with temporary and final ids, deletions, reverts and resets.

#include "support/BoundGraphSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace BoundGraphTest;

namespace {

// Checks that a graph bound to a database mirrors its vertices and edges tables as rows are
// loaded, made, deleted, reverted or wiped. The usual path is to open a database, store the chain
// 3>5>8 with this helper, bind a graph, change something through the graph or the database, and
// commit. Order matters: rows stored before the binding arrive in the graph's load, while rows
// stored after it enter only when the database reads them. The graph's list of reports is the
// shared record of what it announced, and many tests clear it after the load so that only later
// changes count.
void insertRows(Database* db)
{
    ASSERT_TRUE(db->executeFormat("INSERT INTO vertices (id, title, done) VALUES (3, 'a', 0), (5, 'b', 1), "
                                  "(8, 'c', 0);"));
    ASSERT_TRUE(db->executeFormat("INSERT INTO edges (source_id, target_id) VALUES (3, 5), (5, 8);"));
}

} // namespace

// The rows are stored before the graph is bound, so the load made by the binding has to find them
// without any further query.
TEST(BoundGraph, LoadsEveryRowInOneReport)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(graph->edgeCount(), 2u);
    ASSERT_TRUE(graph->vertexWithId(5));
    EXPECT_EQ(graph->vertexWithId(5)->stringForKey(str("title").get())->utf8(), "b");
    EXPECT_TRUE(graph->vertexWithId(5)->boolForKey(str("done").get()));
    Edge* edge = graph->edgeWithForeignID(ForeignID(3, 5));
    ASSERT_TRUE(edge);
    // An edge must point at the very vertex objects the graph hands out by id, not at copies with
    // equal ids, so pointers are compared.
    EXPECT_EQ(edge->source(), graph->vertexWithId(3));
    EXPECT_EQ(edge->target(), graph->vertexWithId(5));
    // A report lists vertices added, vertices removed, edges added and edges removed, in that
    // order. Three vertices and two links arriving in one load give {3, 0, 2, 0}, and a load that
    // announced row by row would leave several entries here.
    EXPECT_EQ(graph->reports, (std::vector<Report>{{3, 0, 2, 0}}));
}

TEST(BoundGraph, LoadsRowsTheDatabaseReadBeforeBesideNewOnes)
{
    // Rows read before the graph came through no hook; the load's result
    // mixes them with rows it reads now.
    struct Case {
        const char* name;
        const char* vertices; // read before, by id
        const char* links;    // read before, by source
    };
    // The strings go into an SQL IN list. No stored id is 0, so "0" selects nothing, and the last
    // case leaves the load no row that is new to the database.
    const Case cases[] = {
        {"none", "0", "0"},
        {"the middle vertex", "5", "0"},
        {"the first vertex and the last link", "3", "5"},
        {"every row", "3, 5, 8", "3, 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto db = openBound();
        insertRows(db.get());
        // The result is held in a local until the end of the pass, so these row objects are still
        // alive when the graph is bound. Dropped earlier, they might have to be read afresh and
        // the mixed case would not be tested.
        auto before = adopt(db->objectsForQueryFormat(
            vertexEntity(db.get()), "SELECT rowid AS rowid, * FROM vertices WHERE id IN (%s)", c.vertices));
        auto linksBefore = adopt(db->objectsForQueryFormat(
            edgeEntity(db.get()), "SELECT rowid AS rowid, * FROM edges WHERE source_id IN (%s)", c.links));
        auto graph = bindGraph(db.get());
        EXPECT_EQ(graph->vertexCount(), 3u);
        EXPECT_EQ(graph->edgeCount(), 2u);
        for (int64_t id : {3, 5, 8})
            EXPECT_TRUE(graph->vertexWithId(id)) << id;
        Edge* edge = graph->edgeWithForeignID(ForeignID(5, 8));
        ASSERT_TRUE(edge);
        EXPECT_EQ(edge->source(), graph->vertexWithId(5));
        // The report must be the same in the four cases: a row read earlier counts as added to the
        // graph just like one read by the load itself.
        EXPECT_EQ(graph->reports, (std::vector<Report>{{3, 0, 2, 0}}));
    }
}

// Here the graph is bound while the tables are still empty, so it can learn of a vertex or an edge
// only when its row is read later.
TEST(BoundGraph, RowsLoadedLaterJoinTheGraph)
{
    auto db = openBound();
    auto graph = bindGraph(db.get());
    insertRows(db.get());
    ASSERT_TRUE(db->objectWithID(8, vertexEntity(db.get())));
    EXPECT_TRUE(graph->vertexWithId(8));
    // A link row brings its ends along through its relationships.
    adopt(db->objectsForQueryFormat(edgeEntity(db.get()), "SELECT rowid AS rowid, * FROM edges WHERE source_id = 3"));
    EXPECT_TRUE(graph->vertexWithId(3));
    EXPECT_TRUE(graph->vertexWithId(5));
    EXPECT_TRUE(graph->edgeWithForeignID(ForeignID(3, 5)));
    // Vertex 8 came by its id, and 3 and 5 came with the link 3>5. The link 5>8 was not read, so
    // there is one edge although both of its ends are present.
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(graph->edgeCount(), 1u);
}

TEST(BoundGraph, ALoadedGraphListsEachVertexsEdgesAsRowsPlacedOneByOne)
{
    // The load enters its edges into their ends' tables after the read; rows
    // read later are placed one by one. Both must list every vertex's edges
    // alike, also where a hub's edges share buckets.
    auto fill = [](Database* db) {
        ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                                      "INSERT INTO vertices (id, title) SELECT i, 'v' || i FROM n;"));
        ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                                      "INSERT INTO edges (source_id, target_id) SELECT i, i + 1 FROM n;"));
        // A hub with 80 outgoing links and one with 80 incoming, in no order.
        ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 82) "
                                      "INSERT INTO edges (source_id, target_id) SELECT 1, (i * 37) %% 298 + 3 FROM n;"));
        // Here i runs over 3 to 82, and the last condition leaves out the source 299, whose link
        // to 300 the chain already holds. It is reached at i = 28: 28 * 53 = 1484, 1484 % 297 =
        // 296, and 296 + 3 = 299. That leaves 79 new links, which make 80 into vertex 300 together
        // with the chain's. The doubled percent signs are needed because the text passes through a
        // format.
        ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 82) "
                                      "INSERT INTO edges (source_id, target_id) SELECT (i * 53) %% 297 + 3, 300 FROM n "
                                      "WHERE (i * 53) %% 297 + 3 <> 299;"));
    };
    // The same rows go into two databases: one is filled before its graph is bound, the other
    // after, so that the first graph gets them in its load and the second through the two queries
    // below.
    auto loadedDb = openBound();
    fill(loadedDb.get());
    auto loaded = bindGraph(loadedDb.get());
    auto laterDb = openBound();
    auto later = bindGraph(laterDb.get());
    fill(laterDb.get());
    adopt(laterDb->objectsForQueryFormat(vertexEntity(laterDb.get()), "SELECT rowid AS rowid, * FROM vertices"));
    adopt(laterDb->objectsForQueryFormat(edgeEntity(laterDb.get()), "SELECT rowid AS rowid, * FROM edges"));
    ASSERT_EQ(loaded->edgeCount(), later->edgeCount());
    // Equal counts would also hold for two nearly empty graphs. The data should give 299 + 80 + 79
    // = 458 edges, so this proves that the hubs are really there.
    ASSERT_GT(loaded->edgeCount(), 400u);
    // Takes over the iterator and frees it when done; a null iterator gives an empty list. It
    // lists ids instead of pointers because the two graphs hold different objects for the same
    // row.
    auto ends = [](EdgeIterator* edges) {
        std::vector<std::pair<int64_t, int64_t>> listed;
        for (std::unique_ptr<EdgeIterator> owned(edges); owned && owned->next();)
            listed.emplace_back(owned->current()->source()->identifier(), owned->current()->target()->identifier());
        return listed;
    };
    for (int64_t id = 1; id <= 300; ++id) {
        Vertex* a = loaded->vertexWithId(id);
        Vertex* b = later->vertexWithId(id);
        ASSERT_TRUE(a && b) << id;
        // The vectors are compared unsorted, so the order within a vertex's edge list must agree
        // too, not just the set of edges.
        EXPECT_EQ(ends(loaded->outgoingEdgesIterator(a)), ends(later->outgoingEdgesIterator(b))) << id;
        EXPECT_EQ(ends(loaded->incomingEdgesIterator(a)), ends(later->incomingEdgesIterator(b))) << id;
    }
    // The chain gives vertex 1 the link 1>2 and the hub adds 80 more, whose targets start at 3 and
    // so cannot repeat it.
    EXPECT_EQ(loaded->outgoingEdgesCount(loaded->vertexWithId(1)), 81u);
}

TEST(BoundGraph, NewVerticesAndEdgesMoveToTheirFinalIdsAtCommit)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    graph->reports.clear();

    Vertex* a = addVertex(graph.get(), "new a");
    Vertex* b = addVertex(graph.get(), "new b");
    Vertex* old = graph->vertexWithId(8);
    ASSERT_TRUE(a && b);
    // The temporary ids are kept in locals because the commit replaces them in the vertices, and
    // the old keys must be tried afterwards. They are negative, which keeps them apart from the
    // stored ids 3, 5 and 8.
    int64_t tempA = a->identifier();
    int64_t tempB = b->identifier();
    EXPECT_LT(tempA, 0);
    EXPECT_LT(tempB, 0);
    EXPECT_EQ(graph->vertexWithId(tempA), a);
    Edge* ab = addEdge(graph.get(), a, b);
    Edge* oldToA = addEdge(graph.get(), old, a);
    ASSERT_TRUE(ab && oldToA);
    EXPECT_EQ(graph->edgeWithForeignID(ForeignID(tempA, tempB)), ab);
    EXPECT_EQ(graph->vertexCount(), 5u);
    // Nothing came back through the registration hook: one vertex per row.
    EXPECT_EQ(graph->reports.size(), 4u);

    ASSERT_TRUE(graph->commit(nullptr));
    int64_t finalA = a->identifier();
    int64_t finalB = b->identifier();
    // The highest stored id is 8, so a final id must lie above it to avoid a row that already
    // exists.
    EXPECT_GT(finalA, 8);
    EXPECT_GT(finalB, 8);
    EXPECT_FALSE(graph->vertexWithId(tempA));
    EXPECT_FALSE(graph->vertexWithId(tempB));
    EXPECT_EQ(graph->vertexWithId(finalA), a);
    EXPECT_EQ(graph->vertexWithId(finalB), b);
    EXPECT_EQ(a->storedIdentifier(), finalA);
    // An edge is keyed by the ids of its two ends, so it has to move when either end gets its
    // final id. The edge from 8 moves as well, although only its target was new.
    EXPECT_FALSE(graph->edgeWithForeignID(ForeignID(tempA, tempB)));
    EXPECT_EQ(graph->edgeWithForeignID(ForeignID(finalA, finalB)), ab);
    EXPECT_EQ(graph->edgeWithForeignID(ForeignID(8, finalA)), oldToA);
    EXPECT_EQ(graph->edgeCount(), 4u);
    EXPECT_TRUE(graph->areConnected(a, b));
    EXPECT_EQ(graph->outgoingEdgesCount(a), 1u);
    EXPECT_EQ(graph->incomingEdgesCount(a), 1u);
    // The file must hold the final ids in its link rows, not the temporary ones. Sorting by source
    // puts the row of 8 before that of the new vertex, since the new id is larger than 8.
    EXPECT_EQ(dump(db.get(), "SELECT source_id, target_id FROM edges ORDER BY source_id, target_id"),
              "3|5\n5|8\n8|" + std::to_string(finalA) + "\n" + std::to_string(finalA) + "|" +
                  std::to_string(finalB) + "\n");
    // Re-keying is no change of the graph.
    EXPECT_EQ(graph->reports.size(), 4u);
}

TEST(BoundGraph, ACommitThatDeletesRowsIsOneReport)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    graph->reports.clear();
    // The strong reference keeps the vertex alive once the graph has let go of it, so it can still
    // be asked below whether it belongs to a graph.
    ObjPtr<Vertex> middle = graph->vertexWithId(5);
    // The links go with the row through the table's cascade.
    db->deleteObject(middle->row());
    // A saved row marked as deleted stays in the graph until the commit; only then do the vertex
    // and its two links leave, in one report.
    EXPECT_EQ(graph->vertexCount(), 3u);
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(graph->reports, (std::vector<Report>{{0, 1, 0, 2}}));
    EXPECT_EQ(graph->vertexCount(), 2u);
    EXPECT_EQ(graph->edgeCount(), 0u);
    EXPECT_FALSE(graph->vertexWithId(5));
    EXPECT_FALSE(middle->graph());
    EXPECT_FALSE(graph->hasOutgoingEdges(graph->vertexWithId(3)));
}

// Unlike a deleted vertex, a deleted link takes nothing along: its ends 3 and 5 stay, and so does
// the other link of 5.
TEST(BoundGraph, DeletingALinkRowRemovesOnlyItsEdge)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    graph->reports.clear();
    Edge* edge = graph->edgeWithForeignID(ForeignID(3, 5));
    db->deleteObject(edge->row());
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(graph->reports, (std::vector<Report>{{0, 0, 0, 1}}));
    EXPECT_FALSE(graph->edgeWithForeignID(ForeignID(3, 5)));
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(dump(db.get(), "SELECT source_id, target_id FROM edges"), "5|8\n");
}

TEST(BoundGraph, AnUnsavedVertexRowLeavesAloneItsEdgesStay)
{
    auto db = openBound();
    auto graph = bindGraph(db.get());
    // The vertex and the edge are held by strong references because both are used after the graph
    // may have dropped them.
    ObjPtr<Vertex> a = addVertex(graph.get(), "a");
    Vertex* b = addVertex(graph.get(), "b");
    ObjPtr<Edge> edge = addEdge(graph.get(), a.get(), b);
    graph->reports.clear();
    db->deleteObject(a->row());
    // An unsaved row has nothing to remove from the file, so its vertex leaves the graph at once
    // and is reported before any commit. A saved row would wait for the commit.
    EXPECT_EQ(graph->reports, (std::vector<Report>{{-1, 1, -1, -1}}));
    EXPECT_FALSE(graph->vertexWithId(a->storedIdentifier()));
    // The edge is still found under its old key although its source has left the graph; the
    // cascade that takes links along belongs to the table, and this link was never stored there.
    EXPECT_EQ(graph->edgeWithForeignID(edge->key()), edge.get());
    // Its link row goes when it is deleted in turn.
    db->deleteObject(edge->row());
    EXPECT_EQ(graph->edgeCount(), 0u);
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(dump(db.get(), "SELECT title FROM vertices"), "b\n");
}

TEST(BoundGraph, ARevertDropsTheNewVertices)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    Vertex* a = addVertex(graph.get(), "a");
    addEdge(graph.get(), a, graph->vertexWithId(3));
    // The new vertex and its link were never saved, so the revert leaves the three vertices and
    // two links of the file. The plain pointer to the new vertex is not used beyond this point,
    // since nothing here keeps it alive.
    ASSERT_TRUE(db->revert());
    EXPECT_EQ(graph->vertexCount(), 3u);
    EXPECT_EQ(graph->edgeCount(), 2u);
}

TEST(BoundGraph, ResetEmptiesTheGraphAndLoadsTheNewFile)
{
    DatabaseTest::TempFolder folder;
    auto db = openBound(folder.file("graph.sqlite"));
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    // Held so that the vertex outlives the reset and can show that it no longer belongs to a
    // graph.
    ObjPtr<Vertex> kept = graph->vertexWithId(3);
    graph->reports.clear();
    ASSERT_TRUE(db->deleteAllData());
    EXPECT_TRUE(graph->isEmpty());
    EXPECT_FALSE(kept->graph());
    // Emptying the graph through a reset goes unreported, unlike a commit that deletes rows, so an
    // observer cannot learn of it from the reports.
    EXPECT_TRUE(graph->reports.empty());
    // The graph goes on following the new file.
    Vertex* a = addVertex(graph.get(), "after");
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(graph->vertexWithId(a->identifier()), a);
    EXPECT_GT(a->identifier(), 0);
}

TEST(BoundGraph, ASecondGraphTakesTheHooksOverAndKeepsThem)
{
    auto db = openBound();
    auto first = bindGraph(db.get());
    auto second = bindGraph(db.get());
    // The first graph goes away after the second has taken the hooks over. Its teardown must not
    // clear them, or the row read below would not reach the second graph.
    first.reset();
    insertRows(db.get());
    ASSERT_TRUE(db->objectWithID(3, vertexEntity(db.get())));
    EXPECT_TRUE(second->vertexWithId(3));
    second.reset();
    // The last graph to hold the hooks has to remove them, or the database would later call into a
    // graph that is gone.
    EXPECT_FALSE(db->objectRegisteredCallback());
    EXPECT_FALSE(db->objectUnregisteredCallback());
}

TEST(BoundGraph, ABatchAroundACommitReportsOnceAtItsEnd)
{
    auto db = openBound();
    insertRows(db.get());
    auto graph = bindGraph(db.get());
    graph->reports.clear();
    // The batch opens before the first change and closes after the commit, so changes made through
    // the graph and those applied by the commit end up in the same report.
    graph->beginUpdates();
    Vertex* a = addVertex(graph.get(), "a");
    addEdge(graph.get(), graph->vertexWithId(3), a);
    db->deleteObject(graph->vertexWithId(8)->row());
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_TRUE(graph->reports.empty());
    graph->endUpdates();
    // The new vertex and its link from 3 count as added; vertex 8 and the link 5>8 that goes with
    // it count as removed.
    EXPECT_EQ(graph->reports, (std::vector<Report>{{1, 1, 1, 1}}));
}

// A commit that deletes the link row with the highest id (itself, or
// through its vertex) and makes new links, to a new vertex too: SQLite gives
// the freed id to the first new link saved after the delete. Every new link
// must come out saved and in the graph, and the deleted one gone.
TEST(BoundGraph, NewLinksThatTakeTheIdOfALinkDeletedInTheSameCommitStay)
{
    for (int64_t deletedVertex : {int64_t(0), int64_t(8)}) { // 0: the link 5>8 is deleted itself
        for (bool fromNew : {false, true}) {
            SCOPED_TRACE(std::to_string(deletedVertex) + (fromNew ? " from" : " to") + " the new vertex");
            auto db = openBound();
            insertRows(db.get());
            auto graph = bindGraph(db.get());
            // The row is held on its own because the edge leaves the graph in the commit, yet the
            // state of the row is still asked for afterwards.
            ObjPtr<DBObject> deletedRow = graph->edgeWithForeignID(ForeignID(5, 8))->row();
            db->deleteObject(deletedVertex ? graph->vertexWithId(deletedVertex)->row() : deletedRow.get());
            Vertex* fresh = addVertex(graph.get(), "new");
            std::vector<ObjPtr<Edge>> made;
            for (int64_t id : {3, 5})
                made.emplace_back(fromNew ? addEdge(graph.get(), fresh, graph->vertexWithId(id))
                                          : addEdge(graph.get(), graph->vertexWithId(id), fresh));
            ASSERT_TRUE(graph->commit(nullptr));
            EXPECT_EQ(deletedRow->state(), DBObject::Deleted);
            EXPECT_FALSE(graph->edgeWithForeignID(ForeignID(5, 8)));
            for (const ObjPtr<Edge>& edge : made) {
                // A new link that took over the freed id must not be confused with the deleted
                // row: it has to be saved, still tied to this database, and found under its final
                // key.
                EXPECT_EQ(edge->row()->state(), DBObject::Clean);
                EXPECT_EQ(edge->row()->database(), db.get());
                EXPECT_EQ(graph->edgeWithForeignID(edge->key()), edge.get());
            }
            // The link 3>5 is untouched and two new ones join it, which makes three. Once the new
            // ones are deleted below, the count in the file falls back to one.
            EXPECT_EQ(graph->edgeCount(), 3u);
            EXPECT_EQ(dump(db.get(), "SELECT count(*) FROM edges"), "3\n");
            // Deleted in turn, each takes its own row with it.
            for (const ObjPtr<Edge>& edge : made)
                db->deleteObject(edge->row());
            ASSERT_TRUE(graph->commit(nullptr));
            EXPECT_EQ(dump(db.get(), "SELECT count(*) FROM edges"), "1\n");
        }
    }
}

// A load's rows, vertices and edges share slabs: those held past the graph
// and the database's caches keep their places while the rest of the load
// goes back to the heap. Enough rows for many slabs; the heap is churned
// before the held ones are read.
TEST(BoundGraph, RowsVerticesAndEdgesHeldPastTheirLoadOutliveTheRest)
{
    auto db = openBound();
    ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                  "INSERT INTO vertices (id, title, done) SELECT i, 'Task ' || i, i %% 2 FROM n;"));
    ASSERT_TRUE(db->executeFormat("INSERT INTO edges (source_id, target_id) SELECT id, id + 1 FROM vertices "
                                  "WHERE id < 2000;"));
    auto graph = bindGraph(db.get());
    ASSERT_EQ(graph->vertexCount(), 2000u);
    // The samples lie at the start, in the middle and at the end of the load. The last is 1999
    // because link i goes to i + 1 and there are 2000 vertices.
    const int64_t ids[] = {1, 777, 1999};
    std::vector<ObjPtr<VertexDBData>> vertexRows;
    std::vector<ObjPtr<EdgeDBData>> edgeRows;
    std::vector<ObjPtr<Vertex>> vertices;
    std::vector<ObjPtr<Edge>> edges;
    for (int64_t id : ids) {
        vertices.emplace_back(graph->vertexWithId(id));
        edges.emplace_back(graph->edgeWithForeignID(ForeignID(id, id + 1)));
        vertexRows.emplace_back(vertices.back()->row());
        edgeRows.emplace_back(edges.back()->row());
    }
    // The graph is released first and the database's caches after it, so that from here on the
    // sampled objects live only through the references held in these vectors and through each
    // other.
    graph.reset();
    db->dropAllCaches();
    std::vector<std::vector<char>> churn;
    // Blocks of 200 to 499 bytes filled with a fixed pattern are likely to land in memory that was
    // just given back. A sampled object whose place had been freed would then show wrong values
    // instead of its old ones.
    for (int i = 0; i < 2000; ++i)
        churn.emplace_back(200 + i % 300, static_cast<char>(0x5a));
    for (size_t i = 0; i < std::size(ids); ++i) {
        int64_t id = ids[i];
        EXPECT_EQ(vertexRows[i]->stringForKey(str("title").get())->utf8(), "Task " + std::to_string(id));
        EXPECT_EQ(vertexRows[i]->boolForKey(str("done").get()), id % 2 == 1);
        EXPECT_EQ(edgeRows[i]->foreignID(), ForeignID(id, id + 1));
        EXPECT_EQ(vertices[i]->identifier(), id);
        EXPECT_EQ(edges[i]->source(), vertices[i].get());
        // The targets 2, 778 and 2000 are not among the held vertices, so this reads a vertex that
        // only its edge still reaches.
        EXPECT_EQ(edges[i]->target()->identifier(), id + 1);
        EXPECT_EQ(edges[i]->key(), ForeignID(id, id + 1));
    }
}
