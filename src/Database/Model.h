#pragma once
// The schema of one model version: its entities by name and by table,
// read from an XML model description.

#include "Database/Entity.h"
#include "Foundation/Map.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace ZFoundation {
class XMLElement;
}

namespace ZDatabase {

class MigrationScheme;

class Model : public ZFoundation::Object {
    ZF_CLASS(Model)
public:
    using EntityMap = ZFoundation::MapTObjectToTObject<const ZFoundation::String, Entity>;

    Model() = default;

    // Fills this model from the description at `path`. Returns this model, or
    // null (with the reason on standard error) when the file cannot be read
    // or describes something that cannot become a table: a missing name, a
    // name that is not a plain identifier, a reference to an entity not
    // declared before, an identity component that names no relationship, or
    // a column or relationship name used twice in an entity, an entity name
    // used twice, or a table name that is an SQL keyword, starts with
    // "sqlite_", is "_info" or is another entity's (compared without case).
    Model* loadFromFile(const ZFoundation::String* path);

    int32_t version() const { return _version; }
    void setVersion(int32_t version) { _version = version; }
    // Iterated in this map's order when tables are made.
    const EntityMap& entitiesByName() const { return _entitiesByName; }

    Entity* entityNamed(const ZFoundation::String* name) const;
    Entity* entityNamedCString(const char* name) const;
    Entity* entityForTable(const ZFoundation::String* table) const;
    Entity* entityForTableCString(const char* table) const;
    // Enters the entity under its name and its table name (replacing an equal key).
    void addEntity(Entity* entity);

    // A new Array of the MigrationActions that bring a file of the older
    // model to this one: a table for each entity only this model has, a
    // rebuild for each entity whose definition changed. With a scheme, each
    // entity's step comes between its phase actions and after the steps of
    // the entities it depends on; null (with a message) when dependencies
    // form a cycle among the entities involved.
    ZFoundation::Array* migrationActionsFrom(const Model* older, MigrationScheme* scheme) const;

    // The per-entity step of loading: a new entity (already added), or null.
    Entity* readEntity(const ZFoundation::XMLElement* element);
    // A new Column from a "column" element, or null without a usable name.
    static Column* readColumn(const ZFoundation::XMLElement* element);
    // Reads the first "uid" child into the entity; false when a component
    // names no relationship of the entity.
    static bool readExternalID(const ZFoundation::XMLElement* element, Entity* entity);

protected:
    // The objects readEntity makes, for models whose entities are subclasses:
    // a new, uninitialised entity; a new relationship read from its element
    // (null when it cannot be read).
    virtual Entity* makeEntity(const ZFoundation::XMLElement* element) const;
    virtual Relationship* makeRelationship(const ZFoundation::XMLElement* element) const;
    // Reads the root's children after the version; false when one is refused.
    virtual bool readChildren(const ZFoundation::XMLElement* root);
    void free() override;

private:
    const char* tableNameProblem(const ZFoundation::String* table) const;

    int32_t _version = -1;
    EntityMap _entitiesByName;
    EntityMap _entitiesByTable;
    // The same two maps by UTF-8 key, so that the update hook and row
    // factories find an entity by a C string without making a String.
    mutable std::mutex _utf8Mutex;
    std::unordered_map<std::string, Entity*> _entitiesByNameUTF8;
    std::unordered_map<std::string, Entity*> _entitiesByTableUTF8;
};

} // namespace ZDatabase
