#include "Graph/SimpleGraphContainer.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutClusterType5.h"
#include "Layout/GraphLayoutGroupCluster.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "support/LayoutRunSupport.h"
#include "Platform/Core/RunLoop.h"
#include "support/GraphFixtures.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <tuple>

using namespace ZDatabase;
using Platform::RunLoop;

namespace {

// Runs the whole pipeline over the graph, as the graph view does for an
// unsectioned container, and answers the delivered result.
std::shared_ptr<GraphLayout> layOut(Graph* graph, uint64_t sectionIndex = GraphVisualizationDetectGroupsOperation::kWholeContainer)
{
    auto container = LayoutRunTest::wholeGraph(graph);
    auto context = GraphLayoutContext::create(LayoutRunTest::wrapperOf(container.get()).get(),
                                              std::make_shared<GraphLayout>());
    context->enqueueOperation(std::make_shared<GraphVisualizationDetectGroupsOperation>(
        sectionIndex, context->layout(), context));
    std::shared_ptr<GraphLayout> delivered;
    context->setCompletion([&](const std::shared_ptr<GraphLayout>& layout) { delivered = layout; });
    context->start();
    RunLoop::main()->runUntil([&] { return delivered != nullptr; }, 20);
    return delivered;
}

// Each group as its kind and its task identifiers.
std::multiset<std::pair<std::string, std::set<int64_t>>> groupsOf(const GraphLayout& layout)
{
    std::multiset<std::pair<std::string, std::set<int64_t>>> groups;
    for (auto& group : layout.orderedGroups()) {
        std::string kind = std::dynamic_pointer_cast<GraphLayoutGroupThirdParty>(group)       ? "dot"
                           : std::dynamic_pointer_cast<GraphLayoutGroupCluster>(group)        ? "cluster"
                           : std::dynamic_pointer_cast<GraphLayoutGroupSingleStanding>(group) ? "unlinked"
                                                                                              : "other";
        std::set<int64_t> ids;
        for (auto& vertex : group->vertices())
            ids.insert(vertex->vertex()->identifier());
        groups.insert({kind, ids});
    }
    return groups;
}

using Groups = std::multiset<std::pair<std::string, std::set<int64_t>>>;

} // namespace

TEST(LayoutRun, EachComponentTakesItsWay)
{
    struct Case {
        const char* name;
        int count;
        std::vector<std::pair<int, int>> links;
        Groups groups;
    };
    const Case cases[] = {
        {"unlinked tasks only", 3, {}, {{"unlinked", {1, 2, 3}}}},
        {"a 3-cycle", 3, {{1, 2}, {2, 3}, {3, 1}}, {{"dot", {1, 2, 3}}}},
        {"a chain", 3, {{1, 2}, {2, 3}}, {{"cluster", {1, 2, 3}}}},
        {"a diamond under a fan", 5, {{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}}, {{"cluster", {1, 2, 3, 4, 5}}}},
        // Acyclic, yet neither chains, fans, paths nor diamonds take it apart.
        {"a cross-linked plan",
         7,
         {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}, {1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 7}, {1, 7}},
         {{"dot", {1, 2, 3, 4, 5, 6, 7}}}},
        {"a chain, a cycle and unlinked tasks",
         8,
         {{1, 2}, {2, 3}, {4, 5}, {5, 6}, {6, 4}},
         {{"cluster", {1, 2, 3}}, {"dot", {4, 5, 6}}, {"unlinked", {7, 8}}}},
    };
    for (const auto& c : cases) {
        auto graph = GraphTest::graphWith(c.count, c.links);
        auto layout = layOut(graph.get());
        ASSERT_TRUE(layout) << c.name;
        EXPECT_EQ(groupsOf(*layout), c.groups) << c.name;
        EXPECT_EQ(layout->allVertices().size(), size_t(c.count)) << c.name;
        EXPECT_EQ(layout->allEdges().size(), c.links.size()) << c.name;
        for (auto& vertex : layout->allVertices())
            EXPECT_TRUE(vertex->group()) << c.name << ": every task is in a group";
    }
}

TEST(LayoutRun, AMissingSectionGivesLayoutsButNoGroups)
{
    auto graph = GraphTest::graphWith(3, {{1, 2}});
    auto layout = layOut(graph.get(), 0);
    ASSERT_TRUE(layout);
    EXPECT_TRUE(layout->orderedGroups().empty());
    EXPECT_EQ(layout->allVertices().size(), 3u);
}

