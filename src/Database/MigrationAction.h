#pragma once
// One step of a model upgrade. Steps run in order inside the upgrade's
// transaction; the first that fails stops the upgrade and rolls it back.
// Phase actions of migration descriptions are subclasses registered by name
// (ZF_DEFINE_CLASS(X, MigrationAction)) and made with no arguments.

#include "Foundation/FoundationClass.h"

namespace ZDatabase {

class Database;

class MigrationAction : public ZFoundation::Object {
    ZF_CLASS(MigrationAction)
public:
    // False when the step failed.
    virtual bool perform(Database* database) = 0;
};

} // namespace ZDatabase
