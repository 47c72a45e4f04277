/*
 * Defines the class object for a Vertex subclass with inline members.
 */
#include "Graph/EntityMigrationSchemeVertex.h"

namespace ZDatabase {

ZF_DEFINE_CLASS(EntityMigrationSchemeVertex, Vertex)

} // namespace ZDatabase
