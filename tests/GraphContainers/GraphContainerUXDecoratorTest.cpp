// The forwarding decorator and the UX decorator: what a locked decorator
// shows and posts while the graph below it changes, and what unlocking posts.

#include "Foundation/String.h"
#include "Graph/GraphContainerUXDecorator.h"
#include "TestGraphContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace GraphTest;

namespace {

// Adds nothing to the base decorator apart from naming its class, so the tests that use it
// exercise the plain forwarding.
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
        // Registers the decorator for the container's commits. This is how it learns what a commit
        // did, also while it is locked.
        inner->commitObservers.push_back(ux.get());
        structure->observe(ux->structureChangeNotification());
        content->observe(ux->contentChangeNotification());
    }
    // Adds an edge straight to the graph. To have the container and the decorator take notice, the
    // tests call it inside inner->commit. The returned pointer is borrowed from the graph.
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

// "a>b" of each edge, sorted and joined by spaces; "" for none or no iterator.
std::string edgeList(EdgeIterator* iterator)
{
    // Takes ownership, so the iterators made by the calls in the tests are deleted here. Sorting
    // makes the text independent of the order in which edges are yielded.
    std::unique_ptr<EdgeIterator> owned(iterator);
    std::vector<std::string> texts;
    while (owned && owned->next())
        texts.push_back(std::to_string(owned->current()->source()->identifier()) + ">" +
                        std::to_string(owned->current()->target()->identifier()));
    std::sort(texts.begin(), texts.end());
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : " ") + t;
    return out;
}

// For the calls that return a set the caller must release. The set is held until the iterator over
// it has finished, and a null set reads the same as an empty one.
std::string edgeList(ZFoundation::Set* owned)
{
    auto set = adopt(owned);
    return set ? edgeList(new ZFoundation::Set::Iterator<Edge>(set.get())) : "";
}

std::string edgeName(const Edge* edge)
{
    return edge ? std::to_string(edge->source()->identifier()) + ">" + std::to_string(edge->target()->identifier())
                : "null";
}

TEST(GraphContainerDecorator, ForwardsAndRepostsEachChangeOnce)
{
    Chain c;
    auto outer = adopt(new ForwardingDecorator());
    // Three layers: the forwarding decorator stands on the UX decorator, which stands on the
    // container. The UX decorator isn't locked here, so it passes changes on as they come.
    outer->initWithContainer(c.ux.get());
    auto structure = adopt(new PostCounter());
    auto content = adopt(new PostCounter());
    structure->observe(outer->structureChangeNotification());
    content->observe(outer->contentChangeNotification());

    EXPECT_EQ(outer->graph(), c.graph.get());
    // The change notification is the innermost container's own, while changeObserving below
    // answers with the outer decorator itself.
    EXPECT_EQ(outer->changeNotification(), c.inner->changeNotification());
    EXPECT_EQ(outer->changeObserving(), static_cast<ZFoundation::IChangeObserving*>(outer.get()));
    EXPECT_EQ(vertexIds(outer.get()), (std::vector<int64_t>{1, 2, 3, 4}));
    // The edge runs 1 -> 2 and the question is asked as 2, 1: being connected doesn't depend on
    // direction.
    EXPECT_TRUE(outer->areConnected(c.graph->vertexWithId(2), c.graph->vertexWithId(1)));

    // Hiding 4 alters which vertices are shown and gives the one structure post. The second commit
    // alters a vertex and the sectioning but not the set of vertices, and gives the one content
    // post.
    c.inner->commit([&] { c.inner->hidden = {4}; });
    c.inner->commit([&] {
        c.inner->updated = {1};
        c.inner->sectioningChanged = true;
    });
    EXPECT_EQ(structure->posts, 1);
    EXPECT_EQ(content->posts, 1);
    EXPECT_EQ(vertexIds(outer.get()), (std::vector<int64_t>{1, 2, 3}));
}

