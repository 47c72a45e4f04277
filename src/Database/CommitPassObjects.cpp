/*
 * Registers the class that keeps a commit pass's objects alive.
 */
#include "Database/CommitPassObjects.h"

namespace ZDatabase {

ZF_DEFINE_ROOT_CLASS(CommitPassObjects)

} // namespace ZDatabase
