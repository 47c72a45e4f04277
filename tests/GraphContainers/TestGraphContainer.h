#pragma once
// A graph container for decorator tests: it shows its graph without the
// vertices the test hides or deletes, and keeps that view between commits.
// Over an in-memory graph it plays a database commit: the concerned vertices
// and edges, the reload with its structure and content changes, the change
// notification, and the did-commit of the containers that observe commits.
// Over a graph bound to a database (rowsDecide) the rows' states and the
// commit's change sets decide instead, and the database's did-commit reloads.

#include "Foundation/Notification.h"
#include "Graph/GraphContainer.h"
#include "Graph/GraphSnapshot.h"
#include "support/GraphFixtures.h"

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace GraphTest {

using EdgeEnds = std::pair<int64_t, int64_t>;

class TestGraphContainer : public GraphContainer {
public:
    const ZFoundation::FoundationClass* getClass() const override { return &GraphContainer::ownClass(); }

    // Shown: every vertex of the graph that is neither hidden nor deleted.
    std::set<int64_t> hidden;
    // Answers of concernsObject for the commit being delivered.
    std::set<int64_t> updated;
    std::set<EdgeEnds> updatedEdges;
    // Deleted rows stay deleted (state 4) for good.
    std::set<int64_t> deleted;
    std::set<EdgeEnds> deletedEdges;
    // Sections by this key when set.
    std::function<int64_t(const Vertex*)> sectionKey;
    bool sectioningChanged = false;
    // Containers whose did-commit handler runs after this one's.
    std::vector<GraphContainer*> commitObservers;
    // Hides vertices too when set.
    std::function<bool(const Vertex*)> hides;
    // Concerns and deletions come from the database's rows.
    bool rowsDecide = false;

    TestGraphContainer* initWithGraph(Graph* graph)
    {
        GraphContainer::initWithGraph(graph);
        reload();
        return this;
    }

    // Rebuilds the view from the graph; true when its sets changed.
    bool reload()
    {
        auto vertices = std::make_unique<VertexTable>(100);
        std::unique_ptr<VertexIterator> all(graph()->vertexIterator());
        while (all->next())
            if (shows(all->current()))
                vertices->setValueForKey(all->current()->identifier(), all->current());
        auto edges = std::make_unique<EdgeKeyTable>(100);
        std::unique_ptr<EdgeIterator> links(graph()->edgeIterator());
        while (links->next()) {
            Edge* e = links->current();
            if (vertices->containsKey(e->source()->identifier()) && vertices->containsKey(e->target()->identifier()))
                edges->setValueForKey(e->key(), e);
        }
        auto fresh = adopt((new GraphSnapshot())->initWithTables(std::move(vertices), std::move(edges)));
        std::lock_guard lock(_viewMutex);
        bool changed = !_view || !fresh->isEqualToSnapshot(_view.get());
        _view = fresh;
        return changed;
    }

    // One commit: `change` edits the graph and the concern sets; deleted
    // vertices leave the graph with their edges. Then the delivery.
    void commit(const std::function<void()>& change = {})
    {
        updated.clear();
        updatedEdges.clear();
        if (change)
            change();
        for (int64_t id : deleted)
            if (Vertex* v = graph()->vertexWithId(id))
                graph()->removeVertex(v, true);
        for (const EdgeEnds& ends : deletedEdges)
            if (Edge* e = graph()->edgeWithForeignID(ForeignID(ends.first, ends.second)))
                graph()->removeEdge(e);
        if (reload())
            postStructureChangeIfMade();
        bool contentChanged = sectioningChanged;
        for (int64_t id : updated)
            contentChanged |= view()->vertexWithId(id) != nullptr;
        if (contentChanged)
            postContentChangeIfMade();
        GraphContainer::postChangeNotification();
        for (GraphContainer* observer : commitObservers)
            observer->postChangeNotification();
        sectioningChanged = false;
    }

    // Posts the structure change as a reload that changed the sets would.
    void postStructure() { postStructureChangeIfMade(); }

    bool shows(const Vertex* v) const
    {
        return !hidden.count(v->identifier()) && !isVertexDeleted(v) && !(hides && hides(v));
    }

    // The database's did-commit (only with rowsDecide): reload and report.
    void postChangeNotification() override
    {
        if (!rowsDecide)
            return;
        if (reload())
            postStructureChangeIfMade();
        bool contentChanged = false;
        std::unique_ptr<VertexIterator> all(vertexIterator());
        while (all->next())
            contentChanged |= concernsObject(all->current()) == 1;
        if (contentChanged)
            postContentChangeIfMade();
        GraphContainer::postChangeNotification();
    }

    bool containsEdge(const Edge* edge) const override { return view()->containsEqualEdge(edge); }
    bool supportsSectioning() const override { return bool(sectionKey); }
    uint64_t sectionsCount() const override { return sectionKeys().count(); }
    int64_t sectionKeyAtIndex(uint64_t index) const override { return sectionKeys()[index]; }
    uint64_t verticesCountInSection(uint64_t index) const override
    {
        auto* table = sectionVertices().valueForKey(sectionKeyAtIndex(index));
        return table ? table->count() : 0;
    }
    ZFoundation::String* titleForSectionKey(int64_t) const override { return nullptr; }
    int64_t sectionKeyForVertex(const Vertex* vertex) const override { return sectionKey ? sectionKey(vertex) : 0; }
    int compareSectionKeys(int64_t a, int64_t b) const override { return a < b ? -1 : a > b ? 1 : 0; }
    bool sectioningDidChange() const override { return sectioningChanged; }
    int concernsObject(ZFoundation::Object* object) override
    {
        if (rowsDecide)
            return GraphContainer::concernsObject(object);
        if (auto* v = dynamic_cast<Vertex*>(object))
            return deleted.count(v->identifier()) ? 2 : updated.count(v->identifier()) ? 1 : 0;
        if (auto* e = dynamic_cast<Edge*>(object)) {
            EdgeEnds ends(e->source()->identifier(), e->target()->identifier());
            if (deletedEdges.count(ends) || deleted.count(ends.first) || deleted.count(ends.second))
                return 2;
            return updatedEdges.count(ends) ? 1 : 0;
        }
        return 0;
    }
    bool isVertexDeleted(const Vertex* v) const override
    {
        return rowsDecide ? GraphContainer::isVertexDeleted(v) : deleted.count(v->identifier()) > 0;
    }
    bool isEdgeDeleted(const Edge* e) const override
    {
        if (rowsDecide)
            return GraphContainer::isEdgeDeleted(e);
        return deletedEdges.count(EdgeEnds(e->source()->identifier(), e->target()->identifier())) > 0;
    }

    uint64_t vertexCount() const override { return view()->vertexCount(); }
    VertexIterator* vertexIterator() const override { return view()->vertexIterator(); }
    Vertex* vertexWithId(int64_t id) const override { return view()->vertexWithId(id); }
    uint64_t edgeCount() const override { return view()->edgeCount(); }
    EdgeIterator* edgeIterator() const override { return view()->edgeIterator(); }
    Edge* edgeWithForeignID(ForeignID key) const override { return view()->edgeWithForeignID(key); }
    bool hasIncomingEdges(const Vertex* v) const override { return view()->hasIncomingEdges(v); }
    uint64_t incomingEdgesCount(const Vertex* v) const override { return view()->incomingEdgesCount(v); }
    bool hasOutgoingEdges(const Vertex* v) const override { return view()->hasOutgoingEdges(v); }
    uint64_t outgoingEdgesCount(const Vertex* v) const override { return view()->outgoingEdgesCount(v); }
    ZFoundation::Set* incomingEdges(const Vertex* v) const override { return view()->incomingEdges(v); }
    ZFoundation::Set* outgoingEdges(const Vertex* v) const override { return view()->outgoingEdges(v); }
    Edge* firstIncomingEdge(const Vertex* v) const override { return view()->firstIncomingEdge(v); }
    Edge* firstOutgoingEdge(const Vertex* v) const override { return view()->firstOutgoingEdge(v); }
    EdgeIterator* outgoingEdgesIterator(const Vertex* v) const override { return view()->outgoingEdgesIterator(v); }
    EdgeIterator* incomingEdgesIterator(const Vertex* v) const override { return view()->incomingEdgesIterator(v); }
    bool areConnected(const Vertex* a, const Vertex* b) const override { return view()->areConnected(a, b); }

private:
    // Readers on other threads take the view as it is now.
    ObjPtr<GraphSnapshot> view() const
    {
        std::lock_guard lock(_viewMutex);
        return _view;
    }

    mutable std::mutex _viewMutex;
    ObjPtr<GraphSnapshot> _view;
};

// Counts the posts of the notifications it is made to observe.
class PostCounter : public ZFoundation::Object {
public:
    const ZFoundation::FoundationClass* getClass() const override
    {
        static ZFoundation::AbstractClass cls("GraphTestPostCounter", nullptr);
        return &cls;
    }
    int posts = 0;
    std::function<void()> onPost;
    void count(ZFoundation::Notification*, void*)
    {
        ++posts;
        if (onPost)
            onPost();
    }
    void observe(ZFoundation::Notification* notification) { notification->addObserver<&PostCounter::count>(this); }
};

inline ObjPtr<TestGraphContainer> testContainer(Graph* graph, std::set<int64_t> hidden = {})
{
    auto container = adopt(new TestGraphContainer());
    container->hidden = std::move(hidden);
    container->initWithGraph(graph);
    return container;
}

// Identifiers the container shows, sorted.
inline std::vector<int64_t> vertexIds(const IGraph* graph)
{
    std::vector<int64_t> ids;
    std::unique_ptr<VertexIterator> it(graph->vertexIterator());
    while (it && it->next())
        ids.push_back(it->current()->identifier());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Edge ends the container shows, sorted.
inline std::vector<EdgeEnds> edgeEnds(const IGraph* graph)
{
    std::vector<EdgeEnds> ends;
    std::unique_ptr<EdgeIterator> it(graph->edgeIterator());
    while (it && it->next())
        ends.emplace_back(it->current()->source()->identifier(), it->current()->target()->identifier());
    std::sort(ends.begin(), ends.end());
    return ends;
}

} // namespace GraphTest