TEST(GraphContainerDecorator, AnswersEveryQueryFromTheDecoratedContainer)
{
    // Graph 1 -> 2 -> 3, 1 -> 4 -> 3 and a vertex 5; the container hides 4,
    // deletes 5 and the edge 2 -> 3, and sections by odd and even.
    auto graph = graphWith(5, {{1, 2}, {2, 3}, {1, 4}, {4, 3}});
    auto inner = adopt(new TestGraphContainer());
    inner->hidden = {4};
    inner->deleted = {5};
    inner->deletedEdges = {{2, 3}};
    inner->sectionKey = [](const Vertex* v) { return v->identifier() % 2; };
    inner->initWithGraph(graph.get());
    inner->rebuildSections();
    auto outer = adopt(new ForwardingDecorator());
    outer->initWithContainer(inner.get());

    // Vertices come from the graph and not from the container under test, so that the hidden 4 and
    // the deleted 5 can be passed in too.
    auto v = [&](int64_t id) { return graph->vertexWithId(id); };
    // Puts the five ways of asking about one side into a single text: count | has any | first edge
    // | edge set | iterator. Vertex 1 gives "1|1|1>2|1>2|1>2", because its edge to 4 is hidden
    // along with 4.
    auto side = [&](GraphContainer* c, int64_t id, bool outgoing) {
        Vertex* vertex = v(id);
        if (outgoing)
            return std::to_string(c->outgoingEdgesCount(vertex)) + "|" + std::to_string(c->hasOutgoingEdges(vertex)) +
                   "|" + edgeName(c->firstOutgoingEdge(vertex)) + "|" + edgeList(c->outgoingEdges(vertex)) + "|" +
                   edgeList(c->outgoingEdgesIterator(vertex));
        return std::to_string(c->incomingEdgesCount(vertex)) + "|" + std::to_string(c->hasIncomingEdges(vertex)) + "|" +
               edgeName(c->firstIncomingEdge(vertex)) + "|" + edgeList(c->incomingEdges(vertex)) + "|" +
               edgeList(c->incomingEdgesIterator(vertex));
    };
    auto id = [](const Vertex* vertex) { return vertex ? std::to_string(vertex->identifier()) : "null"; };
    struct Case {
        const char* name;
        std::function<std::string(GraphContainer*)> ask;
        const char* answer;
    } cases[] = {
        {"counts", [](GraphContainer* c) { return std::to_string(c->vertexCount()) + " " + std::to_string(c->edgeCount()); },
         "3 2"},
        {"vertexWithId of a shown, a hidden and a deleted vertex",
         [&](GraphContainer* c) { return id(c->vertexWithId(1)) + " " + id(c->vertexWithId(4)) + " " + id(c->vertexWithId(5)); },
         "1 null null"},
        {"edges", [](GraphContainer* c) { return edgeList(c->edgeIterator()); }, "1>2 2>3"},
        {"edgeWithForeignID and containsEdge",
         [&](GraphContainer* c) {
             return edgeName(c->edgeWithForeignID(ForeignID(1, 2))) + " " +
                    edgeName(c->edgeWithForeignID(ForeignID(1, 4))) + " " +
                    std::to_string(c->containsEdge(graph->edgeWithForeignID(ForeignID(4, 3))));
         },
         "1>2 null 0"},
        {"outgoing side of 1", [&](GraphContainer* c) { return side(c, 1, true); }, "1|1|1>2|1>2|1>2"},
        {"outgoing side of 3", [&](GraphContainer* c) { return side(c, 3, true); }, "0|0|null||"},
        {"incoming side of 3", [&](GraphContainer* c) { return side(c, 3, false); }, "1|1|2>3|2>3|2>3"},
        {"deleted tests",
         [&](GraphContainer* c) {
             // The answer "1010" reads: 5 is deleted, 4 is hidden but not deleted, the edge 2 -> 3
             // is deleted, 1 -> 2 is not.
             return std::to_string(c->isVertexDeleted(v(5))) + std::to_string(c->isVertexDeleted(v(4))) +
                    std::to_string(c->isEdgeDeleted(graph->edgeWithForeignID(ForeignID(2, 3)))) +
                    std::to_string(c->isEdgeDeleted(graph->edgeWithForeignID(ForeignID(1, 2))));
         },
         "1010"},
        {"sections",
         [&](GraphContainer* c) {
             // "10:" means sectioning is supported and hasn't changed. Key 0 then holds vertex 2
             // and key 1 holds 1 and 3, the key of vertex 3 is 1, and comparing key 0 with key 1
             // gives -1.
             std::string out = std::to_string(c->supportsSectioning()) + std::to_string(c->sectioningDidChange()) + ":";
             for (uint64_t i = 0; i < c->sectionsCount(); ++i)
                 out += " " + std::to_string(c->sectionKeyAtIndex(i)) + "(" + std::to_string(c->verticesCountInSection(i)) + ")";
             return out + " " + std::to_string(c->sectionKeyForVertex(v(3))) + " " + std::to_string(c->compareSectionKeys(0, 1));
         },
         "10: 0(1) 1(2) 1 -1"},
    };
    for (const Case& c : cases) {
        // The container is asked first, so a wrong expected answer can be told apart from a
        // decorator that forwards wrongly.
        EXPECT_EQ(c.ask(inner.get()), c.answer) << c.name << " (the container itself)";
        EXPECT_EQ(c.ask(outer.get()), c.answer) << c.name;
    }
}

