#pragma once
// A vertex standing for a database object in a temporary graph (the commit
// orders its objects through such a graph). The graph indexes it under the
// key "db_object", so Graph::vertexForKey finds the vertex of an object.

#include "Database/DBObject.h"
#include "Graph/Vertex.h"

namespace ZDatabase {

class DBObjectVertex : public Vertex {
    ZF_CLASS(DBObjectVertex)
public:
    // The object it stands for (not retained), or null.
    DBObject* object() const { return _object; }
    void setDBObject(DBObject* object) { _object = object; }

    // The Vertex copy, standing for the same object.
    Vertex* copy(bool withValues) const override;
    // The one key "db_object".
    const ZFoundation::Set* indexKeys() const override;
    // The object, whatever the key.
    ZFoundation::Object* indexValueForKey(ZFoundation::Object* key) const override { return _object; }

private:
    DBObject* _object = nullptr;
};

} // namespace ZDatabase
