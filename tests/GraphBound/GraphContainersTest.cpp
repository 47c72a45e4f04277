// Base, generic and simple graph containers over a bound graph: reloads
// that post only real changes, the per-vertex tables, the sections, the
// updated-vertex question, resets, and one notification per commit.

#include "Foundation/Notification.h"
#include "Foundation/Value.h"
#include "Graph/BaseGraphContainer.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/GenericGraphContainer.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/SimpleGraphContainer.h"
#include "support/BoundGraphSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

using namespace BoundGraphTest;
using ZFoundation::Notification;

namespace {

// Tests containers that show some or all of a bound graph's vertices and edges, and checks which
// notifications they post when the data changes. Small helpers make this visible: a listener
// counts posts, a test container reloads from the whole graph after a commit, and fixtures supply
// a database with a graph already bound. The usual path is a change through the graph or the
// database, then a commit, then a look at the container and the counts. For containers over a
// query, the order in which edges are listed matters as well, so those tests fill two containers
// in different ways and compare their iteration orders.
class Listener : public ZFoundation::Object {
    ZF_CLASS(Listener)
public:
    void heard(Notification*, void*)
    {
        ++posts;
        if (onPost)
            onPost();
    }
    int posts = 0;
    std::function<void()> onPost;
};
ZF_DEFINE_ROOT_CLASS(Listener)

// Every vertex and edge of the graph; sections by "rank" when sectioned;
// reloads after every commit and remembers hasUpdatedVertices then.
class WholeGraphContainer : public BaseGraphContainer {
public:
    // Answers with the base container's class, as this test subclass defines no class object of
    // its own.
    const ZFoundation::FoundationClass* getClass() const override { return &BaseGraphContainer::ownClass(); }

    bool sectioned = false;
    // Null accepts a change of any column; otherwise only a change that includes this column
    // counts as an update.
    const char* acceptedColumn = nullptr;
    // Counts how often a section key is asked for, which shows whether a reload rebuilt the
    // sections. It is mutable because the question is a const method.
    mutable int sectionKeyQuestions = 0;
    bool updatedVerticesAtCommit = false;

    bool supportsSectioning() const override { return sectioned; }
    int64_t sectionKeyForVertex(const Vertex* vertex) const override
    {
        ++sectionKeyQuestions;
        return const_cast<Vertex*>(vertex)->longLongForKey(str("rank").get());
    }
    int compareSectionKeys(int64_t a, int64_t b) const override { return a < b ? -1 : a > b ? 1 : 0; }
    void fillVertices(VertexMap& vertices) override
    {
        std::unique_ptr<VertexIterator> it(graph()->vertexIterator());
        while (it->next())
            vertices.setValueForKey(it->current()->identifier(), it->current());
    }
    void fillEdges(EdgeMap& edges) override
    {
        std::unique_ptr<EdgeIterator> it(graph()->edgeIterator());
        while (it->next())
            edges.setValueForKey(it->current()->key(), it->current());
    }
    bool acceptsChangedColumns(const ZFoundation::Set* columns) override
    {
        // A null column set passes only when no column was chosen. With "done" accepted, a change
        // of "title" alone gives false.
        return !acceptedColumn || (columns && columns->containsObject(str(acceptedColumn).get()));
    }
    // The order matters: the question about updated vertices is asked first, while the commit's
    // changes are still known, then the observers hear of the change, and only then are the tables
    // reloaded. An observer of the change therefore still sees the tables from before the reload.
    void postChangeNotification() override
    {
        updatedVerticesAtCommit = hasUpdatedVertices();
        GraphContainer::postChangeNotification();
        reload(ReloadAll);
    }
};

// Counts a container's three notifications for as long as it lives. The destructor removes the
// observers through a plain pointer, so the container must outlive it; the tests declare it after
// the container, and locals are destroyed in reverse order.
struct Observed {
    ObjPtr<Listener> structure = adopt(new Listener());
    ObjPtr<Listener> content = adopt(new Listener());
    ObjPtr<Listener> change = adopt(new Listener());

    explicit Observed(GraphContainer* container) : _container(container)
    {
        container->structureChangeNotification()->addObserver<&Listener::heard>(structure.get());
        container->contentChangeNotification()->addObserver<&Listener::heard>(content.get());
        container->changeNotification()->addObserver<&Listener::heard>(change.get());
    }
    ~Observed()
    {
        _container->structureChangeNotification()->removeObserver(structure.get());
        _container->contentChangeNotification()->removeObserver(content.get());
        _container->changeNotification()->removeObserver(change.get());
    }
    // The order is structure, content, change, and the expected triples in the tests rely on it.
    // The counts add up over a test and are not reset between commits.
    std::vector<int> counts() const { return {structure->posts, content->posts, change->posts}; }

private:
    GraphContainer* _container;
};

// Three saved vertices a (rank 1), b (rank 2), c (rank 1) and the link a -> b.
struct BoundData {
    // The database stands before the graph because members are built in this order and the graph
    // is bound to the database. It also means that the graph is released first.
    ObjPtr<Database> db;
    ObjPtr<RecordingGraph> graph;
    // Plain pointers that keep nothing alive. A test that deletes one of these vertices and still
    // needs it afterwards has to take a strong reference beforehand.
    Vertex *a, *b, *c;

