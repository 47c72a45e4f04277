#pragma once
// A graph container that shows another one (the decorated container),
// usually changed in some way by a subclass. The base forwards every query
// to the decorated container and re-posts its structure and content changes
// as its own; its graph is the decorated container's, its own sections stay
// empty. Its change-observing side is the decorated container's: the change
// notification and concernsObject come from the innermost container.

#include "Graph/GraphContainer.h"

namespace ZDatabase {

class GraphContainerDecorator : public GraphContainer {
    ZF_CLASS(GraphContainerDecorator)
public:
    // Retains the container (releasing one held before), takes its graph and
    // observes its structure and content changes.
    GraphContainerDecorator* initWithContainer(GraphContainer* container);
    // Borrowed, null before initWithContainer.
    GraphContainer* decorated() const { return _decorated.get(); }

    // Handlers of the decorated container's structure and content changes;
    // the base posts the decorator's own.
    virtual void postStructureChange();
    virtual void postContentChange();

    bool containsEdge(const Edge* edge) const override;
    bool supportsSectioning() const override;
    uint64_t sectionsCount() const override;
    int64_t sectionKeyAtIndex(uint64_t index) const override;
    uint64_t verticesCountInSection(uint64_t index) const override;
    ZFoundation::String* titleForSectionKey(int64_t key) const override;
    int64_t sectionKeyForVertex(const Vertex* vertex) const override;
    int compareSectionKeys(int64_t a, int64_t b) const override;
    bool sectioningDidChange() const override;
    ZFoundation::Notification* changeNotification() override;
    int concernsObject(ZFoundation::Object* object) override;
    bool isVertexDeleted(const Vertex* vertex) const override;
    bool isEdgeDeleted(const Edge* edge) const override;

    uint64_t vertexCount() const override;
    Vertex* vertexWithId(int64_t identifier) const override;
    VertexIterator* vertexIterator() const override;
    uint64_t edgeCount() const override;
    EdgeIterator* edgeIterator() const override;
    Edge* edgeWithForeignID(ForeignID key) const override;
    bool hasIncomingEdges(const Vertex* vertex) const override;
    uint64_t incomingEdgesCount(const Vertex* vertex) const override;
    bool hasOutgoingEdges(const Vertex* vertex) const override;
    uint64_t outgoingEdgesCount(const Vertex* vertex) const override;
    ZFoundation::Set* incomingEdges(const Vertex* vertex) const override;
    ZFoundation::Set* outgoingEdges(const Vertex* vertex) const override;
    Edge* firstIncomingEdge(const Vertex* vertex) const override;
    Edge* firstOutgoingEdge(const Vertex* vertex) const override;
    EdgeIterator* outgoingEdgesIterator(const Vertex* vertex) const override;
    EdgeIterator* incomingEdgesIterator(const Vertex* vertex) const override;
    bool areConnected(const Vertex* a, const Vertex* b) const override;

    ~GraphContainerDecorator() override;

protected:
    GraphContainerDecorator() = default;
    // Stops observing the decorated container, then the container's free.
    void free() override;

private:
    void decoratedStructureDidChange(ZFoundation::Notification*, void*) { postStructureChange(); }
    void decoratedContentDidChange(ZFoundation::Notification*, void*) { postContentChange(); }
    void stopObservingDecorated();

    ZFoundation::ObjPtr<GraphContainer> _decorated;
};

} // namespace ZDatabase
