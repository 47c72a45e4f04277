/*
 * Answers graph queries through a decorated container and passes that container's notifications on
 * as its own. initWithContainer registers two observers, whose private handlers call the virtual
 * postStructureChange and postContentChange, so a subclass filters or delays a change by
 * overriding those. Queries run the other way, from the decorator into the decorated container,
 * which may itself be a decorator. Both directions hang on _decorated, which must be set before
 * the observers are added and still be set when they are removed.
 */
#include "Graph/GraphContainerDecorator.h"

#include "Graph/Graph.h"

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_CLASS(GraphContainerDecorator, GraphContainer)

using ZFoundation::Notification;

GraphContainerDecorator::~GraphContainerDecorator() = default;

GraphContainerDecorator* GraphContainerDecorator::initWithContainer(GraphContainer* container)
{
    // Must come before the assignment: the observers are removed through _decorated, so once it
    // names the new container the old one would keep calling this object.
    stopObservingDecorated();
    _decorated = container;
    // With a database behind the graph, this also makes each commit call the decorator's own
    // postChangeNotification, apart from what arrives through the decorated container.
    initWithGraph(container ? container->graph() : nullptr);
    if (container) {
        // Asking for the notification is what makes it, and a container posts only those that were
        // made, so from here on the decorated container posts its changes.
        container->structureChangeNotification()
            ->addObserver<&GraphContainerDecorator::decoratedStructureDidChange>(this, this);
        container->contentChangeNotification()->addObserver<&GraphContainerDecorator::decoratedContentDidChange>(this,
                                                                                                                this);
    }
    return this;
}

// Leaves _decorated set: the container stays retained and queries are still forwarded afterwards.
void GraphContainerDecorator::stopObservingDecorated()
{
    if (!_decorated)
        return;
    _decorated->structureChangeNotification()->removeObserver(this);
    _decorated->contentChangeNotification()->removeObserver(this);
}

void GraphContainerDecorator::free()
{
    // Comes first because the base free ends by deleting this object, and a later change of the
    // decorated container would call into it.
    stopObservingDecorated();
    GraphContainer::free();
}

// An override that does not reach postStructureChangeIfMade holds the change back from this
// decorator's observers.
void GraphContainerDecorator::postStructureChange() { postStructureChangeIfMade(); }

void GraphContainerDecorator::postContentChange() { postContentChangeIfMade(); }

// Forwarding; a decorator without a decorated container answers empty.
#define ZF_FORWARD(call, fallback) return _decorated ? _decorated->call : fallback

// The macro is a whole return statement, so each body consists of it alone.
bool GraphContainerDecorator::containsEdge(const Edge* edge) const { ZF_FORWARD(containsEdge(edge), false); }
bool GraphContainerDecorator::supportsSectioning() const { ZF_FORWARD(supportsSectioning(), false); }
uint64_t GraphContainerDecorator::sectionsCount() const { ZF_FORWARD(sectionsCount(), 0); }
int64_t GraphContainerDecorator::sectionKeyAtIndex(uint64_t index) const { ZF_FORWARD(sectionKeyAtIndex(index), 0); }
uint64_t GraphContainerDecorator::verticesCountInSection(uint64_t index) const
{
    ZF_FORWARD(verticesCountInSection(index), 0);
}
ZFoundation::String* GraphContainerDecorator::titleForSectionKey(int64_t key) const
{
    ZF_FORWARD(titleForSectionKey(key), nullptr);
}
int64_t GraphContainerDecorator::sectionKeyForVertex(const Vertex* vertex) const
{
    ZF_FORWARD(sectionKeyForVertex(vertex), 0);
}
int GraphContainerDecorator::compareSectionKeys(int64_t a, int64_t b) const { ZF_FORWARD(compareSectionKeys(a, b), 0); }
// False without a decorated container, unlike the base class's true: there are no sections that
// could have changed.
bool GraphContainerDecorator::sectioningDidChange() const { ZF_FORWARD(sectioningDidChange(), false); }
// Falls back to the base class's notification instead of null, so an observer can register without
// a check.
Notification* GraphContainerDecorator::changeNotification()
{
    return _decorated ? _decorated->changeNotification() : GraphContainer::changeNotification();
}
int GraphContainerDecorator::concernsObject(ZFoundation::Object* object) { ZF_FORWARD(concernsObject(object), 0); }
bool GraphContainerDecorator::isVertexDeleted(const Vertex* vertex) const { ZF_FORWARD(isVertexDeleted(vertex), false); }
bool GraphContainerDecorator::isEdgeDeleted(const Edge* edge) const { ZF_FORWARD(isEdgeDeleted(edge), false); }

uint64_t GraphContainerDecorator::vertexCount() const { ZF_FORWARD(vertexCount(), 0); }
Vertex* GraphContainerDecorator::vertexWithId(int64_t identifier) const
{
    ZF_FORWARD(vertexWithId(identifier), nullptr);
}
// The fallback is null, not an empty iterator, so loops test the pointer before calling next.
VertexIterator* GraphContainerDecorator::vertexIterator() const { ZF_FORWARD(vertexIterator(), nullptr); }
uint64_t GraphContainerDecorator::edgeCount() const { ZF_FORWARD(edgeCount(), 0); }
EdgeIterator* GraphContainerDecorator::edgeIterator() const { ZF_FORWARD(edgeIterator(), nullptr); }
Edge* GraphContainerDecorator::edgeWithForeignID(ForeignID key) const { ZF_FORWARD(edgeWithForeignID(key), nullptr); }
bool GraphContainerDecorator::hasIncomingEdges(const Vertex* vertex) const
{
    ZF_FORWARD(hasIncomingEdges(vertex), false);
}
uint64_t GraphContainerDecorator::incomingEdgesCount(const Vertex* vertex) const
{
    ZF_FORWARD(incomingEdgesCount(vertex), 0);
}
bool GraphContainerDecorator::hasOutgoingEdges(const Vertex* vertex) const
{
    ZF_FORWARD(hasOutgoingEdges(vertex), false);
}
uint64_t GraphContainerDecorator::outgoingEdgesCount(const Vertex* vertex) const
{
    ZF_FORWARD(outgoingEdgesCount(vertex), 0);
}
ZFoundation::Set* GraphContainerDecorator::incomingEdges(const Vertex* vertex) const
{
    ZF_FORWARD(incomingEdges(vertex), nullptr);
}
ZFoundation::Set* GraphContainerDecorator::outgoingEdges(const Vertex* vertex) const
{
    ZF_FORWARD(outgoingEdges(vertex), nullptr);
}
Edge* GraphContainerDecorator::firstIncomingEdge(const Vertex* vertex) const
{
    ZF_FORWARD(firstIncomingEdge(vertex), nullptr);
}
Edge* GraphContainerDecorator::firstOutgoingEdge(const Vertex* vertex) const
{
    ZF_FORWARD(firstOutgoingEdge(vertex), nullptr);
}
EdgeIterator* GraphContainerDecorator::outgoingEdgesIterator(const Vertex* vertex) const
{
    ZF_FORWARD(outgoingEdgesIterator(vertex), nullptr);
}
EdgeIterator* GraphContainerDecorator::incomingEdgesIterator(const Vertex* vertex) const
{
    ZF_FORWARD(incomingEdgesIterator(vertex), nullptr);
}
bool GraphContainerDecorator::areConnected(const Vertex* a, const Vertex* b) const
{
    ZF_FORWARD(areConnected(a, b), false);
}

#undef ZF_FORWARD

} // namespace ZDatabase
