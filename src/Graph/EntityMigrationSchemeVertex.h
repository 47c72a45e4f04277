#pragma once
// A vertex standing for one entity's migration scheme in the temporary graph
// that puts an upgrade's steps in dependency order. Only the graph's orders
// are taken from that graph; a copy of the vertex has no scheme.

#include "Database/EntityMigrationScheme.h"
#include "Graph/Vertex.h"

namespace ZDatabase {

class EntityMigrationSchemeVertex : public Vertex {
    ZF_CLASS(EntityMigrationSchemeVertex)
public:
    // Retained; null until set.
    EntityMigrationScheme* scheme() const { return _scheme.get(); }
    void setScheme(EntityMigrationScheme* scheme) { _scheme = scheme; }

private:
    ZFoundation::ObjPtr<EntityMigrationScheme> _scheme;
};

} // namespace ZDatabase
