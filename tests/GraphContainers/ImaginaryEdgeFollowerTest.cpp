// The imaginary edges followed from search to search: after changes of every
// kind (edges added and removed, vertices shown and hidden, vertices added
// with edges and removed with theirs, several at once), the pairs kept from
// before with those found anew are exactly what the whole search finds.

#include "Graph/ImaginaryEdgeFollower.h"
#include "support/GraphFixtures.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>

using namespace GraphTest;

namespace {

using Pair = std::pair<int64_t, int64_t>;

struct FollowedGraph {
    ObjPtr<Graph> graph;
    std::set<Vertex*> hidden;
    ImaginaryEdgeFollower follower;
    // The pairs as followed, by source.
    std::map<Vertex*, std::set<Vertex*>> pairs;
    int inPlace = 0;
    // Removed vertices stay alive: the pairs name them until followed.
    std::vector<ObjPtr<Vertex>> removed;

    std::vector<Vertex*> visible() const
    {
        std::vector<Vertex*> list;
        std::unique_ptr<VertexIterator> all(graph->vertexIterator());
        while (all->next())
            if (!hidden.count(all->current()))
                list.push_back(all->current());
        return list;
    }
    void follow()
    {
        ImaginaryEdgeFollower::Answer answer = follower.follow(graph.get(), visible());
        if (answer.whole) {
            pairs.clear();
        } else {
            ++inPlace;
            for (Vertex* v : answer.searched)
                pairs.erase(v);
        }
        for (auto [a, b] : answer.pairs)
            EXPECT_TRUE(pairs[a].insert(b).second) << "twice";
    }
    std::set<Pair> followed() const
    {
        std::set<Pair> out;
        for (const auto& [a, targets] : pairs)
            for (Vertex* b : targets)
                out.emplace(a->identifier(), b->identifier());
        return out;
    }
    std::set<Pair> searched() const
    {
        std::set<Pair> out;
        for (auto [a, b] : ImaginaryEdgeSearch::run(graph.get(), visible()))
            out.emplace(a->identifier(), b->identifier());
        return out;
    }
};

Vertex* anyVertex(std::mt19937& random, const Graph* graph)
{
    std::vector<Vertex*> all;
    std::unique_ptr<VertexIterator> it(graph->vertexIterator());
    while (it->next())
        all.push_back(it->current());
    return all.empty() ? nullptr : all[random() % all.size()];
}

// One random change; its name.
std::string change(std::mt19937& random, FollowedGraph& f)
{
    Graph* g = f.graph.get();
    Vertex* v = anyVertex(random, g);
    Vertex* w = anyVertex(random, g);
    switch (random() % 6) {
    case 0:
        if (v && w && v != w && !g->edgeWithForeignID(ForeignID(v->identifier(), w->identifier())))
            g->addEdge(adopt(g->createEdge(&Edge::ownClass(), v, w)).get());
        return "edge added";
    case 1:
        if (Edge* e = v ? g->firstOutgoingEdge(v) : nullptr)
            g->removeEdge(e);
        return "edge removed";
    case 2:
    case 3:
        if (v && !f.hidden.erase(v))
            f.hidden.insert(v);
        return "shown or hidden";
    case 4: {
        auto made = adopt(g->createVertex(&Vertex::ownClass()));
        g->addVertex(made.get());
        if (random() % 2)
            f.hidden.insert(made.get());
        if (v)
            g->addEdge(adopt(g->createEdge(&Edge::ownClass(), v, made.get())).get());
        if (w && w != v)
            g->addEdge(adopt(g->createEdge(&Edge::ownClass(), made.get(), w)).get());
        return "vertex added";
    }
    default:
        if (v && g->vertexCount() > 4) {
            f.hidden.erase(v);
            f.removed.emplace_back(v);
            g->removeVertex(v, true);
        }
        return "vertex removed";
    }
}

TEST(ImaginaryEdgeFollower, FollowedPairsAreThoseOfTheWholeSearch)
{
    std::mt19937 random(5);
    int inPlace = 0;
    for (int round = 0; round < 40; ++round) {
        int n = 6 + round % 25;
        FollowedGraph f;
        std::vector<std::pair<int, int>> edges;
        for (int i = 0; i < n * (1 + round % 3); ++i) {
            int a = 1 + int(random() % n), b = 1 + int(random() % n);
            if (a != b)
                edges.emplace_back(a, b);
        }
        f.graph = graphWith(n, edges);
        for (int v = 1; v <= n; ++v)
            if (random() % 2)
                f.hidden.insert(f.graph->vertexWithId(v));
        f.follow();
        for (int step = 0; step < 30; ++step) {
            std::string made;
            for (int k = 1 + int(random() % 3); k > 0; --k)
                made += change(random, f) + ", ";
            f.follow();
            ASSERT_EQ(f.followed(), f.searched()) << "round " << round << ", step " << step << ": " << made;
        }
        inPlace += f.inPlace;
    }
    // The pairs were brought up to date in place, not only found whole.
    EXPECT_GT(inPlace, 0);
}

// What the graph cannot say it changed is searched whole: edges added
// through a graph whose record was forgotten, and a visible vertex that is
// not one of the graph's.
TEST(ImaginaryEdgeFollower, WhatTheRecordCannotTellIsSearchedWhole)
{
    FollowedGraph f;
    f.graph = graphWith(4, {{1, 2}, {2, 3}});
    f.hidden = {f.graph->vertexWithId(2)};
    f.follow();
    EXPECT_EQ(f.followed(), (std::set<Pair>{{1, 3}}));
    f.graph->clearTables();
    for (int i = 0; i < 3; ++i)
        f.graph->addVertex(adopt(f.graph->createVertex(&Vertex::ownClass())).get());
    f.hidden.clear();
    f.follow();
    EXPECT_EQ(f.followed(), f.searched());

    auto other = graphWith(2, {});
    std::vector<Vertex*> visible = f.visible();
    visible.push_back(other->vertexWithId(1));
    EXPECT_TRUE(f.follower.follow(f.graph.get(), visible).whole);
}

} // namespace
