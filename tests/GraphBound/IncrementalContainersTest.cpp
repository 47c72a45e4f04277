// Object containers and generic graph containers that apply each commit's
// changes against containers read afresh after the same commit: random
// rounds of new, changed and deleted vertices and links, with a filtered,
// ordered and sectioned container with an extra column, the same grouped,
// and a plain one.

#include "support/BoundContainers.h"
#include "support/BoundGraphSupport.h"
#include "support/StatementLog.h"
#include "Database/Column.h"
#include "Foundation/Dictionary.h"
#include "Foundation/Value.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/GenericGraphContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace BoundGraphTest;
using ZFoundation::TRange;

// Keeps containers alive across commits and compares what they show with containers built anew
// after the same commit. Rounds makes seeded random changes, and the test commits them and
// compares, so a failure can be traced to the query, seed and round it names. The live containers
// must be shown before each change, or the commit would have no loaded rows to update. A statement
// log also checks how changed rows were read again, by searching for the query text itself.
const char* const kQueries[] = {
    "SELECT rowid AS rowid, *, rank * 2 AS twice FROM vertices WHERE done = 0 ORDER BY rank, title, rowid",
    "SELECT rowid AS rowid, *, rank * 2 AS twice FROM vertices",
    // Grouped, so SQLite runs it as a subquery of its own.
    "SELECT rowid AS rowid, *, rank * 2 AS twice FROM vertices WHERE done = 0 GROUP BY id ORDER BY rank, title, rowid",
};

// The seed fixes the sequence of draws, so adding or reordering a call of pick changes every later
// step of a run. Graph and database are borrowed and must outlive this object.
class Rounds {
public:
    Rounds(Graph* graph, Database* db, uint32_t seed) : _graph(graph), _db(db), _random(seed) {}

    // Makes up to count changes and leaves the commit to the caller. A step may do nothing, for
    // example when its vertex is missing on an empty graph.
    void changeSome(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Listed anew for each step, because the step before may have added or deleted a
            // vertex.
            std::vector<Vertex*> all = vertices();
            Vertex* some = all.empty() ? nullptr : all[pick(all.size())];
            // Two of nine draws add a vertex, while a deletion needs draw 6 and then one chance in
            // three, 1 in 27, so the graph tends to grow.
            switch (pick(9)) {
            case 0:
            case 1: {
                Vertex* v = addVertex(_graph, ("v" + std::to_string(pick(50))).c_str());
                // Only four ranks and fifty titles, so ties are common and the order often falls
                // to title and then rowid.
                v->setLongLong(str("rank").get(), pick(4));
                v->setBool(str("done").get(), pick(4) == 0);
                break;
            }
            case 2:
                if (some)
                    some->setObject(str("title").get(), str(("t" + std::to_string(pick(50))).c_str()).get());
                break;
            case 3:
                if (some)
                    some->setBool(str("done").get(), !some->boolForKey(str("done").get()));
                break;
            case 4:
                if (some)
                    some->setLongLong(str("rank").get(), pick(4));
                break;
            case 5:
                if (some)
                    some->setObject(str("due").get(), adopt(new ZFoundation::Value(double(pick(100)))).get());
                break;
            case 6:
                if (some && pick(3) == 0)
                    _db->deleteObject(some->row());
                break;
            case 7:
            case 8: {
                Vertex* other = all.empty() ? nullptr : all[pick(all.size())];
                // Joins two different live vertices that are not connected yet. If that is not
                // possible, half of the draws delete the first outgoing edge of the vertex
                // instead, if it has one.
                if (some && other && some != other && !_graph->areConnected(some, other) && alive(some) && alive(other))
                    addEdge(_graph, some, other);
                else if (some && pick(2))
                    if (Edge* edge = _graph->firstOutgoingEdge(some))
                        _db->deleteObject(edge->row());
                break;
            }
            }
        }
    }

private:
    // A row marked for deletion stays in that state until the commit; its vertex must not be
    // picked again.
    static bool alive(Vertex* v) { return v->row() && v->row()->state() != DBObject::DeletionPending; }
    // Draws from 0 to n - 1. n must not be 0, since n - 1 would wrap round, so callers test for an
    // empty list first.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
    std::vector<Vertex*> vertices() const
    {
        std::vector<Vertex*> out;
        std::unique_ptr<VertexIterator> it(_graph->vertexIterator());
        while (it->next())
            if (alive(it->current()))
                out.push_back(it->current());
        // Sorted so that an index drawn from the seed does not depend on the order of the
        // iterator.
        std::sort(out.begin(), out.end(), [](Vertex* a, Vertex* b) { return a->identifier() < b->identifier(); });
        return out;
    }

    Graph* _graph;
    Database* _db;
    std::mt19937 _random;
};

