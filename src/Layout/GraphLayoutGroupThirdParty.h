#pragma once
// A component laid out by Graphviz: the size dot gave it, weighted by the
// earliest creation date of its tasks. The layouts of its vertices and links
// point at the group from the start.

#include "Foundation/Object.h"
#include "Graph/Edge.h"
#include "Graph/IGraph.h"
#include "Graph/Vertex.h"
#include "Layout/GraphLayoutGroup.h"

class GraphLayoutGroupThirdParty : public GraphLayoutGroup {
public:
    // Keeps the component's vertices and edges (retained) and points their
    // layouts in `layout` at this group.
    GraphLayoutGroupThirdParty(const ZDatabase::IGraph& component, Kit::Size contentsSize, GraphLayout* layout,
                               uint64_t sectionIndex);

    Kit::Size size() const override { return _contentsSize; }
    double weight() const override { return _weight; }
    int mode() const override { return kOwnSize; }
    // The reader gives such a group no width.
    void setWidth(double) override {}
    // Looked up anew on each call; vertices and links without a layout are
    // left out.
    std::vector<VertexPtr> vertices() const override;
    std::vector<EdgePtr> edges() const override;

protected:
    const char* kindName() const override { return "GraphLayoutGroupThirdParty"; }

private:
    std::vector<ZFoundation::ObjPtr<ZDatabase::Vertex>> _vertices;
    std::vector<ZFoundation::ObjPtr<ZDatabase::Edge>> _edges;
    Kit::Size _contentsSize;
    double _weight = 0;
};
