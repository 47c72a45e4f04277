// The abstract graph container's sections, section iterator and
// notifications, on the test container over an in-memory graph.

#include "Foundation/String.h"
#include "TestGraphContainer.h"

#include <gtest/gtest.h>

#include <memory>

using namespace GraphTest;

namespace {

ZFoundation::ConstString kList("list");

void setList(Graph* graph, int64_t id, int32_t list) { graph->vertexWithId(id)->setInt(&kList, list); }

// Sections by the vertices' "list" value.
ObjPtr<TestGraphContainer> sectionedContainer(Graph* graph)
{
    auto container = adopt(new TestGraphContainer());
    // The cast is needed because the callback gets a const vertex while intForKey is called on a
    // non-const one. Sections aren't built here: each test calls rebuildSections once its lists
    // are set.
    container->sectionKey = [](const Vertex* v) { return int64_t(const_cast<Vertex*>(v)->intForKey(&kList)); };
    container->initWithGraph(graph);
    return container;
}

// The caller owns the returned iterator, hence the unique_ptr. The ids are sorted, so the tests
// fix which vertices a section holds but not the order they come in.
std::vector<int64_t> sectionIds(GraphContainer* container, uint64_t index)
{
    std::unique_ptr<VertexIterator> it(container->sectionVerticesIterator(index));
    std::vector<int64_t> ids;
    while (it->next())
        ids.push_back(it->current()->identifier());
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(GraphContainerSections, VerticesGroupByKeyInKeyOrder)
{
    auto graph = graphWith(5, {{1, 2}});
    // The keys go in as 7, 3, 7, 9, 3, out of order, while the sections come out as 3 {2, 5}, 7
    // {1, 3} and 9 {4}.
    for (auto [id, list] : std::vector<std::pair<int, int>>{{1, 7}, {2, 3}, {3, 7}, {4, 9}, {5, 3}})
        setList(graph.get(), id, list);
    auto container = sectionedContainer(graph.get());
    container->rebuildSections();

    ASSERT_EQ(container->sectionsCount(), 3u);
    EXPECT_EQ(container->sectionKeyAtIndex(0), 3);
    EXPECT_EQ(container->sectionKeyAtIndex(1), 7);
    EXPECT_EQ(container->sectionKeyAtIndex(2), 9);
    EXPECT_EQ(container->verticesCountInSection(1), 2u);
    EXPECT_EQ(sectionIds(container.get(), 0), (std::vector<int64_t>{2, 5}));
    EXPECT_EQ(sectionIds(container.get(), 1), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(sectionIds(container.get(), 2), (std::vector<int64_t>{4}));

    // A rebuild follows the vertices as they are now.
    setList(graph.get(), 4, 7);
    container->rebuildSections();
    ASSERT_EQ(container->sectionsCount(), 2u);
    EXPECT_EQ(sectionIds(container.get(), 1), (std::vector<int64_t>{1, 3, 4}));
}

TEST(GraphContainerSections, NoneWithoutSectioningOrVertices)
{
    auto graph = graphWith(3, {});
    auto container = sectionedContainer(graph.get());
    container->rebuildSections();
    // No list was set on the three vertices, so they share one key and one section.
    EXPECT_EQ(container->sectionsCount(), 1u);

    // Without a key function the container has no sections, even though it still has vertices.
    container->sectionKey = nullptr;
    container->rebuildSections();
    EXPECT_EQ(container->sectionsCount(), 0u);

    auto empty = sectionedContainer(newGraph().get());
    empty->rebuildSections();
    EXPECT_EQ(empty->sectionsCount(), 0u);
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(static_cast<IGraph*>(empty.get())->isEmpty());
    EXPECT_FALSE(container->isEmpty());
}

TEST(GraphContainerSections, IteratorSkipsOtherSectionsAndResets)
{
    auto graph = graphWith(4, {});
    // Vertices 1 to 4 get keys 2, 1, 2, 1, so the members of the two sections alternate and
    // section 0 (key 1) holds 2 and 4.
    for (int id = 1; id <= 4; ++id)
        setList(graph.get(), id, id % 2 + 1);
    auto container = sectionedContainer(graph.get());
    container->rebuildSections();
    std::unique_ptr<VertexIterator> it(container->sectionVerticesIterator(0));
    int seen = 0;
    while (it->next()) {
        EXPECT_EQ(container->sectionKeyForVertex(it->current()), 1);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    // An exhausted iterator stays at its end until reset, which starts the same section again.
    EXPECT_FALSE(it->next());
    it->reset();
    EXPECT_TRUE(it->next());
}

TEST(GraphContainerNotifications, MadeOnRequestAndPostedOnlyThen)
{
    auto container = testContainer(graphWith(1, {}).get());
    // Posting before anyone asked makes nothing.
    container->GraphContainer::postChangeNotification();
    PostCounter counter;
    counter.observe(container->changeNotification());
    EXPECT_EQ(container->changeObserving()->changeNotification(), container->changeNotification());
    container->GraphContainer::postChangeNotification();
    EXPECT_EQ(counter.posts, 1);
    EXPECT_NE(container->structureChangeNotification(), container->contentChangeNotification());
    EXPECT_EQ(container->structureChangeNotification(), container->structureChangeNotification());
    // The counter is a local on the stack, so it is taken off the notification before it goes out
    // of scope.
    container->changeNotification()->removeObserver(&counter);
}