    explicit BoundData(const std::string& path = ":memory:") : db(openBound(path)), graph(bindGraph(db.get()))
    {
        a = addVertex(graph.get(), "a");
        b = addVertex(graph.get(), "b");
        c = addVertex(graph.get(), "c");
        a->setLongLong(str("rank").get(), 1);
        b->setLongLong(str("rank").get(), 2);
        c->setLongLong(str("rank").get(), 1);
        addEdge(graph.get(), a, b);
        // The commit gives the vertices their final ids before a test starts. The check is a
        // non-fatal one because a fatal assertion of the test library cannot be used in a
        // constructor.
        EXPECT_TRUE(graph->commit(nullptr));
    }
};

// The section flag is set before the container is given its graph, since that step fills the
// tables and builds the sections.
ObjPtr<WholeGraphContainer> wholeContainer(Graph* graph, bool sectioned = false)
{
    auto container = adopt(new WholeGraphContainer());
    container->sectioned = sectioned;
    container->initWithGraph(graph);
    return container;
}

} // namespace

TEST(BaseGraphContainer, ReloadsPostOnlyRealChanges)
{
    BoundData data;
    auto container = wholeContainer(data.graph.get(), true);
    Observed observed(container.get());
    EXPECT_EQ(container->vertexCount(), 3u);
    EXPECT_EQ(container->sectionsCount(), 2u);
    // Reloading unchanged data must return false and post nothing, although the maps are filled
    // afresh for the comparison.
    EXPECT_FALSE(container->reload(BaseGraphContainer::ReloadAll));
    EXPECT_EQ(observed.counts(), (std::vector<int>{0, 0, 0}));

    // A link alone: one structure change, the sections left as they were.
    container->sectionKeyQuestions = 0;
    addEdge(data.graph.get(), data.c, data.b);
    ASSERT_TRUE(data.graph->commit(nullptr));
    EXPECT_EQ(observed.counts(), (std::vector<int>{1, 0, 1}));
    // Sections depend on vertices only, so a commit that adds just a link must not ask for a
    // single key again.
    EXPECT_EQ(container->sectionKeyQuestions, 0);
    EXPECT_EQ(container->edgeCount(), 2u);
    EXPECT_EQ(container->incomingEdgesCount(data.b), 2u);
    // The edge is looked up by the ids its ends have after the commit, and the container must hold
    // that same object.
    EXPECT_TRUE(container->containsEdge(data.graph->edgeWithForeignID(ForeignID(data.c->identifier(), data.b->identifier()))));

    // A new vertex: one structure change and new sections.
    Vertex* d = addVertex(data.graph.get(), "d");
    d->setLongLong(str("rank").get(), 5);
    ASSERT_TRUE(data.graph->commit(nullptr));
    EXPECT_EQ(observed.counts(), (std::vector<int>{2, 0, 2}));
    EXPECT_EQ(container->sectionsCount(), 3u);
    // The ranks present are 1, 2 and 5, sorted by the compare method, so the new key stands at
    // index 2. Section 0 is rank 1 and holds a and c.
    EXPECT_EQ(container->sectionKeyAtIndex(2), 5);
    EXPECT_EQ(container->verticesCountInSection(0), 2u);

    // A link deleted: its ends' tables follow.
    data.db->deleteObject(data.graph->firstOutgoingEdge(data.a)->row());
    ASSERT_TRUE(data.graph->commit(nullptr));
    EXPECT_EQ(observed.counts(), (std::vector<int>{3, 0, 3}));
    EXPECT_EQ(container->edgeCount(), 1u);
    EXPECT_FALSE(container->hasOutgoingEdges(data.a));
    // A vertex that has lost its last outgoing link gets a null iterator, not an empty one, so
    // callers must test it before use.
    EXPECT_FALSE(container->outgoingEdgesIterator(data.a));
    EXPECT_EQ(container->incomingEdgesCount(data.b), 1u);
    EXPECT_FALSE(container->areConnected(data.a, data.b));
}

