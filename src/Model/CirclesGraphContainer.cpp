/*
 * Feeds a sectioned graph from a CircleTasksContainer: fillVertices takes the source's tasks,
 * fillEdges the links among them, and the key methods sort them into list sections. A change the
 * source posts arrives in sourceDidChange, which reloads both tables and, if they came out the
 * same, looks for tasks that only changed lists. The source is set before the graph is initialised
 * and let go only after the observer is removed.
 */
#include "Model/CirclesGraphContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Model/CircleTasksContainer.h"
#include "Model/Task.h"
#include "Model/TaskGraphSupport.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

#include <memory>

using namespace ZDatabase;

ZF_DEFINE_CLASS(CirclesGraphContainer, ZDatabase::BaseGraphContainer)

CirclesGraphContainer::~CirclesGraphContainer() = default;

CirclesGraphContainer* CirclesGraphContainer::initWithSource(CircleTasksContainer* source)
{
    // The fills add nothing while _source is null, so it is set before the base class is
    // initialised.
    _source = source;
    initWithGraph(source ? source->taskPool() : nullptr);
    // The qualified call takes the Container's own notification; the source's changeNotification()
    // is its objects-changed one, posted for commits that changed nothing it shows.
    if (source)
        source->ZFoundation::Container::changeNotification()->addObserver<&CirclesGraphContainer::sourceDidChange>(this);
    return this;
}

void CirclesGraphContainer::free()
{
    // The notification is reached through _source, so the observer goes before the reference does.
    if (_source && _source->hasChangeNotification())
        _source->ZFoundation::Container::changeNotification()->removeObserver(this);
    _source.reset();
    BaseGraphContainer::free();
}

void CirclesGraphContainer::sourceDidChange(ZFoundation::Notification*, void*)
{
    bool changed = reload(ReloadAll);
    // The same tasks in other lists: reload kept the sections.
    if (!changed && _source && _source->objectOrderDidChange()) {
        // A task moved to another list keeps its identifier and links, so the tables compare equal
        // although its section key differs. _tasksMoved stands only during the post, for observers
        // that ask sectioningDidChange().
        rebuildSections();
        _tasksMoved = true;
        postContentChangeIfMade();
        _tasksMoved = false;
    }
}

ZFoundation::String* CirclesGraphContainer::titleForSectionKey(int64_t key) const
{
    return TaskGraphSupport::sectionTitle(TaskGraphSupport::databaseOf(graph()), key);
}

int64_t CirclesGraphContainer::sectionKeyForVertex(const Vertex* vertex) const
{
    return TaskGraphSupport::sectionKey(vertex);
}

int CirclesGraphContainer::compareSectionKeys(int64_t a, int64_t b) const
{
    return TaskGraphSupport::compareSections(TaskGraphSupport::databaseOf(graph()), a, b);
}

bool CirclesGraphContainer::acceptsChangedColumns(const ZFoundation::Set* columns)
{
    return !columns || TaskGraphSupport::changedBeyondRenumbering(columns);
}

void CirclesGraphContainer::fillVertices(VertexMap& vertices)
{
    if (!_source)
        return;
    for (uint64_t i = 0, n = _source->taskCount(); i < n; ++i)
        if (Task* task = _source->taskAtIndex(i))
            vertices.setValueForKey(task->identifier(), task);
}

void CirclesGraphContainer::fillEdges(EdgeMap& edges)
{
    TaskPool* pool = _source ? _source->taskPool() : nullptr;
    if (!pool)
        return;
    auto keyOf = [](Edge* link) { return TaskGraphSupport::edgeKey(link); };
    // Keeps a link only if its other end is the very object the source holds. A link from A to B
    // is met twice, as A's outgoing and B's incoming, and the key test lets the first stand. Links
    // between two separate cycles pass too.
    auto take = [&](Edge* link, const Vertex* other) {
        if (_source->taskWithIdentifier(other->identifier()) == other && !edges.valueForKey(keyOf(link)))
            edges.setValueForKey(keyOf(link), link);
    };
    for (uint64_t i = 0, n = _source->taskCount(); i < n; ++i) {
        Task* task = _source->taskAtIndex(i);
        if (!task)
            continue;
        std::unique_ptr<EdgeIterator> in(pool->hasIncomingEdges(task) ? pool->incomingEdgesIterator(task) : nullptr);
        while (in && in->next())
            take(in->current(), in->current()->source());
        std::unique_ptr<EdgeIterator> out(pool->hasOutgoingEdges(task) ? pool->outgoingEdgesIterator(task) : nullptr);
        while (out && out->next())
            take(out->current(), out->current()->target());
    }
}
