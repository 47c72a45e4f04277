#pragma once
// The unlinked tasks of a section, flowed in rows as wide as the reader
// makes the group, oldest first, each row centred, 50 points between boxes
// and between rows. It always comes last in its section.

#include "Foundation/Object.h"
#include "Graph/Vertex.h"
#include "Layout/GraphLayoutGroup.h"

#include <cfloat>

class GraphLayoutGroupSingleStanding : public GraphLayoutGroup {
public:
    static constexpr double kGap = 50.0;

    // Keeps the vertices (retained); their layouts are looked up in `layout`.
    GraphLayoutGroupSingleStanding(GraphLayout* layout, const std::vector<ZDatabase::Vertex*>& vertices,
                                   uint64_t sectionIndex);

    // The layouts of the vertices oldest first (a cluster by its entry, else
    // exit, task); vertices without a layout are left out.
    std::vector<VertexPtr> orderedChildren() const;

    Kit::Size size() const override { return _size.load(); }
    double weight() const override { return DBL_MAX; }
    int mode() const override { return kSpanning; }
    // Places the children in rows and sets the size (width, rows' height).
    void setWidth(double width) override;
    std::vector<VertexPtr> vertices() const override;
    std::vector<EdgePtr> edges() const override { return {}; }

protected:
    const char* kindName() const override { return "GraphLayoutGroupSingleStanding"; }

private:
    std::vector<ZFoundation::ObjPtr<ZDatabase::Vertex>> _vertices;
    LockedValue<Kit::Size> _size;
};