TEST(BaseGraphContainer, EdgeQuestionsFollowTheEdgeTable)
{
    BoundData data;
    auto container = wholeContainer(data.graph.get());
    EXPECT_TRUE(container->areConnected(data.a, data.b));
    // The question ignores direction: the only link runs from a to b, and both ways of asking give
    // true.
    EXPECT_TRUE(container->areConnected(data.b, data.a));
    EXPECT_FALSE(container->areConnected(data.a, data.c));
    EXPECT_TRUE(container->hasOutgoingEdges(data.a));
    EXPECT_FALSE(container->hasIncomingEdges(data.a));
    EXPECT_EQ(container->outgoingEdgesCount(data.a), 1u);
    std::unique_ptr<EdgeIterator> out(container->outgoingEdgesIterator(data.a));
    ASSERT_TRUE(out && out->next());
    EXPECT_EQ(out->current()->target(), data.b);
    EXPECT_FALSE(container->outgoingEdgesIterator(data.c));
    // These two give null even though a has an outgoing link. For this container, links are
    // reached through the iterators and counts instead.
    EXPECT_FALSE(container->outgoingEdges(data.a));
    EXPECT_FALSE(container->firstOutgoingEdge(data.a));
    EXPECT_EQ(container->vertexWithId(data.b->identifier()), data.b);

    container->clear();
    EXPECT_TRUE(container->isEmpty());
    // Clearing the container leaves the graph as it was, so the vertices are still valid to ask
    // about, while the tables kept per vertex must be gone too.
    for (Vertex* v : {data.a, data.b, data.c}) {
        EXPECT_FALSE(container->hasIncomingEdges(v));
        EXPECT_FALSE(container->hasOutgoingEdges(v));
        EXPECT_EQ(container->incomingEdgesCount(v), 0u);
        EXPECT_FALSE(container->outgoingEdgesIterator(v));
    }
    EXPECT_FALSE(container->areConnected(data.a, data.b));
    EXPECT_EQ(container->sectionsCount(), 0u);
}

TEST(BaseGraphContainer, RefreshPostsBothChangesEvenWithoutChange)
{
    BoundData data;
    auto container = wholeContainer(data.graph.get());
    Observed observed(container.get());
    container->refresh();
    // A refresh posts structure and content once each without comparing old and new data, in
    // contrast to a reload. The change notification belongs to commits and stays at zero.
    EXPECT_EQ(observed.counts(), (std::vector<int>{1, 1, 0}));
}

TEST(BaseGraphContainer, AResetEmptiesThenReloadsTheNewFile)
{
    // The reset concerns a database in a real file, so the fixture gets a path in a temporary
    // folder instead of its default in memory.
    DatabaseTest::TempFolder folder;
    BoundData data(folder.file("graph.sqlite"));
    auto container = wholeContainer(data.graph.get());
    Observed observed(container.get());
    ASSERT_TRUE(data.db->deleteAllData());
    EXPECT_TRUE(container->isEmpty());
    // The container empties along with the graph and posts both notifications, but no change,
    // because no commit took place. The fixture's three vertices must not be used from here on.
    EXPECT_EQ(observed.counts(), (std::vector<int>{1, 1, 0}));
    addVertex(data.graph.get(), "after");
    ASSERT_TRUE(data.graph->commit(nullptr));
    EXPECT_EQ(container->vertexCount(), 1u);
}

TEST(BaseGraphContainer, UpdatedVerticesAreThoseWhoseAcceptedColumnsChanged)
{
    struct Case {
        const char* column;
        const char* accepted;
        bool expected;
    };
    // Each row names the changed column, the accepted one, and whether the container should see
    // updated vertices. In the second, the title changes while only "done" counts, so the answer
    // is false.
    const Case cases[] = {
        {"title", nullptr, true},
        {"title", "done", false},
        {"done", "done", true},
        {nullptr, nullptr, false}, // a commit of a link only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column ? c.column : "link");
        BoundData data;
        auto container = wholeContainer(data.graph.get());
        // It can be set after the container is filled because it only matters when a commit's
        // changed columns are judged.
        container->acceptedColumn = c.accepted;
        if (!c.column)
            addEdge(data.graph.get(), data.b, data.c);
        else if (std::string(c.column) == "done")
            data.a->setBool(str("done").get(), true);
        else
            data.a->setObject(str("title").get(), str("renamed").get());
        ASSERT_TRUE(data.graph->commit(nullptr));
        // Reads the answer recorded during the notification, since the changes of a commit are no
        // longer known once it has ended.
        EXPECT_EQ(container->updatedVerticesAtCommit, c.expected);
    }
}

TEST(GraphContainer, InMemoryObjectsConcernNothing)
{
    // This graph has no database, so its objects have no rows whose state could be asked for. The
    // questions must then answer 0 or false, also for the graph itself and for null.
    auto graph = adopt((new Graph())->initInMemory());
    auto a = adopt(graph->createVertex(&Vertex::ownClass()));
    auto b = adopt(graph->createVertex(&Vertex::ownClass()));
    graph->addVertices({a.get(), b.get()});
    auto edge = adopt(graph->createEdge(&Edge::ownClass(), a.get(), b.get()));
    graph->addEdge(edge.get());
    auto container = wholeContainer(graph.get());
    EXPECT_EQ(container->concernsObject(a.get()), 0);
    EXPECT_EQ(container->concernsObject(edge.get()), 0);
    EXPECT_EQ(container->concernsObject(graph.get()), 0);
    EXPECT_EQ(container->concernsObject(nullptr), 0);
    EXPECT_FALSE(container->isVertexDeleted(a.get()));
    EXPECT_FALSE(container->isEdgeDeleted(edge.get()));
}

