/*
 * Builds a model's entities from XML and keeps them findable by name and by table, both as String
 * objects and as C strings. loadFromFile sets the version and lets readChildren pass each entity
 * element, in document order, to readEntity, which enters the entity first and then reads its
 * columns, relationships, indexes and identity. That order matters, because later parts are
 * resolved against what was read before. The first refusal ends the load with a message and leaves
 * the model partly filled. The UTF-8 maps hold bare pointers and are filled by addEntity together
 * with the object maps.
 */
#include "Database/Model.h"

#include "Database/ModelKeys.h"
#include "Database/SQLIdentifier.h"
#include "Foundation/SharedNames.h"
#include "Foundation/XMLTree.h"

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(Model)

namespace {
void reportDescriptionError(const char* what, const String* entity, const String* name)
{
    std::fprintf(stderr, "Model description: %s", what);
    if (entity)
        std::fprintf(stderr, " in entity \"%s\"", entity->utf8String());
    if (name)
        std::fprintf(stderr, ": \"%s\"", name->utf8String());
    std::fputc('\n', stderr);
}

// `read` returns false to end the walk at once, so the elements after a refused one are not looked
// at.
template <class Read>
void forEachChild(const XMLElement* element, const char* name, Read read)
{
    auto children = adopt(element->childrenNamed(name));
    if (!children)
        return;
    for (Object* child : *children)
        if (auto* e = dynamic_cast<XMLElement*>(child); e && !read(e))
            return;
}
} // namespace

Model* Model::loadFromFile(const String* path)
{
    auto tree = adopt(path ? loadXMLTree(path) : nullptr);
    XMLElement* root = tree ? tree->root() : nullptr;
    if (!root) {
        reportDescriptionError("cannot be read", nullptr, path);
        return nullptr;
    }
    String* version = root->attribute(Keys::kVersion);
    // A description without a version counts as version 0, which differs from the -1 of a model
    // never loaded.
    _version = version ? version->intValue() : 0;
    return readChildren(root) ? this : nullptr;
}

bool Model::readChildren(const XMLElement* root)
{
    bool ok = true;
    // The assignment inside the return both records the result and stops the walk on failure. With
    // no entity elements `ok` stays true, so an empty model loads.
    forEachChild(root, Keys::kEntity, [&](XMLElement* e) { return ok = readEntity(e) != nullptr; });
    return ok;
}

// Why `table` cannot name an entity's table in this model, or null.
const char* Model::tableNameProblem(const String* table) const
{
    if (!isSQLIdentifier(table))
        return "table name is not a plain identifier";
    std::string utf8 = table->utf8();
    if (sqlite3_keyword_check(utf8.c_str(), static_cast<int>(utf8.size())))
        return "table name is an SQL keyword";
    // Lowered by hand for ASCII only, whatever the locale. The byte count does not change, so
    // lower.size() can serve below as a quick length test before the full comparison.
    std::string lower;
    for (char c : utf8)
        lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    // rfind from position 0 matches at the start only: "SQLite_x" becomes "sqlite_x" and is
    // refused, while "my_sqlite_x" passes.
    if (lower.rfind("sqlite_", 0) == 0)
        return "table name is reserved by SQLite";
    if (lower == Keys::infoTable()->utf8())
        return "table name is the database's own";
    // SQLite compares table names without case.
    for (auto& entry : _entitiesByTable.entries())
        if (entry.key()->utf8().size() == lower.size() &&
            sqlite3_stricmp(entry.key()->utf8String(), utf8.c_str()) == 0)
            return "table name is used by another entity";
    return nullptr;
}

// The result is borrowed: the local reference ends with this function, and the model's maps keep
// the entity. Once addEntity has run, a refusal returns null but does not take the entity out
// again.
Entity* Model::readEntity(const XMLElement* element)
{
    String* name = element->attribute(Keys::kName);
    String* table = element->attribute(Keys::kTable);
    if (!name || entityNamed(name)) {
        reportDescriptionError(name ? "repeated entity" : "entity without a name", name, table);
        return nullptr;
    }
    if (const char* problem = tableNameProblem(table)) {
        reportDescriptionError(problem, name, table);
        return nullptr;
    }
    auto entity = adopt(makeEntity(element));
    entity->init(name, table, element->attribute(Keys::kClass));
    // Entered before its relationships are read, so that one of them can refer to this same
    // entity.
    addEntity(entity.get());

    // Shared by all the walks below. Once it is false, the later walks stop at their first child
    // and the identity is not read, so a bad entity gives one message and not several.
    bool ok = true;
    forEachChild(element, Keys::kColumn, [&](XMLElement* e) {
        auto column = adopt(readColumn(e));
        if (!column || entity->columnNamed(column->name())) {
            reportDescriptionError("bad or repeated column", name, e->attribute(Keys::kName));
            return ok = false;
        }
        entity->addColumn(column.get());
        return true;
    });
    forEachChild(element, Keys::kRelationship, [&](XMLElement* e) {
        if (!ok)
            return false;
        auto relationship = adopt(makeRelationship(e));
        if (!relationship || entity->relationshipNamed(relationship->name())) {
            reportDescriptionError("bad or repeated relationship", name, e->attribute(Keys::kName));
            return ok = false;
        }
        entity->addRelationship(relationship.get());
        return true;
    });
    forEachChild(element, Keys::kIndex, [&](XMLElement* e) {
        if (!ok)
            return false;
        String* indexName = e->attribute(Keys::kName);
        String* column = e->attribute(Keys::kColumn);
        // The column attribute may list several columns, so it is checked as a list, while the
        // index name must be a single identifier.
        if (!isSQLIdentifier(indexName) || !column || !isSQLIdentifierList(column->text())) {
            reportDescriptionError("bad index", name, indexName);
            return ok = false;
        }
        entity->addIndex(indexName, column);
        return true;
    });
    // Comes last because identity components are looked up among the relationships entered above.
    if (ok && !readExternalID(element, entity.get())) {
        reportDescriptionError("identity component names no relationship", name, nullptr);
        ok = false;
    }
    return ok ? entity.get() : nullptr;
}