TEST(LayoutRun, ComponentsLaidOutTogetherMatchEachLaidOutAlone)
{
    // Enough small components (chains, fans both ways, diamonds, pairs, a
    // cycle) for several to share an operation; each one's geometry must be
    // that of a run where it is the only linked component.
    std::vector<std::pair<int, int>> links;
    std::vector<std::set<int64_t>> components;
    int count = 0;
    for (int round = 0; round < 12; ++round) {
        auto add = [&](std::vector<std::pair<int, int>> shape, int size) {
            std::set<int64_t> ids;
            for (auto [s, t] : shape) {
                links.push_back({count + s, count + t});
                ids.insert({count + s, count + t});
            }
            components.push_back(ids);
            count += size;
        };
        add({{1, 2}, {2, 3}, {3, 4}}, 4);                 // chain
        add({{1, 2}, {1, 3}, {1, 4}}, 4);                 // fan out
        add({{2, 1}, {3, 1}, {4, 1}, {5, 1}}, 5);         // fan in
        add({{1, 2}, {1, 3}, {2, 4}, {3, 4}, {4, 5}}, 5); // diamond under a fan
        add({{1, 2}}, 2);                                 // pair
        ++count;                                          // unlinked
    }
    int cycleStart = count;
    links.insert(links.end(), {{count + 1, count + 2}, {count + 2, count + 3}, {count + 3, count + 1}});
    components.push_back({count + 1, count + 2, count + 3});
    count += 3;

    // A group's geometry: its size, its tasks' origins and sizes, its links' bounds.
    using Geometry = std::tuple<Kit::Size, std::map<int64_t, std::pair<Kit::Point, Kit::Size>>,
                                std::map<std::pair<int64_t, int64_t>, Kit::Rect>>;
    auto geometryOf = [](const GraphLayout& layout, const std::set<int64_t>& ids) -> std::optional<Geometry> {
        for (auto& group : layout.orderedGroups()) {
            std::set<int64_t> members;
            for (auto& vertex : group->vertices())
                members.insert(vertex->vertex()->identifier());
            if (members != ids)
                continue;
            Geometry geometry{group->size(), {}, {}};
            for (auto& vertex : group->vertices())
                std::get<1>(geometry)[vertex->vertex()->identifier()] = {vertex->origin(),
                                                                         vertex->recommendedSize()};
            for (auto& edge : group->edges())
                std::get<2>(geometry)[{edge->source()->vertex()->identifier(),
                                       edge->target()->vertex()->identifier()}] = edge->boundingRect();
            return geometry;
        }
        return std::nullopt;
    };

    auto graph = GraphTest::graphWith(count, links);
    auto together = layOut(graph.get());
    ASSERT_TRUE(together);
    for (const auto& ids : components) {
        std::vector<std::pair<int, int>> own;
        for (auto link : links)
            if (ids.count(link.first))
                own.push_back(link);
        auto aloneGraph = GraphTest::graphWith(count, own);
        auto alone = layOut(aloneGraph.get());
        ASSERT_TRUE(alone);
        auto expected = geometryOf(*alone, ids);
        ASSERT_TRUE(expected) << "component of " << *ids.begin();
        EXPECT_EQ(geometryOf(*together, ids), expected)
            << "component of " << *ids.begin() << (*ids.begin() > cycleStart ? " (the cycle)" : "");
    }
}

// The path clusters of a run, at any depth of its cluster trees.
static std::vector<std::shared_ptr<GraphLayoutClusterType5>> pathLayoutsOf(const GraphLayout& layout)
{
    std::vector<std::shared_ptr<GraphLayoutClusterType5>> paths;
    std::vector<std::shared_ptr<GraphLayoutGenericVertex>> pending;
    for (auto& group : layout.orderedGroups())
        if (auto cluster = std::dynamic_pointer_cast<GraphLayoutGroupCluster>(group))
            pending.push_back(cluster->clusterLayout());
    while (!pending.empty()) {
        auto node = pending.back();
        pending.pop_back();
        if (auto path = std::dynamic_pointer_cast<GraphLayoutClusterType5>(node))
            paths.push_back(path);
        for (auto& child : node->childVertices())
            pending.push_back(child);
    }
    return paths;
}