TEST(GraphContainer, ConcernsObjectTellsDeletedFromUpdated)
{
    BoundData data;
    auto container = wholeContainer(data.graph.get());
    std::vector<int> answers;
    // Strong references keep the three vertices alive past the commit, which matters for a: it
    // leaves the graph there and is asked about again below.
    ObjPtr<Vertex> a = data.a, b = data.b, c = data.c;
    // The listener lives on the stack. The extra reference keeps its count above zero, so that a
    // release does not try to delete it.
    Listener listener;
    listener.retain();
    // The question is asked from inside the notification because the answer holds only while a
    // commit is being announced; after it, b gives 0 again.
    listener.onPost = [&] {
        for (Vertex* v : {a.get(), b.get(), c.get()})
            answers.push_back(container->concernsObject(v));
    };
    container->changeNotification()->addObserver<&Listener::heard>(&listener);
    // a renamed and deleted, b renamed, c untouched.
    data.a->setObject(str("title").get(), str("gone").get());
    data.db->deleteObject(data.a->row());
    data.b->setObject(str("title").get(), str("renamed").get());
    // Deletion is already visible before the commit, as soon as the row is marked.
    EXPECT_TRUE(container->isVertexDeleted(data.a));
    EXPECT_FALSE(container->isVertexDeleted(data.b));
    ASSERT_TRUE(data.graph->commit(nullptr));
    // The answer is 2 for a deleted vertex, 1 for an updated one and 0 for an untouched one.
    // Vertex a was both renamed and deleted, and deletion wins.
    EXPECT_EQ(answers, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(container->concernsObject(b.get()), 0);
    EXPECT_TRUE(container->isVertexDeleted(a.get()));
    // The observer is removed before the listener and the values its function refers to go out of
    // scope.
    container->changeNotification()->removeObserver(&listener);
}

namespace {

// Adds a container over the query for vertices that are not done. The base part is built first, so
// the database, the graph and the three saved vertices are ready when the two containers are set
// up.
struct GenericData : BoundData {
    ObjPtr<DBObjectsContainer> vertices = adopt(new DBObjectsContainer());
    ObjPtr<GenericGraphContainer> container = adopt(new GenericGraphContainer());

    GenericData()
    {
        vertices->initWithQuery(str("SELECT rowid AS rowid, * FROM vertices WHERE done = 0").get(), vertexEntity(db.get()),
                                db.get(), nullptr);
        // The vertex container must have its query before it is handed over, because this step
        // fills the graph container from it.
        container->initWithContainer(vertices.get(), graph.get());
    }
    bool hasEdge(Vertex* s, Vertex* t) const
    {
        // Ids are read at the time of the call, so the lookup also works for a vertex that got its
        // final id in a commit after the fixture was made.
        return container->edgeWithForeignID(ForeignID(s->identifier(), t->identifier())) != nullptr;
    }
};

} // namespace

TEST(GenericGraphContainer, EdgesJoinRowsOfTheQueryOnly)
{
    GenericData data;
    // Marking c as done takes it out of the query in the same commit that saves the link b>c. That
    // link therefore has one end outside and must not appear, although the graph itself keeps both
    // links.
    data.c->setBool(str("done").get(), true);
    addEdge(data.graph.get(), data.b, data.c);
    ASSERT_TRUE(data.graph->commit(nullptr));
    EXPECT_EQ(data.container->vertexCount(), 2u);
    EXPECT_FALSE(data.container->vertexWithId(data.c->identifier()));
    EXPECT_EQ(data.container->edgeCount(), 1u);
    EXPECT_TRUE(data.hasEdge(data.a, data.b));
    EXPECT_FALSE(data.hasEdge(data.b, data.c));
    EXPECT_EQ(data.graph->edgeCount(), 2u);
}

// Two sources feed this container, its vertex container and the graph. A commit that touches both
// must still lead to one post of each kind, not one per source.
TEST(GenericGraphContainer, EveryCommitNotifiesOnce)
{
    struct Case {
        const char* name;
        std::function<void(GenericData&)> change;
        std::vector<int> expected; // structure, content, change
    };
    // A change of links alone is a matter of structure. A vertex that enters or leaves the query
    // adds a content post, and a new title gives content without structure.
    const Case cases[] = {
        {"a link", [](GenericData& d) { addEdge(d.graph.get(), d.c, d.b); }, {1, 0, 1}},
        {"a vertex leaves", [](GenericData& d) { d.b->setBool(str("done").get(), true); }, {1, 1, 1}},
        {"a vertex and its link",
         [](GenericData& d) { addEdge(d.graph.get(), d.c, addVertex(d.graph.get(), "d")); }, {1, 1, 1}},
        {"a link deleted", [](GenericData& d) { d.db->deleteObject(d.graph->firstOutgoingEdge(d.a)->row()); }, {1, 0, 1}},
        {"a title", [](GenericData& d) { d.a->setObject(str("title").get(), str("x").get()); }, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The data is built anew for each case, so the counts start at zero and no case sees the
        // changes of another.
        GenericData data;
        Observed observed(data.container.get());
        c.change(data);
        ASSERT_TRUE(data.graph->commit(nullptr));
        EXPECT_EQ(observed.counts(), c.expected);
        // What the container shows is the graph restricted to open vertices.
        uint64_t open = 0;
        std::unique_ptr<VertexIterator> it(data.graph->vertexIterator());
        while (it->next())
            open += it->current()->boolForKey(str("done").get()) ? 0 : 1;
        EXPECT_EQ(data.container->vertexCount(), open);
    }
}

namespace {

// A generic container that never lists its vertices and edges: every reload
// fills fresh maps and takes them over entry by entry.
class MapFilledContainer : public GenericGraphContainer {
public:
    // Answers with the generic container's class, as this subclass has none of its own.
    const ZFoundation::FoundationClass* getClass() const override { return &GenericGraphContainer::ownClass(); }

protected:
    // Returning false says that no list was made, and the container then falls back on filling
    // maps. This gives the slower path to compare the lists with.
    bool listVertices(std::vector<Vertex*>&) override { return false; }
    bool listEdges(std::vector<Edge*>&) override { return false; }
};

// Takes over the iterator and frees it; null gives an empty list, so a vertex without edges and
// one the container does not know look the same.
template <class Iterator>
std::vector<ZFoundation::Object*> objectsOf(Iterator* it)
{
    std::unique_ptr<Iterator> owned(it);
    std::vector<ZFoundation::Object*> objects;
    while (owned && owned->next())
        objects.push_back(owned->current());
    return objects;
}

// The container's vertices and edges, then each vertex's outgoing and
// incoming edges, in iteration order.
std::vector<std::vector<ZFoundation::Object*>> iterationOrders(GraphContainer* container, Graph* graph)
{
    std::vector<std::vector<ZFoundation::Object*>> orders{objectsOf(container->vertexIterator()),
                                                          objectsOf(container->edgeIterator())};
    // Walks the graph's vertices and not the container's, so that two containers over one graph
    // are asked about the same vertices in the same order and their results line up.
    std::unique_ptr<VertexIterator> it(graph->vertexIterator());
    while (it->next()) {
        orders.push_back(objectsOf(container->outgoingEdgesIterator(it->current())));
        orders.push_back(objectsOf(container->incomingEdgesIterator(it->current())));
    }
    return orders;
}

} // namespace

TEST(GenericGraphContainer, LoadedTablesIterateAsAfterAMapFill)
{
    // Vertex i + 10240 falls in the bucket of vertex i, links s -> t in the
    // bucket of s + 5 -> t, and many links of one vertex share a bucket of
    // its edge list: the orders within buckets decide.
    auto db = openBound();
    ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                                  "INSERT INTO vertices (id, title) SELECT i, 'v' || i FROM n;"));
    ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 10241 UNION ALL SELECT i + 1 FROM n WHERE i < 10250) "
                                  "INSERT INTO vertices (id, title) SELECT i, 'v' || i FROM n;"));
    // Links each vertex i of the range to i + 1 up to i + 10. The range 1 to 20 gives 20 * 10 =
    // 200 links, and 21 to 30 gives 100 more.
    auto linkRange = [&](int from, int to) {
        return db->executeFormat("WITH RECURSIVE n(i) AS (SELECT %d UNION ALL SELECT i + 1 FROM n WHERE i < %d), "
                                 "d(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM d WHERE k < 10) "
                                 "INSERT INTO edges (source_id, target_id) SELECT i, i + k FROM n, d;",
                                 from, to);
    };
    ASSERT_TRUE(linkRange(1, 20));
    auto graph = bindGraph(db.get());
    // Links the graph has not seen: the container reads their rows itself.
    ASSERT_TRUE(linkRange(21, 30));
    // Storing the second range with plain SQL does not touch the graph, so it must still hold the
    // first 200 links only.
    ASSERT_EQ(graph->edgeCount(), 200u);

    // Each graph container gets a vertex container of its own, so neither depends on a load or a
    // change made through the other.
    auto makeVertices = [&] {
        auto vertices = adopt(new DBObjectsContainer());
        vertices->initWithQuery(str("SELECT rowid AS rowid, * FROM vertices").get(), vertexEntity(db.get()), db.get(),
                                nullptr);
        return vertices;
    };
    auto listedVertices = makeVertices();
    auto listed = adopt(new GenericGraphContainer());
    // This container is filled first, so it is the one that meets the 100 unseen links and brings
    // them into the graph, as the graph's new count of 300 shows.
    listed->initWithContainer(listedVertices.get(), graph.get());
    auto mapVertices = makeVertices();
    auto mapFilled = adopt(new MapFilledContainer());
    mapFilled->initWithContainer(mapVertices.get(), graph.get());

    ASSERT_EQ(listed->edgeCount(), 300u);
    EXPECT_EQ(graph->edgeCount(), 300u);
    EXPECT_EQ(iterationOrders(listed.get(), graph.get()), iterationOrders(mapFilled.get(), graph.get()));

    // Emptied and filled again, and after a commit that changes the links.
    listed->clear();
    // The lists must give the same order when tables that were filled once before are filled
    // again, not only on a first load.
    listed->reload(BaseGraphContainer::ReloadAll);
    EXPECT_EQ(iterationOrders(listed.get(), graph.get()), iterationOrders(mapFilled.get(), graph.get()));
    // The stored links run from a lower to a higher id, so 40>1 cannot exist yet. With one link
    // added and one removed, the count stays at 300 and a container that missed the commit would
    // go unnoticed by count alone, but not by order.
    addEdge(graph.get(), graph->vertexWithId(40), graph->vertexWithId(1));
    db->deleteObject(graph->edgeWithForeignID(ForeignID(3, 8))->row());
    ASSERT_TRUE(graph->commit(nullptr));
    EXPECT_EQ(listed->edgeCount(), 300u);
    EXPECT_EQ(iterationOrders(listed.get(), graph.get()), iterationOrders(mapFilled.get(), graph.get()));
}