Entity* Model::makeEntity(const XMLElement*) const { return new Entity(); }

Relationship* Model::makeRelationship(const XMLElement* element) const
{
    auto relationship = adopt(new Relationship());
    return relationship->initFromElement(element, this) ? relationship.leak() : nullptr;
}

Column* Model::readColumn(const XMLElement* element)
{
    String* name = element->attribute(Keys::kName);
    if (!isSQLIdentifier(name))
        return nullptr;
    // The String the code's keys for this column are.
    name = ZFoundation::sharedName(name->text());
    // Absent attributes have defaults: a column with only a name and a type is NOT NULL, not
    // unique and of length 0. A nullable column has to say so with "notnull".
    String* notNull = element->attribute(Keys::kNotNull);
    String* unique = element->attribute(Keys::kUnique);
    String* length = element->attribute(Keys::kLength);
    return (new Column())->init(name, element->attribute(Keys::kType), element->attribute(Keys::kDefault),
                                notNull ? notNull->isTrue() : true, unique ? unique->isTrue() : false,
                                length ? length->intValue() : 0);
}

// Having no identity is not an error: without a "uid" child, or with one that has no components,
// this returns true and leaves the entity's external ID unset. Components are appended in document
// order. If one cannot be resolved, nothing is set on the entity, not even the components found
// before it.
bool Model::readExternalID(const XMLElement* element, Entity* entity)
{
    auto uids = adopt(element->childrenNamed(Keys::kUID));
    XMLElement* uid = nullptr;
    if (uids)
        for (Object* child : *uids)
            if ((uid = dynamic_cast<XMLElement*>(child)))
                break;
    if (!uid)
        return true;
    auto identity = adopt(new ExternalID());
    bool ok = true;
    forEachChild(uid, Keys::kComponent, [&](XMLElement* component) {
        Relationship* relationship = entity->relationshipNamed(component->attribute(Keys::kName));
        if (!relationship)
            return ok = false;
        identity->appendComponent(relationship);
        return true;
    });
    if (ok && identity->count() > 0)
        entity->setExternalID(identity.get());
    return ok;
}

Entity* Model::entityNamed(const String* name) const { return name ? _entitiesByName.valueForKey(name) : nullptr; }

// Null is turned away first because find() makes a std::string from the argument, which must not
// be null. The lock covers the lookup only; the pointer returned is borrowed from the model.
Entity* Model::entityNamedCString(const char* name) const
{
    if (!name)
        return nullptr;
    std::lock_guard lock(_utf8Mutex);
    auto it = _entitiesByNameUTF8.find(name);
    return it == _entitiesByNameUTF8.end() ? nullptr : it->second;
}

Entity* Model::entityForTable(const String* table) const
{
    return table ? _entitiesByTable.valueForKey(table) : nullptr;
}

Entity* Model::entityForTableCString(const char* table) const
{
    if (!table)
        return nullptr;
    std::lock_guard lock(_utf8Mutex);
    auto it = _entitiesByTableUTF8.find(table);
    return it == _entitiesByTableUTF8.end() ? nullptr : it->second;
}

// Name and table are replaced independently. If "task" with table "t1" is followed by another
// "task" with table "t2", the second takes over the name, but the first can still be found under
// "t1". The mutex guards the two UTF-8 maps only.
void Model::addEntity(Entity* entity)
{
    if (!entity)
        return;
    _entitiesByName.setValueForKey(entity->name(), entity);
    _entitiesByTable.setValueForKey(entity->tableName(), entity);
    std::lock_guard lock(_utf8Mutex);
    if (entity->name())
        _entitiesByNameUTF8[entity->name()->utf8()] = entity;
    if (entity->tableName())
        _entitiesByTableUTF8[entity->tableName()->utf8()] = entity;
}

void Model::free()
{
    // Relationships retain their targets; entities that refer to each other
    // (or to themselves) are let go here.
    for (auto& entry : _entitiesByName.entries())
        entry.value()->dropRelationshipTargets();
    // An entity whose name entry was replaced may remain in this map alone, so both maps are
    // walked. One that stands in both has its targets dropped twice.
    for (auto& entry : _entitiesByTable.entries())
        entry.value()->dropRelationshipTargets();
    {
        std::lock_guard lock(_utf8Mutex);
        _entitiesByNameUTF8.clear();
        _entitiesByTableUTF8.clear();
    }
    Object::free();
}

} // namespace ZDatabase
