#pragma once
// The row behind a stored vertex: a row object (its virtual base, which the
// sync layer's row class shares) with a back reference to the bound vertex.

#include "Database/DBObject.h"
#include "Foundation/Dictionary.h"

namespace ZDatabase {

class Vertex;

class VertexDBData : public virtual DBObject {
    ZF_CLASS(VertexDBData)
public:
    // A new Dictionary: every column of the row's entity whose value is not null.
    virtual ZFoundation::Dictionary* columnValues() const;

    // The vertex bound to the row (not retained), or null.
    Vertex* vertex() const { return _vertex; }
    void setVertex(Vertex* vertex) { _vertex = vertex; }

private:
    Vertex* _vertex = nullptr;
};

} // namespace ZDatabase
