// The abstract graph container: sections, the section iterator and the
// notifications, on a container that shows a whole in-memory graph.

#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/GraphContainer.h"
#include "GraphFixtures.h"

#include <gtest/gtest.h>

#include <memory>

using namespace GraphTest;

namespace {

// setList writes under this key and sectionKeyForVertex reads under it, so both have to go on
// using the same one for the sections to follow the lists.
ZFoundation::ConstString kList("list");

// Shows every vertex and edge of its graph; sections by the vertices' "list"
// value (larger keys first) when sectioning is on.
class WholeGraphContainer : public GraphContainer {
public:
    // No class of its own is registered for the test container; it reports GraphContainer's.
    const ZFoundation::FoundationClass* getClass() const override { return &GraphContainer::ownClass(); }

    // supportsSectioning reads this live, but the sections themselves change at the next
    // rebuildSections.
    bool sectioning = true;

    // The lookup goes by key, not by address: null gives false, and another edge object with the
    // same key counts as contained.
    bool containsEdge(const Edge* edge) const override { return edge && graph()->edgeWithForeignID(edge->key()); }
    bool supportsSectioning() const override { return sectioning; }
    // The section queries read what the last rebuildSections left behind, so a vertex whose list
    // value changes stays in its old section until the next rebuild.
    uint64_t sectionsCount() const override { return sectionKeys().count(); }
    int64_t sectionKeyAtIndex(uint64_t index) const override { return sectionKeys()[index]; }
    uint64_t verticesCountInSection(uint64_t index) const override
    {
        // Goes from index to key and from key to the group of vertices. A key without a group
        // counts as 0 vertices.
        auto* table = sectionVertices().valueForKey(sectionKeyAtIndex(index));
        return table ? table->count() : 0;
    }
    ZFoundation::String* titleForSectionKey(int64_t) const override { return nullptr; }
    int64_t sectionKeyForVertex(const Vertex* vertex) const override
    {
        // The cast is needed because intForKey is not callable on a const vertex.
        return const_cast<Vertex*>(vertex)->intForKey(&kList);
    }
    // A negative result puts a first, so 9 against 7 gives -1 and 9 leads. Comparing instead of
    // subtracting keeps keys far apart from overflowing.
    int compareSectionKeys(int64_t a, int64_t b) const override { return a > b ? -1 : a < b ? 1 : 0; }

