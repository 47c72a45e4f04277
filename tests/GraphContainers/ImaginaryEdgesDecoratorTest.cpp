// The imaginary-edges decorator over a filtered container: imaginary edges
// come and go with what is hidden and linked, structure changes are
// announced as they should be, and requests in one burst are coalesced.

#include "Graph/ImaginaryEdge.h"
#include "Graph/ImaginaryEdgesGraphContainerDecorator.h"
#include "TestGraphContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace GraphTest;

namespace {

class CountingDecorator : public ImaginaryEdgesGraphContainerDecorator {
public:
    int recomputes = 0;
    void recompute() override
    {
        ++recomputes;
        ImaginaryEdgesGraphContainerDecorator::recompute();
    }
};

// Graph 1 -> 3 -> 2 and 2 -> 4 with 3 hidden, the decorator on top.
struct DecoratedChain {
    ObjPtr<Graph> graph = graphWith(4, {{1, 3}, {3, 2}, {2, 4}});
    ObjPtr<TestGraphContainer> inner = testContainer(graph.get(), {3});
    ObjPtr<CountingDecorator> deco = adopt(new CountingDecorator());
    ObjPtr<PostCounter> structure = adopt(new PostCounter());

    DecoratedChain()
    {
        deco->initWithContainer(inner.get(), graph.get());
        inner->commitObservers.push_back(deco.get());
        structure->observe(deco->structureChangeNotification());
    }
    Vertex* v(int64_t id) const { return graph->vertexWithId(id); }
};

TEST(ImaginaryEdgesDecorator, AnEdgeThroughAHiddenTaskAppearsAndGoes)
{
    DecoratedChain c;
    EXPECT_EQ(edgeEnds(c.deco.get()), (std::vector<EdgeEnds>{{1, 2}, {2, 4}}));
    Edge* imaginary = c.deco->edgeWithForeignID(ForeignID(1, 2));
    ASSERT_TRUE(imaginary);
    EXPECT_EQ(imaginary->getClass(), &ImaginaryEdge::ownClass());
    EXPECT_TRUE(c.deco->containsEdge(imaginary));
    EXPECT_TRUE(c.deco->areConnected(c.v(2), c.v(1)));
    EXPECT_EQ(c.deco->vertexCount(), 3u);

    // Showing the hidden task: the real path replaces the imaginary edge.
    c.inner->commit([&] { c.inner->hidden.clear(); });
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(edgeEnds(c.deco.get()), (std::vector<EdgeEnds>{{1, 3}, {2, 4}, {3, 2}}));
    EXPECT_EQ(c.deco->edgeCount(), c.inner->edgeCount());

    // Hidden again, then the link out of it removed: the edge comes and goes.
    c.inner->commit([&] { c.inner->hidden = {3}; });
    EXPECT_TRUE(c.deco->edgeWithForeignID(ForeignID(1, 2)));
    c.inner->commit([&] { c.inner->deletedEdges = {{3, 2}}; });
    EXPECT_EQ(edgeEnds(c.deco.get()), (std::vector<EdgeEnds>{{2, 4}}));
    EXPECT_EQ(c.structure->posts, 3);
}

TEST(ImaginaryEdgesDecorator, CommitsAnnounceOnlyChangedEdges)
{
    DecoratedChain c;
    // Nothing the decorator shows changes.
    c.inner->commit([&] { c.inner->updated = {1}; });
    EXPECT_EQ(c.structure->posts, 0);
    // A new hidden path changes only imaginary edges: the container below
    // reports no structure change, the commit still leads to one.
    c.inner->commit([&] {
        auto edge = adopt(c.graph->createEdge(&Edge::ownClass(), c.v(3), c.v(4)));
        c.graph->addEdge(edge.get());
    });
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_TRUE(c.deco->edgeWithForeignID(ForeignID(1, 4)));
}

TEST(ImaginaryEdgesDecorator, StructureChangesBelowAreAlwaysAnnounced)
{
    DecoratedChain c;
    c.inner->postStructure();
    EXPECT_EQ(c.structure->posts, 1);
    EXPECT_EQ(c.deco->recomputes, 1);
}

TEST(ImaginaryEdgesDecorator, RequestsInOneBurstLeadToOneRecompute)
{
    DecoratedChain c;
    // Two observers of one notification each report a structure change
    // below: both requests wait in the queue together.
    ZFoundation::Notification burst;
    auto first = adopt(new PostCounter());
    auto second = adopt(new PostCounter());
    first->onPost = second->onPost = [&] { c.inner->postStructure(); };
    first->observe(&burst);
    second->observe(&burst);
    burst.post();
    EXPECT_EQ(c.deco->recomputes, 1);
    EXPECT_EQ(c.structure->posts, 1);
    burst.removeObserver(first.get());
    burst.removeObserver(second.get());
}

TEST(ImaginaryEdgesDecorator, PerVertexQueriesSeeImaginaryEdgesOnlyWhereTheyShould)
{
    DecoratedChain c;
    Vertex* two = c.v(2);
    EXPECT_TRUE(c.deco->hasIncomingEdges(two));
    EXPECT_EQ(c.deco->incomingEdgesCount(two), 1u);
    std::unique_ptr<EdgeIterator> in(c.deco->incomingEdgesIterator(two));
    ASSERT_TRUE(in && in->next());
    EXPECT_EQ(in->current()->getClass(), &ImaginaryEdge::ownClass());
    // The Sets and first edges come from the container below.
    EXPECT_EQ(c.deco->firstIncomingEdge(two), nullptr);
    EXPECT_FALSE(adopt(c.deco->incomingEdges(two)));
    EXPECT_TRUE(c.deco->hasOutgoingEdges(c.v(1)));
    EXPECT_FALSE(c.deco->hasOutgoingEdges(c.v(4)));
}

TEST(ImaginaryEdgesDecorator, BothSidesOfEachVertexCountRealAndImaginaryEdges)
{
    // 1 -> 3 -> 2 with 3 hidden gives the imaginary 1 -> 2 (marked *); 2 -> 4 is real.
    DecoratedChain c;
    auto listed = [](EdgeIterator* iterator) {
        std::unique_ptr<EdgeIterator> owned(iterator);
        std::string out;
        while (owned && owned->next()) {
            Edge* e = owned->current();
            out += (out.empty() ? "" : " ") + std::to_string(e->source()->identifier()) + ">" +
                   std::to_string(e->target()->identifier()) +
                   (e->getClass() == &ImaginaryEdge::ownClass() ? "*" : "");
        }
        return out;
    };
    struct Case {
        int64_t vertex;
        bool outgoing;
        uint64_t count;
        const char* edges;
    } cases[] = {
        {1, true, 1, "1>2*"}, {2, true, 1, "2>4"}, {4, true, 0, ""},
        {1, false, 0, ""},    {2, false, 1, "1>2*"}, {4, false, 1, "2>4"},
    };
    for (const Case& k : cases) {
        Vertex* v = c.v(k.vertex);
        std::string name = std::to_string(k.vertex) + (k.outgoing ? " outgoing" : " incoming");
        EXPECT_EQ(k.outgoing ? c.deco->outgoingEdgesCount(v) : c.deco->incomingEdgesCount(v), k.count) << name;
        EXPECT_EQ(k.outgoing ? c.deco->hasOutgoingEdges(v) : c.deco->hasIncomingEdges(v), k.count > 0) << name;
        EXPECT_EQ(listed(k.outgoing ? c.deco->outgoingEdgesIterator(v) : c.deco->incomingEdgesIterator(v)), k.edges)
            << name;
    }
}

TEST(ImaginaryEdgesDecorator, AnEdgeIteratorOutlivesARecompute)
{
    DecoratedChain c;
    std::unique_ptr<EdgeIterator> edges(c.deco->edgeIterator());
    c.inner->commit([&] { c.inner->hidden.clear(); });
    int count = 0;
    while (edges->next())
        count += edges->current()->source() != nullptr;
    EXPECT_EQ(count, 2);
}

} // namespace
