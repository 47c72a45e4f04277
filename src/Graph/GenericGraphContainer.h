#pragma once
// A base graph container whose vertices are those of the rows of an object
// container and whose edges are the stored edges among them (both ends rows
// of the container's query). It follows the object container, which tells
// of every commit once, after its rows are current: the vertices are read
// again when their count changed, the edges when the commit touched the
// link entity, with at most one structure change. A commit's changes are
// applied as they are (the links it inserted or deleted, the links of
// vertices that came or left); the links are read in full only when the
// commit changed link rows it does not account for, or updated one.

#include "Graph/BaseGraphContainer.h"
#include "Graph/DBObjectsContainer.h"

namespace ZDatabase {

class GenericGraphContainer : public BaseGraphContainer {
    ZF_CLASS(GenericGraphContainer)
public:
    GenericGraphContainer() = default;

    // Keeps the vertex container (retained), loads, and follows its change
    // notification.
    GenericGraphContainer* initWithContainer(DBObjectsContainer* vertexContainer, Graph* graph);
    DBObjectsContainer* vertexContainer() const { return _vertexContainer.get(); }

    // Sectioning as the vertex container's.
    bool supportsSectioning() const override;
    uint64_t sectionsCount() const override;
    bool sectioningDidChange() const override;
    // The change notification; the edges again when the commit touched the
    // link entity and no vertex container following the database does it.
    void postChangeNotification() override;
    // The vertices of the container's rows.
    void fillVertices(VertexMap& vertices) override;
    // The stored edges whose ends are both rows of the container's query.
    // A subclass that changes what these enter changes listVertices and
    // listEdges alike (empty tables are filled from the lists).
    void fillEdges(EdgeMap& edges) override;

    ~GenericGraphContainer() override;

protected:
    void free() override;
    // fillVertices' vertices and fillEdges' edges, in their order.
    bool listVertices(std::vector<Vertex*>& vertices) override;
    bool listEdges(std::vector<Edge*>& edges) override;

private:
    // The vertex container's change, and its commit without a change.
    void vertexContainerDidChange(ZFoundation::Notification*, void*);
    void vertexContainerDidCommit(ZFoundation::Notification*, void*);
    void stopObservingVertexContainer();
    bool commitTouchedEdges() const;
    // Brings vertices (when their count may have changed) and edges (when
    // the commit touched links) up to date: by the commit's changes when it
    // can, else by a reload.
    void update(bool vertices, bool edges);
    bool canApplyCommit(Entity* edgeEntity) const;
    // The stored edges with an end among the vertices; `complete` false
    // when they could not be read.
    std::vector<Edge*> storedEdgesOf(const std::vector<Vertex*>& vertices, bool* complete) const;
    Entity* edgeEntity() const;
    // listEdges for the vertex query from the cached rows alone; false when
    // a row is not cached.
    bool listCachedEdges(Database* database, Entity* entity, const ZFoundation::String* query,
                         std::vector<Edge*>& edges) const;

    ZFoundation::ObjPtr<DBObjectsContainer> _vertexContainer;
};

} // namespace ZDatabase
