#include "Graph/VertexDBData.h"

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_ROOT_CLASS(VertexDBData)

} // namespace ZDatabase
