#pragma once
// The row behind a stored edge (a link row): a row object (its virtual base,
// which the sync layer's row class shares) whose ForeignID holds the row ids
// of its two ends, with a back reference to the bound edge.

#include "Database/DBObject.h"

namespace ZDatabase {

class Edge;
class VertexDBData;

class EdgeDBData : public virtual DBObject {
    ZF_CLASS(EdgeDBData)
public:
    // The rows the "source" and "target" relationships hold (borrowed), loaded
    // when only their ids are known; null when there is none.
    virtual VertexDBData* sourceRow() const;
    virtual VertexDBData* targetRow() const;

    // The edge bound to the row (not retained), or null.
    Edge* edge() const { return _edge; }
    void setEdge(Edge* edge) { _edge = edge; }

private:
    VertexDBData* endRow(const ZFoundation::String* relationshipName) const;

    Edge* _edge = nullptr;
};

} // namespace ZDatabase
