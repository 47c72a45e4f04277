#pragma once
// The row behind a stored edge (a link row). Its row side (the ForeignID of
// its two ends and the rows its "source" and "target" relationships hold)
// belongs to the object database's row class, which becomes its virtual
// base; the graph reaches the row only through the operations declared here,
// plus the back reference to the bound edge.

#include "Foundation/ForeignID.h"
#include "Foundation/FoundationClass.h"

namespace ZDatabase {

class Edge;
class VertexDBData;

class EdgeDBData : public ZFoundation::Object {
    ZF_CLASS(EdgeDBData)
public:
    // (2, source rowid, target rowid); count 0 when the row has none.
    virtual ZFoundation::ForeignID foreignID() const = 0;
    // The rows the "source" and "target" relationships hold (borrowed), or null.
    virtual VertexDBData* sourceRow() const = 0;
    virtual VertexDBData* targetRow() const = 0;

    // The edge bound to the row (not retained), or null.
    Edge* edge() const { return _edge; }
    void setEdge(Edge* edge) { _edge = edge; }

private:
    Edge* _edge = nullptr;
};

} // namespace ZDatabase
