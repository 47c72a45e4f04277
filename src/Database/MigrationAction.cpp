/*
 * Defines the class object of the abstract upgrade step.
 */
#include "Database/MigrationAction.h"

namespace ZDatabase {

ZF_DEFINE_ABSTRACT_ROOT_CLASS(MigrationAction)

} // namespace ZDatabase