    // From here on the answers are the graph's own, passed on unchanged, so they show its present
    // state without a rebuild. Whoever owns a returned iterator or set when the graph is asked
    // directly owns it here too.
    uint64_t vertexCount() const override { return graph()->vertexCount(); }
    VertexIterator* vertexIterator() const override { return graph()->vertexIterator(); }
    Vertex* vertexWithId(int64_t id) const override { return graph()->vertexWithId(id); }
    uint64_t edgeCount() const override { return graph()->edgeCount(); }
    EdgeIterator* edgeIterator() const override { return graph()->edgeIterator(); }
    Edge* edgeWithForeignID(ForeignID key) const override { return graph()->edgeWithForeignID(key); }
    bool hasIncomingEdges(const Vertex* v) const override { return graph()->hasIncomingEdges(v); }
    uint64_t incomingEdgesCount(const Vertex* v) const override { return graph()->incomingEdgesCount(v); }
    bool hasOutgoingEdges(const Vertex* v) const override { return graph()->hasOutgoingEdges(v); }
    uint64_t outgoingEdgesCount(const Vertex* v) const override { return graph()->outgoingEdgesCount(v); }
    ZFoundation::Set* incomingEdges(const Vertex* v) const override { return graph()->incomingEdges(v); }
    ZFoundation::Set* outgoingEdges(const Vertex* v) const override { return graph()->outgoingEdges(v); }
    Edge* firstIncomingEdge(const Vertex* v) const override { return graph()->firstIncomingEdge(v); }
    Edge* firstOutgoingEdge(const Vertex* v) const override { return graph()->firstOutgoingEdge(v); }
    EdgeIterator* outgoingEdgesIterator(const Vertex* v) const override { return graph()->outgoingEdgesIterator(v); }
    EdgeIterator* incomingEdgesIterator(const Vertex* v) const override { return graph()->incomingEdgesIterator(v); }
    bool areConnected(const Vertex* a, const Vertex* b) const override { return graph()->areConnected(a, b); }
};

ObjPtr<WholeGraphContainer> containerOver(Graph* graph)
{
    auto container = adopt(new WholeGraphContainer());
    container->initWithGraph(graph);
    return container;
}

void setList(Graph* graph, int64_t id, int32_t list) { graph->vertexWithId(id)->setInt(&kList, list); }

std::vector<int64_t> sectionIds(GraphContainer* container, uint64_t index)
{
    // The caller owns the iterator, and next must succeed before current is read.
    std::unique_ptr<VertexIterator> it(container->sectionVerticesIterator(index));
    std::vector<int64_t> ids;
    while (it->next())
        ids.push_back(it->current()->identifier());
    // Sorted so that the tests compare which vertices a section holds, not the order in which the
    // iterator meets them.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// An observer that does nothing but count the posts that reach it.
class PostCounter : public ZFoundation::Object {
    ZF_CLASS(PostCounter)
public:
    void count(ZFoundation::Notification*, void*) { ++posts; }
    int posts = 0;
};
ZF_DEFINE_ROOT_CLASS(PostCounter)

} // namespace

TEST(GraphContainer, SectionsGroupVerticesByKeyInKeyOrder)
{
    auto graph = graphWith(5, {{1, 2}});
    for (auto [id, list] : std::vector<std::pair<int, int>>{{1, 7}, {2, 3}, {3, 7}, {4, 9}, {5, 3}})
        setList(graph.get(), id, list);
    auto container = containerOver(graph.get());
    // Needed before any section is asked for. The values 7, 3, 7, 9, 3 become the keys 9, 7, 3,
    // with vertices 1 and 3 sharing key 7 at index 1.
    container->rebuildSections();

    ASSERT_EQ(container->sectionsCount(), 3u);
    EXPECT_EQ(container->sectionKeyAtIndex(0), 9);
    EXPECT_EQ(container->sectionKeyAtIndex(1), 7);
    EXPECT_EQ(container->sectionKeyAtIndex(2), 3);
    EXPECT_EQ(container->verticesCountInSection(1), 2u);
    EXPECT_EQ(sectionIds(container.get(), 0), (std::vector<int64_t>{4}));
    EXPECT_EQ(sectionIds(container.get(), 1), (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(sectionIds(container.get(), 2), (std::vector<int64_t>{2, 5}));

    // A rebuild follows the vertices as they are now.
    setList(graph.get(), 4, 7);
    container->rebuildSections();
    // Vertex 4 was the last one with key 9, so that section is gone and key 7 moves up to index 0.
    ASSERT_EQ(container->sectionsCount(), 2u);
    EXPECT_EQ(sectionIds(container.get(), 0), (std::vector<int64_t>{1, 3, 4}));
}

TEST(GraphContainer, NoSectionsWithoutSectioningOrVertices)
{
    auto graph = graphWith(3, {});
    auto container = containerOver(graph.get());
    container->rebuildSections();
    // None of the three vertices was given a list value, so they share one key and form a single
    // section.
    EXPECT_EQ(container->sectionsCount(), 1u);

    container->sectioning = false;
    container->rebuildSections();
    // Rebuilding with sectioning off also drops the section made just before.
    EXPECT_EQ(container->sectionsCount(), 0u);

    // The pointer to the new graph ends with this statement, so the calls below depend on the
    // container keeping the graph alive.
    auto empty = containerOver(newGraph().get());
    empty->rebuildSections();
    EXPECT_EQ(empty->sectionsCount(), 0u);
    EXPECT_TRUE(empty->isEmpty());
    // Asked again through the IGraph base, so that both ways of calling isEmpty are covered.
    EXPECT_TRUE(static_cast<IGraph*>(empty.get())->isEmpty());
    EXPECT_FALSE(container->isEmpty());
}

TEST(GraphContainer, SectionIteratorSkipsOtherSectionsAndResets)
{
    auto graph = graphWith(4, {});
    setList(graph.get(), 1, 1);
    setList(graph.get(), 2, 2);
    setList(graph.get(), 3, 1);
    setList(graph.get(), 4, 2);
    auto container = containerOver(graph.get());
    container->rebuildSections();
    // The keys in order are 2, 1, so index 1 is key 1: the iterator has to pass over vertices 2
    // and 4 and stop at 1 and 3.
    std::unique_ptr<VertexIterator> it(container->sectionVerticesIterator(1));
    int seen = 0;
    while (it->next()) {
        EXPECT_EQ(container->sectionKeyForVertex(it->current()), 1);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    // A finished iterator stays finished until reset puts it back before the first vertex.
    EXPECT_FALSE(it->next());
    it->reset();
    EXPECT_TRUE(it->next());
}

TEST(GraphContainer, NotificationsAreMadeOnRequestAndPostedOnlyThen)
{
    auto container = containerOver(graphWith(1, {}).get());
    // Posting before anyone asked makes nothing.
    container->postChangeNotification();
    auto counter = adopt(new PostCounter());
    container->changeNotification()->addObserver<&PostCounter::count>(counter.get());
    EXPECT_EQ(container->changeObserving()->changeNotification(), container->changeNotification());
    container->postChangeNotification();
    // Exactly one: the post made before the observer was added is not delivered late.
    EXPECT_EQ(counter->posts, 1);
    EXPECT_NE(container->structureChangeNotification(), container->contentChangeNotification());
    // Asking twice must give the same object, or observers added through one call would miss posts
    // made through another.
    EXPECT_EQ(container->structureChangeNotification(), container->structureChangeNotification());
    // The counter is declared after the container and so is destroyed first; it is taken off the
    // notification before that happens.
    container->changeNotification()->removeObserver(counter.get());
}

TEST(GraphContainer, InMemoryObjectsConcernNothing)
{
    auto graph = graphWith(2, {{1, 2}});
    auto container = containerOver(graph.get());
    Vertex* vertex = graph->vertexWithId(1);
    // Vertex, edge, graph and null are each tried, and each must give 0 for a graph that lives in
    // memory.
    EXPECT_EQ(container->concernsObject(vertex), 0);
    EXPECT_EQ(container->concernsObject(graph->firstOutgoingEdge(vertex)), 0);
    EXPECT_EQ(container->concernsObject(graph.get()), 0);
    EXPECT_EQ(container->concernsObject(nullptr), 0);
    EXPECT_FALSE(container->isVertexDeleted(vertex));
    EXPECT_FALSE(container->isEdgeDeleted(graph->firstOutgoingEdge(vertex)));
}
