#include "Graph/EdgeDBData.h"

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_ROOT_CLASS(EdgeDBData)

} // namespace ZDatabase