TEST(GraphContainerUXDecorator, CountsAndIteratorsAnswerFromTheFrozenViewUntilUnlock)
{
    Chain c;
    c.ux->lock();
    // Task 2 completes and the container stops showing it and its edges.
    c.inner->commit([&] {
        c.inner->hidden = {2};
        c.inner->updated = {2};
    });
    auto v = [&](int64_t id) { return c.graph->vertexWithId(id); };
    // Each question is a closure that is run once before and once after the unlock, so both
    // answers come from exactly the same call.
    struct Case {
        const char* name;
        std::function<std::string()> ask;
        const char* locked;
        const char* unlocked;
    } cases[] = {
        {"vertexCount", [&] { return std::to_string(c.ux->vertexCount()); }, "4", "3"},
        {"edgeCount", [&] { return std::to_string(c.ux->edgeCount()); }, "3", "1"},
        {"edgeIterator", [&] { return edgeList(c.ux->edgeIterator()); }, "1>2 1>4 2>3", "1>4"},
        {"outgoingEdgesIterator of 1", [&] { return edgeList(c.ux->outgoingEdgesIterator(v(1))); }, "1>2 1>4", "1>4"},
        {"outgoingEdgesIterator of 2", [&] { return edgeList(c.ux->outgoingEdgesIterator(v(2))); }, "2>3", ""},
        {"incomingEdgesIterator of 3", [&] { return edgeList(c.ux->incomingEdgesIterator(v(3))); }, "2>3", ""},
        {"has-edges of 3", [&] { return std::to_string(c.ux->hasIncomingEdges(v(3))) + std::to_string(c.ux->hasOutgoingEdges(v(3))); },
         "10", "00"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.ask(), k.locked) << k.name << " while locked";
    c.ux->unlock();
    for (const Case& k : cases)
        EXPECT_EQ(k.ask(), k.unlocked) << k.name << " after unlock";
}

TEST(GraphContainerUXDecorator, LockingTwiceKeepsTheFirstViewAndUnlockingUnlockedPostsNothing)
{
    Chain c;
    // Nothing is locked yet, so this has nothing to compare and posts nothing.
    c.ux->unlock();
    c.ux->lock();
    c.inner->commit([&] {
        c.inner->hidden = {3};
        c.inner->updated = {3};
    });
    // A second lock must not take a new snapshot: the view would then be 1, 2, 4 and the task
    // would vanish before the unlock. Locks don't nest either, as the first unlock below already
    // brings the live view.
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
        // Marking 2 as updated is what gives the content post below, so observers can redraw the
        // completed task while it stays in place.
        c.inner->updated = {2};
    });
    EXPECT_EQ(c.structure->posts, 0);
    EXPECT_EQ(c.content->posts, 1);
    EXPECT_EQ(vertexIds(c.inner.get()), (std::vector<int64_t>{1, 3, 4}));
    EXPECT_EQ(vertexIds(c.ux.get()), (std::vector<int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(edgeEnds(c.ux.get()), (std::vector<EdgeEnds>{{1, 2}, {1, 4}, {2, 3}}));
    Vertex* two = c.graph->vertexWithId(2);
    // The container hides 2, so this answer can't come from there: a vertex asked for by id is
    // found in the frozen view.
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
    // These are the changes a lock doesn't hold back, unlike hiding. Deleting 2 also removes 1 ->
    // 2 and 2 -> 3, so 1 -> 4 is the one edge left; the added vertex gets id 5; each case posts
    // structure once and content not at all.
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
        // The extra vertices are hidden before the lock, so with 40 of them the frozen view holds
        // 4 of the graph's 44 vertices.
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
    // Vertex 1 changes but nothing joins or leaves, so the content post comes at the commit and
    // the unlock finds an equal view.
    c.inner->commit([&] { c.inner->updated = {1}; });
    c.ux->unlock();
    EXPECT_EQ(c.structure->posts, 0);
    EXPECT_EQ(c.content->posts, 1);
}

TEST(GraphContainerUXDecorator, FrozenSectionsFollowSectioningChanges)
{
    // Declared before the chain because the section callback holds a reference to it, and so it is
    // destroyed after the container that holds the callback.
    ZFoundation::ConstString list("list");
    Chain c;
    for (int64_t id : {1, 2, 3, 4})
        c.graph->vertexWithId(id)->setInt(&list, id % 2);
    c.inner->sectionKey = [&](const Vertex* v) { return const_cast<Vertex*>(v)->intForKey(&list); };
    // The sections have to exist before the lock for the frozen view to take them over.
    c.inner->rebuildSections();
    c.ux->lock();
    EXPECT_EQ(c.ux->sectionsCount(), 2u);
    EXPECT_EQ(c.ux->verticesCountInSection(0), 2u);

    c.inner->commit([&] {
        // Moves vertex 1 from key 1 to key 7. The keys become 0, 1, 7, with 3 alone in the middle
        // section and 1 alone in the last, and the frozen view follows without an unlock.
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
    // Both iterators stay open across the unlock, the commit and the new lock, so a lock that
    // waited for its readers to finish would hang the test here.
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
    // The reader thread counts what it finds wrong instead of asserting, and the total is checked
    // on the main thread after the join.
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
            // Each round hides exactly one vertex, so a whole view has 3 vertices, or 4 before the
            // first change. Fewer than 3 would mean a view mixed from two rounds, with both 2 and
            // 3 missing.
            if (n < 3)
                ++badViews;
        }
    });
    for (int round = 0; round < 200; ++round) {
        c.ux->lock();
        // Even rounds hide 3 and odd rounds hide 2, so each unlock swaps one vertex for another
        // and replaces the view the reader may be walking.
        c.inner->commit([&] { c.inner->hidden = {round % 2 ? 2 : 3}; });
        c.ux->unlock();
    }
    stop = true;
    // The join comes before the final check and before the chain is destroyed, since the reader
    // uses the chain until it sees `stop`.
    reader.join();
    EXPECT_EQ(badViews, 0);
}

} // namespace
