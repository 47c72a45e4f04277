#pragma once
// A migration description: the way into one model version, read from XML.
//
//   <migration target="4">
//     <entity name="task" prephase="ClassName" postphase="ClassName">
//       <depends from="list"/>
//     </entity>
//   </migration>
//
// The root's name is free; unknown elements and attributes are ignored.
// Phase class names that name no registered MigrationAction give no action.

#include "Database/EntityMigrationScheme.h"
#include "Foundation/Map.h"

#include <cstdint>

namespace ZFoundation {
class XMLElement;
}

namespace ZDatabase {

// The resource type of migration descriptions.
inline constexpr const char* kMigrationResourceType = "migration";

class MigrationScheme : public ZFoundation::Object {
    ZF_CLASS(MigrationScheme)
public:
    using EntitySchemes = ZFoundation::MapTObjectToTObject<const ZFoundation::String, EntityMigrationScheme>;

    MigrationScheme() = default;
    // A new scheme read from the file, or null when the file cannot be read
    // or its root has no "target".
    static MigrationScheme* loadFromFile(const ZFoundation::String* path);

    // The model version the description leads to; -1 until loaded.
    int32_t target() const { return _target; }
    const EntitySchemes& entitySchemes() const { return _entitySchemes; }
    // Borrowed, or null.
    EntityMigrationScheme* schemeForEntity(const ZFoundation::String* name) const;

    // The per-entity step of loading; an element without a name is skipped.
    // A name read before is replaced.
    void readEntityScheme(const ZFoundation::XMLElement* element);
    // A new action of the registered class of that name, or null when there
    // is no such class or it is not a concrete MigrationAction.
    static MigrationAction* actionForClassName(const ZFoundation::String* className);

private:
    int32_t _target = -1;
    EntitySchemes _entitySchemes;
};

} // namespace ZDatabase
