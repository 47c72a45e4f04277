// Snapshots of a stored graph walked on other threads while the owner keeps
// adding rows and committing: every commit gives the new rows their ids and
// renumbers their vertices and edges, and no walk may see that. Run under
// ThreadSanitizer (scripts/test.sh) this also shows that nothing the
// readers touch is written unguarded.

#include "support/BoundGraphSupport.h"
#include "Graph/GraphSnapshot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

using namespace BoundGraphTest;
using ZFoundation::ForeignID;

namespace {

// What a walk of a snapshot finds; two walks of one snapshot must agree.
struct Walk {
    uint64_t vertices = 0;
    uint64_t edges = 0;
    int64_t identifierSum = 0;
    bool consistent = true;
    bool operator==(const Walk&) const = default;
};

Walk walk(const GraphSnapshot* snapshot)
{
    Walk result;
    std::unique_ptr<VertexIterator> vertices(snapshot->vertexIterator());
    while (vertices && vertices->next()) {
        Vertex* vertex = vertices->current();
        int64_t identifier = snapshot->identifierOf(vertex);
        ++result.vertices;
        result.identifierSum += identifier;
        // Read only to be checked by the sanitizer: it may be newer than the snapshot.
        (void)vertex->identifier();
        result.consistent = result.consistent && snapshot->vertexWithId(identifier) == vertex;
        std::unique_ptr<EdgeIterator> edges(snapshot->outgoingEdgesIterator(vertex));
        while (edges && edges->next()) {
            Edge* edge = edges->current();
            ForeignID key = snapshot->keyOf(edge);
            ++result.edges;
            result.consistent = result.consistent && key.ids[0] == identifier &&
                                snapshot->edgeWithForeignID(key) == edge &&
                                snapshot->areConnected(vertex, edge->target());
        }
    }
    return result;
}

} // namespace

TEST(SnapshotStress, ReadersWalkSnapshotsWhileCommitsRenumberRows)
{
    auto db = openBound();
    auto graph = bindGraph(db.get());
    Vertex* previous = addVertex(graph.get(), "first");
    ASSERT_TRUE(db->commit());

    std::mutex published;
    ObjPtr<GraphSnapshot> latest;
    std::atomic<bool> done{false};
    std::atomic<int> walks{0};
    std::atomic<int> failures{0};
    auto reader = [&] {
        while (!done.load()) {
            ObjPtr<GraphSnapshot> snapshot;
            {
                std::lock_guard lock(published);
                snapshot = latest;
            }
            if (!snapshot) {
                std::this_thread::yield();
                continue;
            }
            Walk first = walk(snapshot.get());
            Walk second = walk(snapshot.get());
            if (!first.consistent || !(first == second) || first.vertices != snapshot->vertexCount())
                ++failures;
            ++walks;
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(reader);

    for (int round = 0; round < 40; ++round) {
        // New rows carry temporary ids until the commit below.
        for (int i = 0; i < 10; ++i) {
            Vertex* vertex = addVertex(graph.get(), "v");
            addEdge(graph.get(), previous, vertex);
            previous = vertex;
        }
        auto snapshot = adopt(GraphSnapshot::makeFromGraph(graph.get()));
        {
            std::lock_guard lock(published);
            latest = snapshot;
        }
        ASSERT_TRUE(db->commit());
        // The ids changed; the snapshot still answers with the old ones.
        EXPECT_LT(snapshot->identifierOf(previous), 0);
        EXPECT_GT(previous->identifier(), 0);
        EXPECT_EQ(snapshot->vertexWithId(snapshot->identifierOf(previous)), previous);
    }
    // Let the readers see the last snapshot.
    for (int tries = 0; walks.load() < 10 && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = true;
    for (auto& thread : readers)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GT(walks.load(), 0);
}