TEST(IncrementalContainers, ShowWhatAFreshReadShowsAfterEveryCommit)
{
    for (const char* query : kQueries) {
        // The changed rows are read again through the query: a few by a
        // parameter each, many by a list.
        size_t byParameters = 0;
        size_t byList = 0;
        // The counts are summed over the six seeds, so not every seed has to produce both kinds of
        // read.
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(query) + " seed " + std::to_string(seed));
            auto db = openBound();
            auto graph = bindGraph(db.get());
            Containers live(db.get(), graph.get(), query);
            Rounds rounds(graph.get(), db.get(), seed);
            QuilloryTest::StatementLog log(db->connection());
            for (int round = 0; round < 26; ++round) {
                live.shown(); // loaded, so that the commit applies to rows
                // Rounds 0 to 24 make 1 to 6 changes each; the last adds 40 vertices at once,
                // enough to call for the read by a list.
                if (round < 25)
                    rounds.changeSome(1 + round % 6);
                else
                    for (int i = 0; i < 40; ++i)
                        addVertex(graph.get(), ("many " + std::to_string(i)).c_str());
                ASSERT_TRUE(graph->commit(nullptr));
                Containers fresh(db.get(), graph.get(), query);
                ASSERT_EQ(live.shown(), fresh.shown()) << "round " << round;
            }
            // Ends in a question mark, so it cannot match the list form, which goes on with
            // SELECT.
            byParameters += log.countContaining(std::string(query) + ") WHERE rowid IN (?");
            byList += log.countContaining(std::string(query) + ") WHERE rowid IN (SELECT value FROM json_each(?))");
        }
        EXPECT_GT(byParameters, 0u) << query;
        EXPECT_GT(byList, 0u) << query;
    }
}

// Rows without extra values: many changed rows are tested a group of them
// at a time by parameters, very many through the whole query's order.
TEST(IncrementalContainers, WithoutExtraValuesShowWhatAFreshReadShowsAfterManyChangedRows)
{
    struct Case {
        int changed;
        const char* read;
    };
    // With 60 changed rows a read by parameters is looked for; the empty text for 400 means that
    // no statement is checked.
    const Case cases[] = {{60, ") WHERE rowid IN (?"}, {400, ""}};
    for (const char* query : kQueries)
        for (const Case& c : cases)
            for (uint32_t seed = 1; seed <= 3; ++seed) {
                SCOPED_TRACE(std::string(query) + " seed " + std::to_string(seed) + ", " +
                             std::to_string(c.changed) + " changed");
                auto db = openBound();
                auto graph = bindGraph(db.get());
                Rounds rounds(graph.get(), db.get(), seed);
                // Twenty more vertices than are to be changed, to make up for those that
                // changeSome may delete.
                for (int i = 0; i < c.changed + 20; ++i)
                    addVertex(graph.get(), ("v" + std::to_string(i)).c_str());
                rounds.changeSome(c.changed);
                ASSERT_TRUE(graph->commit(nullptr));
                Containers live(db.get(), graph.get(), query, false);
                // Opened after the setup, so the statements of the first commit are not counted.
                QuilloryTest::StatementLog log(db->connection());
                for (int round = 0; round < 4; ++round) {
                    live.shown();
                    // Rows changed: two in three done or undone, the others retitled.
                    std::unique_ptr<VertexIterator> all(graph->vertexIterator());
                    int changed = 0;
                    while (all->next() && changed < c.changed) {
                        Vertex* v = all->current();
                        if (!v->row() || v->row()->state() == DBObject::DeletionPending)
                            continue;
                        // The round shifts the pattern: round 0 retitles rows 0, 3, 6 and round 1
                        // rows 2, 5, 8. The round is also part of the new title, so it differs
                        // from the one set before.
                        if ((changed + round) % 3 != 0)
                            v->setBool(str("done").get(), !v->boolForKey(str("done").get()));
                        else
                            v->setObject(str("title").get(),
                                         str(("r" + std::to_string(round) + "." + std::to_string(changed)).c_str()).get());
                        // Skipped vertices are not counted, so the loop goes on until enough rows
                        // have really changed or none are left.
                        ++changed;
                    }
                    ASSERT_TRUE(graph->commit(nullptr));
                    Containers fresh(db.get(), graph.get(), query, false);
                    ASSERT_EQ(live.shown(), fresh.shown()) << "round " << round;
                }
                // A query that filters tests the changed rows; the others keep them.
                if (*c.read && std::string(query).find("WHERE") != std::string::npos)
                    EXPECT_GT(log.countContaining(std::string(query) + c.read), 0u);
            }
}

} // namespace