namespace {

// Links among 40 vertices whose rows are written in a shuffled order (row
// order is not key order), several of one vertex in one bucket of its edge
// lists; some deleted and written again, so the rowids have gaps.
std::vector<std::pair<int, int>> shuffledLinks()
{
    std::vector<std::pair<int, int>> links;
    // The last three steps lie close together, which brings links of one vertex into the same
    // bucket. A link whose target would pass 40 is left out, so vertex 39 has only the link to 40,
    // and 40 has none.
    for (int s = 1; s <= 40; ++s)
        for (int step : {1, 3, 26, 28, 29})
            if (s + step <= 40)
                links.emplace_back(s, s + step);
    // The fixed seed makes the order repeatable, so a failing order can be looked into again.
    std::mt19937 random(16);
    std::shuffle(links.begin(), links.end(), random);
    return links;
}

// Writes one row per statement, so the rows are stored in the order of the list, and stops at the
// first insert that fails.
bool insertLinks(Database* db, const std::vector<std::pair<int, int>>& links)
{
    for (auto [s, t] : links)
        if (!db->executeFormat("INSERT INTO edges (source_id, target_id) VALUES (%d, %d);", s, t))
            return false;
    return true;
}

// A generic container that lists its links with the edge query itself.
class JoinListedContainer : public GenericGraphContainer {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &GenericGraphContainer::ownClass(); }

protected:
    // This is the reference for order: the edges are entered just as the joined query returns
    // them, including a link that is returned twice.
    bool listEdges(std::vector<Edge*>& edges) override
    {
        Database* db = graph()->database();
        // The vertex container's own query is set in as a subquery. The plus sign before the
        // target column keeps SQLite from using an index for that condition, so it does not steer
        // how the links are looked up.
        auto sql = adopt(new ZFoundation::String(
            "WITH vertex_ids(id) AS (SELECT id FROM (%@)) SELECT e.* FROM edges AS e JOIN vertex_ids "
            "ON e.source_id = vertex_ids.id WHERE +e.target_id IN vertex_ids",
            vertexContainer()->query()));
        auto rows = adopt(db->objectsForQuery(BoundGraphTest::edgeEntity(db), sql.get(), nullptr, nullptr));
        for (ZFoundation::Object* row : *rows)
            edges.push_back(dynamic_cast<EdgeDBData*>(static_cast<DBObject*>(row))->edge());
        return true;
    }
};

