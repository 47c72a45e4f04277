// The operations of a run fill one result from several threads while
// others look layouts up and add groups; the placing thread writes origins
// and paths that the main thread reads afterwards. Run under ThreadSanitizer.

#include "LayoutTestSupport.h"

#include "Layout/GraphLayoutGroupSingleStanding.h"

#include <atomic>
#include <thread>

using namespace LayoutTest;

TEST(LayoutThreads, FillingLookupsAndGroupsFromSeveralThreads)
{
    constexpr int kTasks = 400;
    std::vector<std::pair<int, int>> chain;
    for (int id = 1; id < kTasks; ++id)
        chain.push_back({id, id + 1});
    auto graph = GraphTest::graphWith(kTasks, chain);
    GraphLayout result;

    std::vector<std::shared_ptr<GraphLayoutVertex>> vertices(kTasks + 1);
    std::vector<std::shared_ptr<GraphLayoutEdge>> edges(kTasks + 1);
    for (int id = 1; id <= kTasks; ++id)
        vertices[id] =
            std::make_shared<GraphLayoutVertex>(std::make_shared<GraphVertexTask>(graph->vertexWithId(id)), graph.get());
    for (int id = 1; id < kTasks; ++id)
        edges[id] = std::make_shared<GraphLayoutEdge>(
            std::make_shared<GraphEdgeLink>(graph->edgeWithForeignID(ForeignID(id, id + 1))), vertices[id],
            vertices[id + 1]);

    std::atomic<int> unsized{0};
    std::vector<std::thread> threads;
    // Two fillers, each half of the tasks and links.
    for (int half = 0; half < 2; ++half)
        threads.emplace_back([&, half] {
            for (int id = 1 + half; id <= kTasks; id += 2) {
                vertices[id]->performLayout();
                result.addVertex(vertices[id]);
                if (edges[id])
                    result.addEdge(edges[id]);
            }
        });
    // A reader asking for whatever is there yet.
    threads.emplace_back([&] {
        for (int round = 0; round < 4; ++round)
            for (int id = 1; id < kTasks; ++id) {
                // Filed only after it was sized.
                if (auto layout = result.vertexLayoutForVertex(graph->vertexWithId(id)))
                    if (layout->recommendedSize().width != 239)
                        ++unsized;
                result.edgeLayoutForIEdge(graph->edgeWithForeignID(ForeignID(id, id + 1)));
                result.allEdges();
            }
    });
    // Groups added while the tables fill.
    std::vector<GraphLayout::GroupPtr> groups;
    for (int i = 0; i < 20; ++i)
        groups.push_back(std::make_shared<GraphLayoutGroupSingleStanding>(&result, std::vector<Vertex*>{}, i % 3));
    threads.emplace_back([&] {
        for (const auto& group : groups) {
            result.addGroup(group);
            result.orderedGroups();
        }
    });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(result.allVertices().size(), size_t(kTasks));
    EXPECT_EQ(result.allEdges().size(), size_t(kTasks - 1));
    EXPECT_EQ(result.orderedGroups().size(), groups.size());
    EXPECT_EQ(unsized.load(), 0);

    // Placing on one thread, reading on this one afterwards; origins and
    // paths are also read whole while they are written.
    auto path = std::make_shared<Kit::BezierPath>();
    path->moveTo({0, 0});
    path->lineTo({0, 30});
    std::thread placer([&] {
        for (int id = 1; id <= kTasks; ++id) {
            vertices[id]->setOrigin({double(id), double(id)});
            if (edges[id])
                edges[id]->setPath(path);
        }
    });
    for (int id = 1; id <= kTasks; ++id) {
        Kit::Point p = vertices[id]->origin();
        EXPECT_EQ(p.x, p.y);
        if (edges[id])
            edges[id]->boundingRect();
    }
    placer.join();
    EXPECT_EQ(vertices[kTasks]->frame().origin, (Kit::Point{kTasks, kTasks}));
    EXPECT_EQ(edges[1]->path(), path);
}
