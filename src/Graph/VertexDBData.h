#pragma once
// The row behind a stored vertex. Its row side (rowid, column values, typed
// storage) belongs to the object database's row class, which becomes its
// virtual base; the graph reaches the row only through the operations
// declared here, plus the back reference to the bound vertex.

#include "Foundation/Dictionary.h"
#include "Foundation/FoundationClass.h"
#include "Foundation/IUniversalDataStorage.h"

namespace ZDatabase {

class Vertex;

class VertexDBData : public ZFoundation::Object, public ZFoundation::IUniversalDataStorage {
    ZF_CLASS(VertexDBData)
public:
    // The row's id: negative while new, final after its first commit, 0 once
    // the database has let go of the row.
    virtual int64_t rowid() const = 0;
    // A new Dictionary: every column of the row's entity whose value is not null.
    virtual ZFoundation::Dictionary* columnValues() const = 0;

    // The vertex bound to the row (not retained), or null.
    Vertex* vertex() const { return _vertex; }
    void setVertex(Vertex* vertex) { _vertex = vertex; }

private:
    Vertex* _vertex = nullptr;
};

} // namespace ZDatabase
