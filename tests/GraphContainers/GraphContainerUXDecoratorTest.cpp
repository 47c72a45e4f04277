// The forwarding decorator and the UX decorator: what a locked decorator
// shows and posts while the graph below it changes, and what unlocking posts.

#include "Foundation/String.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "TestGraphContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace GraphTest;

namespace {

class ForwardingDecorator : public GraphContainerDecorator {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &GraphContainerDecorator::ownClass(); }
};

// Graph 1 -> 2 -> 3 and 1 -> 4 behind a container, a UX decorator on top,
// and counters of the decorator's two notifications.
struct Chain {
    ObjPtr<Graph> graph = graphWith(4, {{1, 2}, {2, 3}, {1, 4}});
    ObjPtr<TestGraphContainer> inner = testContainer(graph.get());
    ObjPtr<GraphContainerUXDecorator> ux = adopt(new GraphContainerUXDecorator());
    ObjPtr<PostCounter> structure = adopt(new PostCounter());
    ObjPtr<PostCounter> content = adopt(new PostCounter());

    Chain()
    {
        ux->initWithContainer(inner.get());
        inner->commitObservers.push_back(ux.get());
        structure->observe(ux->structureChangeNotification());
        content->observe(ux->contentChangeNotification());
    }
    Edge* link(int64_t a, int64_t b)
    {
        auto edge = adopt(graph->createEdge(&Edge::ownClass(), graph->vertexWithId(a), graph->vertexWithId(b)));
        graph->addEdge(edge.get());
        return edge.get();
    }
    Vertex* addVertex()
    {
        auto v = adopt(graph->createVertex(&Vertex::ownClass()));
        graph->addVertex(v.get());
        return v.get();
    }
};

TEST(GraphContainerDecorator, ForwardsAndRepostsEachChangeOnce)
{
    Chain c;
    auto outer = adopt(new ForwardingDecorator());
    outer->initWithContainer(c.ux.get());
    auto structure = adopt(new PostCounter());
    auto content = adopt(new PostCounter());
    structure->observe(outer->structureChangeNotification());
    content->observe(outer->contentChangeNotification());

    EXPECT_EQ(outer->graph(), c.graph.get());
    EXPECT_EQ(outer->changeNotification(), c.inner->changeNotification());
    EXPECT_EQ(outer->changeObserving(), static_cast<ZFoundation::IChangeObserving*>(outer.get()));
    EXPECT_EQ(vertexIds(outer.get()), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_TRUE(outer->areConnected(c.graph->vertexWithId(2), c.graph->vertexWithId(1)));

    c.inner->commit([&] { c.inner->hidden = {4}; });
    c.inner->commit([&] {
        c.inner->updated = {1};
        c.inner->sectioningChanged = true;
    });
    EXPECT_EQ(structure->posts, 1);
    EXPECT_EQ(content->posts, 1);
    EXPECT_EQ(vertexIds(outer.get()), (std::vector<int64_t>{1, 2, 3}));
}

TEST(GraphContainerUXDecorator, LockingTwiceKeepsTheFirstViewAndUnlockingUnlockedPostsNothing)
{
    Chain c;
    c.ux->unlock();
    c.ux->lock();
    c.inner->commit([&] {
        c.inner->hidden = {3};
        c.inner->updated = {3};
    });
    c.ux->lock();
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 2, 3, 4}));
    c.ux->unlock();
    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 2, 4}));
}

TEST(GraphContainerUXDecorator, AHiddenTaskStaysUntilUnlock)
{
    Chain c;
    c.ux->lock();
    // Task 2 completes and the container stops showing it.
    c.inner->commit([&] {
        c.inner->hidden = {2};
        c.inner->updated = {2};
    });
    EXPECT_EQ(c.structure->posts, 0);
    EXPECT_EQ(c.content->posts, 1);
    EXPECT_EQ(vertexIds(c.inner.get()), (std::vector<int64_t>{1, 3, 4}));
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{1, 2}, {1, 4}, {2, 3}}));
    Vertex* two = c.graph->vertexWithId(2);
    EXPECT_EQ(c.ux->vertexWithId(2), two);
    EXPECT_TRUE(c.ux->hasIncomingEdges(two));
    EXPECT_TRUE(c.ux->hasOutgoingEdges(two));
    EXPECT_TRUE(c.ux->containsEdge(c.graph->edgeWithForeignID(ForeignID(2, 3))));
    // Keyed questions keep answering from the container below.
    EXPECT_EQ(c.ux->edgeWithForeignID(ForeignID(2, 3)), nullptr);

    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 3, 4}));
    EXPECT_FALSE(c.ux->containsEdge(c.graph->edgeWithForeignID(ForeignID(2, 3))));
}

