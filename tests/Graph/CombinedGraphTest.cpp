#include "GraphFixtures.h"

#include "Graph/CombinedGraph.h"
#include "Graph/ImaginaryEdge.h"

#include <gtest/gtest.h>

using namespace GraphTest;
using ZFoundation::Object;
using ZFoundation::Set;

TEST(CombinedGraph, EmptyBaseAndOneAddedEdge)
{
    auto base = newGraph();
    CombinedGraph empty(base.get(), nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(empty.isEmpty());

    auto a = adopt(base->createVertex(&Vertex::ownClass()));
    auto b = adopt(base->createVertex(&Vertex::ownClass()));
    auto edge = adopt(base->createEdge(&Edge::ownClass(), a.get(), b.get()));
    auto added = adopt(new Set(static_cast<Object*>(edge.get())));
    CombinedGraph one(base.get(), nullptr, nullptr, added.get(), nullptr);
    EXPECT_FALSE(one.isEmpty());
    EXPECT_EQ(one.vertexCount(), 0u);
    EXPECT_EQ(one.edgeCount(), 1u);
    EXPECT_TRUE(one.hasOutgoingEdges(a.get()));
    EXPECT_EQ(one.incomingEdgesCount(b.get()), 1u);
}

TEST(CombinedGraph, AddsAndRemovesOverTheBase)
{
    auto base = graphWith(3, {{1, 2}, {2, 3}});
    Vertex* v1 = base->vertexWithId(1);
    Vertex* v2 = base->vertexWithId(2);
    Vertex* v3 = base->vertexWithId(3);
    auto extra = adopt(base->createVertex(&Vertex::ownClass())); // identifier 4, not in the base
    auto shortcut = adopt(static_cast<Edge*>(new ImaginaryEdge())->initWithVertices(v1, v3));
    auto addedVertices = adopt(new Set(static_cast<Object*>(extra.get())));
    auto removedVertices = adopt(new Set(static_cast<Object*>(v2)));
    auto addedEdges = adopt(new Set(static_cast<Object*>(shortcut.get())));
    auto removedEdges = adopt(new Set(static_cast<Object*>(base->edgeWithForeignID(ForeignID(1, 2)))));
    CombinedGraph combined(base.get(), addedVertices.get(), removedVertices.get(), addedEdges.get(), removedEdges.get());

    EXPECT_EQ(combined.vertexCount(), 3u);
    EXPECT_EQ(combined.vertexWithId(2), nullptr);
    EXPECT_EQ(combined.vertexWithId(4), extra.get());
    // The removed vertex's remaining edge stays; edges are not filtered by their ends.
    EXPECT_EQ(combined.edgeCount(), 2u);
    EXPECT_TRUE(combined.hasOutgoingEdges(v2));
    EXPECT_EQ(combined.outgoingEdgesCount(v1), 1u);
    EXPECT_EQ(combined.incomingEdgesCount(v3), 2u);
    EXPECT_EQ(combined.outgoingEdges(v1), nullptr);
    EXPECT_EQ(combined.firstOutgoingEdge(v1), nullptr);
    EXPECT_EQ(combined.edgeWithForeignID(ForeignID(2, 3)), nullptr);
    EXPECT_FALSE(combined.areConnected(v2, v3));
    // The base is untouched.
    EXPECT_EQ(base->vertexCount(), 3u);
    EXPECT_EQ(base->edgeCount(), 2u);

    combined.removeEdge(shortcut.get());
    EXPECT_EQ(combined.outgoingEdgesCount(v1), 0u);
    EXPECT_FALSE(combined.hasOutgoingEdges(v1));
    EXPECT_EQ(std::unique_ptr<EdgeIterator>(combined.outgoingEdgesIterator(v3)), nullptr);
    combined.addEdge(base->edgeWithForeignID(ForeignID(1, 2)));
    EXPECT_EQ(combined.edgeCount(), 2u);
    std::unique_ptr<EdgeIterator> out(combined.outgoingEdgesIterator(v1));
    ASSERT_TRUE(out && out->next());
    EXPECT_EQ(out->current()->target(), v2);
}

TEST(CombinedGraph, AVertexBothAddedAndRemovedIsAbsent)
{
    auto base = graphWith(1, {});
    Vertex* v1 = base->vertexWithId(1);
    auto both = adopt(new Set(static_cast<Object*>(v1)));
    CombinedGraph combined(base.get(), both.get(), both.get(), nullptr, nullptr);
    EXPECT_EQ(combined.vertexCount(), 0u);
}