// The template parameter picks the subclass whose way of listing links is used. Filling happens in
// the init call, after construction, so the subclass's override is the one that runs.
template <class Container = GenericGraphContainer>
ObjPtr<GenericGraphContainer> genericContainer(Database* db, Graph* graph, const char* query)
{
    auto vertices = adopt(new DBObjectsContainer());
    vertices->initWithQuery(str(query).get(), vertexEntity(db), db, nullptr);
    ObjPtr<GenericGraphContainer> container = adopt(new Container());
    container->initWithContainer(vertices.get(), graph);
    return container;
}

} // namespace

TEST(GenericGraphContainer, LinksIterateAsTheEdgeQueryListsThem)
{
    // The links' rows are not in key order, so the order the query finds
    // them in decides the orders within buckets; a query that repeats a row
    // finds its links twice.
    const char* const queries[] = {
        "SELECT rowid AS rowid, * FROM vertices",
        "SELECT rowid AS rowid, * FROM vertices WHERE id % 7 != 3 ORDER BY title DESC",
        "SELECT v.rowid AS rowid, v.* FROM vertices AS v JOIN vertices AS w ON w.id IN (v.id, v.id + 20) "
        "ORDER BY v.id % 3, v.id",
        // Few ids: their links are found through the index.
        "SELECT rowid AS rowid, * FROM vertices WHERE id IN (1, 2, 4, 27, 29, 30, 32) ORDER BY id DESC",
    };
    auto db = openBound();
    // The titles are scrambled through i * 17 % 40, so that ordering by title gives something
    // other than id order: vertex 1 gets v17 and vertex 2 gets v34.
    ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 40) "
                                  "INSERT INTO vertices (id, title) SELECT i, 'v' || (i * 17 %% 40) FROM n;"));
    std::vector<std::pair<int, int>> links = shuffledLinks();
    ASSERT_TRUE(insertLinks(db.get(), links));
    // Removes the links of the sources 1, 6, 11 and so on up to 36. They are stored again below in
    // their shuffled order, which puts them at new places among the rows.
    ASSERT_TRUE(db->executeFormat("DELETE FROM edges WHERE source_id %% 5 = 1;"));
    std::vector<std::pair<int, int>> again;
    for (auto [s, t] : links)
        if (s % 5 == 1)
            again.emplace_back(s, t);
    ASSERT_TRUE(insertLinks(db.get(), again));
    auto graph = bindGraph(db.get());
    // The third query repeats rows: vertex 1 is found with w = 1 and again with w = 21, while
    // vertex 25 comes once because there is no 45. The percent signs are single here, as these
    // texts are not used as formats.
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        auto joined = genericContainer<JoinListedContainer>(db.get(), graph.get(), query);
        auto listed = genericContainer(db.get(), graph.get(), query);
        // Makes sure that even the query with few ids yields some links, as two empty containers
        // would agree on any order.
        EXPECT_GT(listed->edgeCount(), 2u);
        EXPECT_EQ(iterationOrders(listed.get(), graph.get()), iterationOrders(joined.get(), graph.get()));
    }
}

