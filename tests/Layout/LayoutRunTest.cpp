#include "Graph/SimpleGraphContainer.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGroupCluster.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "support/LayoutRunSupport.h"
#include "Platform/Core/RunLoop.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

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