TEST(GraphContainerUXDecorator, DeletionsAndAdditionsReachTheFrozenView)
{
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        std::vector<int64_t> vertices;
        std::vector<EdgeEnds> edges;
    };
    const Case cases[] = {
        {"a deleted task leaves with its edges", [](Chain& c) { c.inner->deleted = {2}; }, {1, 3, 4}, {{1, 4}}},
        {"a deleted link leaves", [](Chain& c) { c.inner->deletedEdges = {{1, 4}}; }, {1, 2, 3, 4},
         {{1, 2}, {2, 3}}},
        {"a new task joins", [](Chain& c) { c.addVertex(); }, {1, 2, 3, 4, 5}, {{1, 2}, {1, 4}, {2, 3}}},
        {"a link between frozen tasks joins", [](Chain& c) { c.link(4, 3); }, {1, 2, 3, 4},
         {{1, 2}, {1, 4}, {2, 3}, {4, 3}}},
    };
    for (const Case& test : cases) {
        Chain c;
        c.ux->lock();
        c.inner->commit([&] { test.change(c); });
        EXPECT_EQ(c.structure->posts, 1) << test.name;
        EXPECT_EQ(c.content->posts, 0) << test.name;
        EXPECT_EQ(vertexIds(c.ux.get()), test.vertices) << test.name;
        EXPECT_EQ(edgeEnds(c.ux.get()), test.edges) << test.name;
        EXPECT_TRUE(c.ux->isLocked()) << test.name;
        // The live view now agrees: unlocking has nothing to report.
        c.ux->unlock();
        EXPECT_EQ(c.structure->posts, 1) << test.name;
    }
}

TEST(GraphContainerUXDecorator, ALinkToAHiddenFrozenTaskJoins)
{
    // Also when the frozen view is a small part of a large graph.
    for (int extra : {0, 40}) {
        Chain c;
        std::set<int64_t> others;
        for (int i = 0; i < extra; ++i)
            others.insert(c.addVertex()->identifier());
        c.inner->commit([&] { c.inner->hidden = others; });
        c.ux->lock();
        c.inner->commit([&] {
            c.inner->hidden.insert(3);
            c.inner->updated = {3};
        });
        // The new link ends at a task only the frozen view still shows.
        c.inner->commit([&] { c.link(4, 3); });
        EXPECT_EQ(edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{1, 2}, {1, 4}, {2, 3}, {4, 3}})) << extra;
        EXPECT_EQ(c.structure->posts, 1) << extra;
    }
}

TEST(GraphContainerUXDecorator, UnlockWithAnEqualViewPostsNothing)
{
    Chain c;
    c.ux->lock();
    c.inner->commit([&] { c.inner->updated = {1}; });
    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 0);
    EXPECT_EQ(c.content->posts, 1);
}

TEST(GraphContainerUXDecorator, FrozenSectionsFollowSectioningChanges)
{
    ZFoundation::ConstString list("list");
    Chain c;
    for (int64_t id : {1, 2, 3, 4})
        c.graph->vertexWithId(id)->setInt(&list, id % 2);
    c.inner->sectionKey = [&](const Vertex* v) { return const_cast<Vertex*>(v)->intForKey(&list); };
    c.inner->rebuildSections();
    c.ux->lock();
    EXPECT_EQ(c.ux->sectionsCount(), 2u);
    EXPECT_EQ(c.ux->verticesCountInSection(0), 2u);

    c.inner->commit([&] {
        c.graph->vertexWithId(1)->setInt(&list, 7);
        c.inner->updated = {1};
        c.inner->sectioningChanged = true;
    });
    EXPECT_EQ(c.content->posts, 1);
    ASSERT_EQ(c.ux->sectionsCount(), 3u);
    EXPECT_EQ(c.ux->sectionKeyAtIndex(2), 7);
    EXPECT_EQ(c.ux->verticesCountInSection(1), 1u);
    std::unique_ptr<VertexIterator> seven(c.ux->sectionVerticesIterator(2));
    ASSERT_TRUE(seven->next());
    EXPECT_EQ(seven->current()->identifier(), 1);
}

TEST(GraphContainerUXDecorator, IteratorsNeverBlockLockingOrEachOther)
{
    Chain c;
    c.ux->lock();
    std::unique_ptr<VertexIterator> first(c.ux->vertexIterator());
    std::unique_ptr<VertexIterator> second(c.ux->vertexIterator());
    ASSERT_TRUE(first->next());
    c.ux->unlock();
    c.inner->commit([&] { c.inner->deleted = {4}; });
    c.ux->lock();
    // The old iterators walk the view they were made from.
    int seen = 1;
    while (first->next())
        ++seen;
    EXPECT_EQ(seen, 4);
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 2, 3}));
}

TEST(GraphContainerUXDecorator, ReadersOnAnotherThreadSeeWholeViews)
{
    Chain c;
    std::atomic<bool> stop{false};
    std::atomic<int> badViews{0};
    std::thread reader([&] {
        while (!stop) {
            std::unique_ptr<VertexIterator> vertices(c.ux->vertexIterator());
            int n = 0;
            while (vertices->next())
                n += vertices->current() != nullptr;
            std::unique_ptr<EdgeIterator> edges(c.ux->edgeIterator());
            while (edges->next())
                if (!edges->current()->source() || !edges->current()->target())
                    ++badViews;
            if (n < 3)
                ++badViews;
        }
    });
    for (int round = 0; round < 200; ++round) {
        c.ux->lock();
        c.inner->commit([&] { c.inner->hidden = {round % 2 ? 2 : 3}; });
        c.ux->unlock();
    }
    stop = true;
    reader.join();
    EXPECT_EQ(badViews, 0);
}

} // namespace