// A free-standing path reads from its earlier-made end, whichever end the
// reduction walked from. Tasks 1..5 zigzag 1>2<3>4<5, made oldest first or
// newest first; then 5 also enables a fan, which becomes the path's last
// member: its date is that of the fan's deep task.
TEST(LayoutRun, AFreeStandingPathReadsFromItsEarlierMadeEnd)
{
    const std::vector<std::pair<int, int>> zigzag = {{1, 2}, {3, 2}, {3, 4}, {5, 4}};
    for (bool linkedOut : {false, true})
        for (bool oldestFirst : {true, false}) {
            SCOPED_TRACE(std::string(linkedOut ? "linked to a fan, " : "free-standing, ") +
                         (oldestFirst ? "1 made first" : "5 made first"));
            auto links = zigzag;
            if (linkedOut)
                links.insert(links.end(), {{5, 6}, {6, 7}, {6, 8}, {6, 9}});
            auto graph = GraphTest::graphWith(linkedOut ? 9 : 5, links);
            for (int id = 1; id <= (linkedOut ? 9 : 5); ++id)
                LayoutTest::setCreationDate(graph->vertexWithId(id), oldestFirst ? id : 100 - id);
            auto layout = layOut(graph.get());
            ASSERT_TRUE(layout);
            auto paths = pathLayoutsOf(*layout);
            ASSERT_EQ(paths.size(), 1u);
            const auto& path = paths[0];
            if (linkedOut) {
                ASSERT_EQ(path->childVertices().size(), 6u);
                EXPECT_EQ(path->vertexIdentifierAtIndex(0) == 1, oldestFirst);
                continue;
            }
            ASSERT_EQ(path->childVertices().size(), 5u);
            // Read order: ends first and last, the earlier-made one first.
            std::vector<int64_t> read;
            for (size_t i = 0; i < path->childVertices().size(); ++i)
                read.push_back(path->vertexIdentifierAtIndex(i));
            EXPECT_EQ(read, oldestFirst ? std::vector<int64_t>({1, 2, 3, 4, 5}) : std::vector<int64_t>({5, 4, 3, 2, 1}));
        }
}

// A path of one link lists the cluster's entry and then its exit task,
// whichever way the link points, and the link as its one edge. Tasks 3 and
// 4 each enable one task of 1's fan (1>2, 1>5, 1>6, 3>5, 4>6): each becomes
// a one-link path entered at the fan's side. Joined to the fan, neither is
// read in reverse, whatever the tasks' ages.
TEST(LayoutRun, AOneLinkPathListsItsEntryThenItsExit)
{
    for (bool oldestFirst : {true, false}) {
        SCOPED_TRACE(oldestFirst ? "1 made first" : "6 made first");
        auto graph = GraphTest::graphWith(6, {{1, 2}, {1, 5}, {1, 6}, {3, 5}, {4, 6}});
        for (int id = 1; id <= 6; ++id)
            LayoutTest::setCreationDate(graph->vertexWithId(id), oldestFirst ? id : 100 - id);
        auto layout = layOut(graph.get());
        ASSERT_TRUE(layout);
        std::set<std::vector<int64_t>> read;
        for (auto& path : pathLayoutsOf(*layout)) {
            auto* cluster = static_cast<ClusterType5*>(path->cluster());
            ASSERT_EQ(cluster->path()->edgeCount(), 1u);
            ASSERT_EQ(path->childVertices().size(), 2u);
            ASSERT_EQ(path->childEdges().size(), 1u);
            EXPECT_FALSE(path->readInReverseDirection());
            EXPECT_EQ(path->vertexIdentifierAtIndex(0), cluster->entryVertex(false)->identifier());
            EXPECT_EQ(path->vertexIdentifierAtIndex(1), cluster->exitVertex(false)->identifier());
            Edge* link = cluster->path()->edgeAtIndex(0);
            Edge* drawn = path->edgeAtIndex(0);
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->source()->identifier(), link->source()->identifier());
            EXPECT_EQ(drawn->target()->identifier(), link->target()->identifier());
            read.insert({path->vertexIdentifierAtIndex(0), path->vertexIdentifierAtIndex(1), link->source()->identifier()});
        }
        // Entered at the enabled task: (entry, exit, the link's source).
        EXPECT_EQ(read, (std::set<std::vector<int64_t>>{{5, 3, 3}, {6, 4, 4}}));
    }
}
