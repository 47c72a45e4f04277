#pragma once
// Shows the decorated task graph minus what the completion mode hides:
// 0 hides nothing, -1 hides completed tasks, 1 hides incomplete ones (any
// other value hides nothing); a link is hidden with either end. It keeps its
// own visible tables, filtered again at each structure change of the
// decorated container or of the mode (in place when only a few vertices and
// edges came or left, from the decorated container's own account of them
// when it gives one), and at a content change that shows or
// hides a task; a structure change is posted only when the
// visible sets changed, except that each structure change of the decorated
// container is passed on exactly once. Sections, edge lookups by key and
// areConnected stay the decorated container's.

#include "Graph/BaseGraphContainer.h"
#include "Graph/GraphContainerDecorator.h"
#include "Graph/VertexEdgeTables.h"

class CompletionGraphContainerDecorator : public ZDatabase::GraphContainerDecorator {
    ZF_CLASS(CompletionGraphContainerDecorator)
public:
    CompletionGraphContainerDecorator() = default;

    // Wraps the container and shows all of it (mode 0).
    CompletionGraphContainerDecorator* initWithContainer(ZDatabase::GraphContainer* container);
    int32_t mode() const { return _mode; }
    void setMode(int32_t mode);
    // Filters vertices and edges again; true when it posted the structure
    // change.
    bool refilter();

    void postStructureChange() override;
    void postContentChange() override;
    bool containsEdge(const ZDatabase::Edge* edge) const override;
    // Also, while the mode changes, a task that the new mode hides.
    bool isVertexDeleted(const ZDatabase::Vertex* vertex) const override;

    uint64_t vertexCount() const override { return _vertices.count(); }
    ZDatabase::Vertex* vertexWithId(int64_t identifier) const override { return _vertices.valueForKey(identifier); }
    ZDatabase::VertexIterator* vertexIterator() const override;
    uint64_t edgeCount() const override { return _edges.count(); }
    ZDatabase::EdgeIterator* edgeIterator() const override;
    bool hasIncomingEdges(const ZDatabase::Vertex* vertex) const override { return _incoming.has(vertex); }
    uint64_t incomingEdgesCount(const ZDatabase::Vertex* vertex) const override { return _incoming.count(vertex); }
    bool hasOutgoingEdges(const ZDatabase::Vertex* vertex) const override { return _outgoing.has(vertex); }
    uint64_t outgoingEdgesCount(const ZDatabase::Vertex* vertex) const override { return _outgoing.count(vertex); }
    ZDatabase::EdgeIterator* outgoingEdgesIterator(const ZDatabase::Vertex* vertex) const override;
    ZDatabase::EdgeIterator* incomingEdgesIterator(const ZDatabase::Vertex* vertex) const override;

    ~CompletionGraphContainerDecorator() override;

private:
    bool hides(const ZDatabase::Vertex* vertex) const;
    // A decorated vertex that the tables show and the mode hides, or the
    // other way round.
    bool visibilityChanged() const;
    void filterVertices(ZDatabase::BaseGraphContainer::VertexMap& vertices) const;
    void filterEdges(ZDatabase::BaseGraphContainer::EdgeMap& edges) const;
    // Brings the tables up to the decorated container's when only a few
    // vertices and edges came or left; false (nothing changed) otherwise.
    bool refilterInPlace(bool& changed);
    // The same from what the decorated container says came and left with
    // the structure change it posts (and the tasks whose completion the
    // commit changed), without reading the rest: false when it does not
    // say, or for more than a few.
    bool refilterFromChanges(bool& changed);
    void applyChanges(const std::vector<ZDatabase::Vertex*>& leftVertices,
                      const std::vector<ZDatabase::Vertex*>& cameVertices,
                      const std::vector<ZDatabase::Edge*>& leftEdges, const std::vector<ZDatabase::Edge*>& cameEdges);

    int32_t _mode = 0;
    bool _changingMode = false;
    ZDatabase::BaseGraphContainer::VertexMap _vertices{10240};
    ZDatabase::BaseGraphContainer::EdgeMap _edges{10240};
    ZDatabase::VertexEdgeTables _incoming;
    ZDatabase::VertexEdgeTables _outgoing;
};