TEST(GenericGraphContainer, LinksOfNegativeOrHugeIdsIterateAsTheEdgeQueryListsThem)
{
    // Ids whose two ends do not fit 64 bits together, or below zero, are
    // sorted apart from the others: the orders must not change.
    const std::vector<std::vector<long long>> idSets = {
        {-7, -3, -2, -1, 1, 2, 3, 5, 8, 13},
        {1, 2, 3, (1LL << 40) + 1, (1LL << 40) + 2, (1LL << 40) + 3, (1LL << 62) + 5, (1LL << 62) + 9},
    };
    // The first set has ids below zero, the second has ids too large to pair: 2^40 + 1 alone takes
    // 41 bits, so two such ends need 82.
    for (const auto& ids : idSets) {
        SCOPED_TRACE(ids.back());
        auto db = openBound();
        for (long long id : ids)
            ASSERT_TRUE(db->executeFormat("INSERT INTO vertices (id, title) VALUES (%lld, 'v');", id));
        // Goes through the ordered pairs of different ids and leaves some out by position. For a =
        // 0 and b = 1 the sum is 3 and the link is made; for b = 4 it is 12, a multiple of 4, and
        // it is not.
        std::vector<std::pair<long long, long long>> links;
        for (size_t a = 0; a < ids.size(); ++a)
            for (size_t b = 0; b < ids.size(); ++b)
                if (a != b && (a * 7 + b * 3) % 4 != 0)
                    links.emplace_back(ids[a], ids[b]);
        std::mt19937 random(5);
        std::shuffle(links.begin(), links.end(), random);
        for (auto [source, target] : links)
            ASSERT_TRUE(db->executeFormat("INSERT INTO edges (source_id, target_id) VALUES (%lld, %lld);", source,
                                          target));
        auto graph = bindGraph(db.get());
        const char* query = "SELECT rowid AS rowid, * FROM vertices";
        auto joined = genericContainer<JoinListedContainer>(db.get(), graph.get(), query);
        auto listed = genericContainer(db.get(), graph.get(), query);
        // No link may be lost when the ids are sorted in separate groups, so the full count is
        // checked before the orders are compared.
        EXPECT_EQ(listed->edgeCount(), links.size());
        EXPECT_EQ(iterationOrders(listed.get(), graph.get()), iterationOrders(joined.get(), graph.get()));
    }
}

