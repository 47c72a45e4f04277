// The container's questions about database rows.

#include "Graph/GraphContainer.h"

namespace ZDatabase {

int GraphContainer::concernsObject(ZFoundation::Object*) { return 0; }

bool GraphContainer::isVertexDeleted(const Vertex*) const { return false; }

bool GraphContainer::isEdgeDeleted(const Edge*) const { return false; }

} // namespace ZDatabase
