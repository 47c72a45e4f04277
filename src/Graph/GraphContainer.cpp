/*
 * Groups a graph's vertices into sections by a key the container computes, and passes changes on
 * through notifications. Two structures describe the sections and must agree: a table from key to
 * vertices and a sorted list of the same keys. rebuildSections fills both from the vertex
 * iterator, while the add and remove methods adjust them for one vertex and return false when they
 * could not. Database commits arrive through an observer that is registered with the graph and has
 * to be removed while the graph is still held.
 */
#include "Graph/GraphContainer.h"

#include "Database/Database.h"
#include "Graph/Graph.h"
#include "Graph/Vertex.h"

#include <algorithm>

namespace ZDatabase {

using ZFoundation::Notification;

ZF_DEFINE_ABSTRACT_ROOT_CLASS(GraphContainer)

GraphContainer::~GraphContainer()
{
    clearSections();
    ZFoundation::releaseObject(_graph);
}

GraphContainer* GraphContainer::initWithGraph(Graph* graph)
{
    // Comes first because it reaches the database through the old graph, which may be gone after
    // the release below.
    stopObservingDatabase();
    // Retained before the old one is released, so passing the same graph again does not destroy
    // it.
    ZFoundation::retainObject(graph);
    ZFoundation::releaseObject(_graph);
    _graph = graph;
    if (Database* database = _graph ? _graph->database() : nullptr) {
        database->didCommitNotification()->addObserver<&GraphContainer::databaseDidCommit>(this);
        _observingCommits = true;
    }
    return this;
}

void GraphContainer::stopObservingDatabase()
{
    if (!_observingCommits)
        return;
    _observingCommits = false;
    if (Database* database = _graph ? _graph->database() : nullptr)
        database->didCommitNotification()->removeObserver(this);
}

void GraphContainer::free()
{
    // The observer is registered by address, so it must be gone before the object is. The graph is
    // still held at this point, which is how its database is found.
    stopObservingDatabase();
    _structureChangeNotification.reset();
    _contentChangeNotification.reset();
    _changeNotification.reset();
    Object::free();
}

bool GraphContainer::isEmpty() const { return vertexCount() == 0 && edgeCount() == 0; }

namespace {

// A notification exists only once somebody has asked for it; until then postIfMade has nothing to
// do. The container keeps ownership of the returned pointer.
Notification* madeOnRequest(std::unique_ptr<Notification>& notification)
{
    if (!notification)
        notification = std::make_unique<Notification>();
    return notification.get();
}

void postIfMade(const std::unique_ptr<Notification>& notification)
{
    if (notification)
        notification->post();
}

} // namespace

Notification* GraphContainer::changeNotification() { return madeOnRequest(_changeNotification); }

Notification* GraphContainer::structureChangeNotification() { return madeOnRequest(_structureChangeNotification); }

Notification* GraphContainer::contentChangeNotification() { return madeOnRequest(_contentChangeNotification); }

void GraphContainer::postChangeNotification() { postIfMade(_changeNotification); }

void GraphContainer::postStructureChangeIfMade() { postIfMade(_structureChangeNotification); }

void GraphContainer::postContentChangeIfMade() { postIfMade(_contentChangeNotification); }

void GraphContainer::clearSections()
{
    _sectionVertices.removeAllObjects();
    _sectionKeys.removeAll();
}

void GraphContainer::rebuildSections()
{
    clearSections();
    if (!supportsSectioning())
        return;
    uint64_t remaining = vertexCount();
    if (remaining == 0)
        return;
    std::unique_ptr<VertexIterator> vertices(vertexIterator());
    if (!vertices)
        return;
    while (vertices->next()) {
        Vertex* vertex = vertices->current();
        int64_t key = sectionKeyForVertex(vertex);
        SectionVertices* table = _sectionVertices.valueForKey(key);
        if (!table) {
            // The vertices still to come bound the size of a new section. With 500 vertices, a
            // section first met at the 301st gets 200; with 20000, the first gets the upper limit
            // of 14336.
            table = new SectionVertices(std::clamp<uint64_t>(remaining, 1, 14336));
            _sectionVertices.setValueForKey(key, table);
        }
        table->add(vertex);
        // Stops at 1, so the unsigned count cannot wrap if the iterator yields more vertices than
        // were counted.
        if (remaining > 1)
            --remaining;
    }
    for (const auto& entry : _sectionVertices.entries())
        _sectionKeys.append(entry.key());
    _sectionKeys.sort([this](long long a, long long b) { return compareSectionKeys(a, b) < 0; });
}

void GraphContainer::databaseDidCommit(ZFoundation::Notification*, void*)
{
    // The graph may hear the commit after this container does.
    if (_graph)
        _graph->applyCommittedRowids();
    postChangeNotification();
}

// Places one vertex without a rebuild. When it returns false for a tie or for missing sectioning,
// nothing was changed.
bool GraphContainer::addVertexToSections(Vertex* vertex)
{
    if (!vertex || !supportsSectioning())
        return false;
    int64_t key = sectionKeyForVertex(vertex);
    if (SectionVertices* table = _sectionVertices.valueForKey(key))
        return table->add(vertex);
    uint64_t n = _sectionKeys.count();
    uint64_t at = n;
    for (uint64_t i = 0; i < n; ++i) {
        int order = compareSectionKeys(key, _sectionKeys[i]);
        // A tie is broken by the section table's order: rebuilt.
        if (order == 0)
            return false;
        // Keeps the first place found. With ascending keys 10, 20 and 40, key 30 goes in at index
        // 2; key 50 comes before none of them and is appended at 3.
        if (order < 0 && at == n)
            at = i;
    }
    auto* table = new SectionVertices(16);
    table->add(vertex);
    _sectionVertices.setValueForKey(key, table);
    _sectionKeys.insertAtIndex(key, at);
    return true;
}

bool GraphContainer::removeVertexFromSections(Vertex* vertex)
{
    if (!vertex || !supportsSectioning())
        return false;
    int64_t key = sectionKeyForVertex(vertex);
    SectionVertices* table = _sectionVertices.valueForKey(key);
    if (!table || !table->containsObject(vertex)) {
        // Its key changed since it joined.
        table = nullptr;
        // The vertex is still in the table of its former key, so every section is searched, and
        // key is set to the one it was found under for the clean-up below.
        for (const auto& entry : _sectionVertices.entries())
            if (entry.value()->containsObject(vertex)) {
                key = entry.key();
                table = entry.value();
                break;
            }
        if (!table)
            return false;
    }
    table->removeObject(vertex);
    // An emptied section leaves both the table and the key list, so that they go on naming the
    // same sections.
    if (table->isEmpty()) {
        _sectionVertices.removeValueForKey(key);
        _sectionKeys.removeAtIndex(_sectionKeys.indexOf(key));
    }
    return true;
}

VertexIterator* GraphContainer::sectionVerticesIterator(uint64_t index)
{
    // The caller owns the iterator. It filters the container's own vertex iterator by key, so
    // vertices come in that order and not in the section table's.
    return new GraphContainerSectionVerticesIterator(this, sectionKeyAtIndex(index));
}

// With a null container there is no inner iterator, and next() returns false before it would use
// the container.
GraphContainerSectionVerticesIterator::GraphContainerSectionVerticesIterator(GraphContainer* container, int64_t key)
    : _container(container), _inner(container ? container->vertexIterator() : nullptr), _key(key)
{
}

GraphContainerSectionVerticesIterator::~GraphContainerSectionVerticesIterator() = default;

bool GraphContainerSectionVerticesIterator::next()
{
    std::lock_guard lock(_mutex);
    if (!_inner || _inner->isAtEnd())
        return false;
    // Keys are computed anew for each vertex. For key 2 and vertices with keys 1, 2, 1, the first
    // call stops at the second vertex and the next call runs to the end and returns false.
    while (_inner->next())
        if (_container->sectionKeyForVertex(_inner->current()) == _key)
            return true;
    return false;
}

Vertex* GraphContainerSectionVerticesIterator::current() const
{
    std::lock_guard lock(_mutex);
    return _inner ? _inner->current() : nullptr;
}

void GraphContainerSectionVerticesIterator::reset()
{
    std::lock_guard lock(_mutex);
    if (_inner)
        _inner->reset();
}

bool GraphContainerSectionVerticesIterator::isAtEnd() const
{
    std::lock_guard lock(_mutex);
    // Answers for the inner iterator: this can be false while only vertices of other sections
    // remain, so a walk ends by the result of next().
    return !_inner || _inner->isAtEnd();
}

} // namespace ZDatabase