TEST(GenericGraphContainer, AContainerMadeWithPendingLinksListsTheStoredOnes)
{
    // A new link is not in the file yet, a deleted one still is: the graph
    // does not stand for the file then.
    auto db = openBound();
    ASSERT_TRUE(db->executeFormat("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 6) "
                                  "INSERT INTO vertices (id, title) SELECT i, 'v' || i FROM n;"));
    ASSERT_TRUE(insertLinks(db.get(), {{1, 2}, {2, 3}, {3, 4}, {4, 5}}));
    auto graph = bindGraph(db.get());
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::pair<int64_t, int64_t>> expected;
    };
    // Looks a vertex up when a change runs instead of keeping a pointer, because a revert lies
    // between the cases.
    auto vertex = [&](int64_t id) { return graph->vertexWithId(id); };
    // The expected list is the same in the three cases, since a container must list what the file
    // holds: a pending new link stays out and a pending deletion still shows.
    const Case cases[] = {
        {"nothing pending", [] {}, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"a new link", [&] { addEdge(graph.get(), vertex(5), vertex(6)); }, {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
        {"a deleted link", [&] { db->deleteObject(graph->edgeWithForeignID(ForeignID(2, 3))->row()); },
         {{1, 2}, {2, 3}, {3, 4}, {4, 5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The change is made but not committed before the container is built, so the load itself
        // meets the pending state.
        c.change();
        auto container = genericContainer(db.get(), graph.get(), "SELECT rowid AS rowid, * FROM vertices");
        std::vector<std::pair<int64_t, int64_t>> listed;
        std::unique_ptr<EdgeIterator> it(container->edgeIterator());
        while (it->next())
            listed.emplace_back(it->current()->source()->identifier(), it->current()->target()->identifier());
        // The iteration order depends on the buckets and is not the point here, so the pairs are
        // sorted before they are compared.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.expected);
        // Takes the pending change back, so that the next case starts from the four stored links
        // again.
        db->revert();
    }
}

TEST(GenericGraphContainer, SectioningFollowsTheVertexContainer)
{
    GenericData data;
    EXPECT_FALSE(data.container->supportsSectioning());
    // The key is set on the vertex container after the graph container was filled, and the graph
    // container must follow without being set up again.
    data.vertices->setSectionKey(str("rank").get());
    EXPECT_TRUE(data.container->supportsSectioning());
    EXPECT_EQ(data.container->sectionsCount(), data.vertices->sectionsCount());
    // Keys past the container's own sections are answered, not read out of bounds.
    EXPECT_EQ(data.container->sectionKeyAtIndex(99), -1);
    EXPECT_EQ(data.container->verticesCountInSection(99), 0u);
}

TEST(SimpleGraphContainer, AFixedSubgraphWithOutgoingEdgesOnly)
{
    auto graph = adopt((new Graph())->initInMemory());
    std::vector<ObjPtr<Vertex>> v;
    for (int i = 0; i < 3; ++i) {
        v.push_back(adopt(graph->createVertex(&Vertex::ownClass())));
        graph->addVertex(v.back().get());
    }
    SimpleGraphContainer::EdgeTable edges;
    // The edges are made by the graph but not added to it, so the container can know them only
    // from the table it is given.
    auto e01 = adopt(graph->createEdge(&Edge::ownClass(), v[0].get(), v[1].get()));
    auto e12 = adopt(graph->createEdge(&Edge::ownClass(), v[1].get(), v[2].get()));
    edges.add(e01.get());
    edges.add(e12.get());
    ZFoundation::HashTableTObject<Vertex> vertices;
    for (auto& vertex : v)
        vertices.add(vertex.get());

    auto container = adopt(new SimpleGraphContainer());
    // The container takes its content from the two tables at this moment. They are emptied right
    // after, and the counts must not follow.
    container->initWithSubgraph(graph.get(), vertices, edges);
    // No tie to the tables it was made from.
    vertices.removeAllObjects();
    edges.removeAllObjects();
    EXPECT_EQ(container->vertexCount(), 3u);
    EXPECT_EQ(container->edgeCount(), 2u);
    EXPECT_FALSE(hasDirectedCycle(container.get()));
    // Only outgoing edges are kept per vertex, so v[1] reports no incoming edge although one leads
    // to it. The counts answer UINT64_MAX, which must not be used as a number of edges.
    for (auto& vertex : v) {
        EXPECT_FALSE(container->hasIncomingEdges(vertex.get()));
        EXPECT_EQ(container->incomingEdgesCount(vertex.get()), UINT64_MAX);
        EXPECT_EQ(container->outgoingEdgesCount(vertex.get()), UINT64_MAX);
    }
    EXPECT_TRUE(container->hasOutgoingEdges(v[0].get()));
    EXPECT_FALSE(container->hasOutgoingEdges(v[2].get()));
    // A vertex without outgoing edges gives an empty table here, not null, and the caller has to
    // release it.
    auto out = adopt(container->outgoingEdges(v[2].get()));
    EXPECT_TRUE(out && out->isEmpty());
    // These lookups answer false even for an edge the container holds, so its edges have to be
    // reached by iterating or through the outgoing tables.
    EXPECT_FALSE(container->containsEdge(e01.get()));
    EXPECT_FALSE(container->areConnected(v[0].get(), v[1].get()));
    EXPECT_EQ(container->sectionsCount(), 0u);

    // The link from the last vertex to the first closes the ring 0>1>2>0. The tables were emptied
    // above and have to be filled again before the second container is made.
    auto back = adopt(graph->createEdge(&Edge::ownClass(), v[2].get(), v[0].get()));
    edges.add(e01.get());
    edges.add(e12.get());
    edges.add(back.get());
    for (auto& vertex : v)
        vertices.add(vertex.get());
    auto cyclic = adopt(new SimpleGraphContainer());
    cyclic->initWithSubgraph(graph.get(), vertices, edges);
    EXPECT_TRUE(hasDirectedCycle(cyclic.get()));
}
