#pragma once
// What a migration description says about one entity: actions to run just
// before and just after the entity's own upgrade step, and the entities
// whose steps must come first. The step itself is set by each upgrade.

#include "Database/MigrationAction.h"
#include "Foundation/Set.h"
#include "Foundation/String.h"

namespace ZDatabase {

class EntityMigrationScheme : public ZFoundation::Object {
    ZF_CLASS(EntityMigrationScheme)
public:
    EntityMigrationScheme();
    // Either phase may be null.
    EntityMigrationScheme* init(ZFoundation::String* entityName, MigrationAction* prephase,
                                MigrationAction* postphase);
    void addDependency(ZFoundation::String* entityName);
    // Replaces the step of an earlier upgrade.
    void setAction(MigrationAction* action) { _action = action; }

    ZFoundation::String* entityName() const { return _entityName.get(); }
    MigrationAction* action() const { return _action.get(); }
    MigrationAction* prephase() const { return _prephase.get(); }
    MigrationAction* postphase() const { return _postphase.get(); }
    // Entity-name Strings.
    const ZFoundation::Set& dependencies() const { return *_dependencies; }

private:
    ZFoundation::ObjPtr<ZFoundation::String> _entityName;
    ZFoundation::ObjPtr<MigrationAction> _action;
    ZFoundation::ObjPtr<MigrationAction> _prephase;
    ZFoundation::ObjPtr<MigrationAction> _postphase;
    ZFoundation::ObjPtr<ZFoundation::Set> _dependencies;
};

} // namespace ZDatabase
