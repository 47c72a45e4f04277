/*
 * Turns an XML migration description into a lookup from entity name to that entity's phase actions
 * and dependencies. Loading walks the root's entity elements, makes the phase actions by looking
 * their class names up among the registered classes, and stores one EntityMigrationScheme per
 * entity name. Model::migrationActionsFrom then asks schemeForEntity for each entity that needs a
 * step, so an entry for an entity without one has no effect there.
 */
#include "Database/MigrationScheme.h"

#include "Database/ModelKeys.h"
#include "Foundation/XMLTree.h"

#include <cstdio>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ROOT_CLASS(MigrationScheme)

namespace {
constexpr const char* kDepends = "depends";
constexpr const char* kPrephase = "prephase";
constexpr const char* kPostphase = "postphase";
constexpr const char* kFrom = "from";

template <class Read>
void forEachChild(const XMLElement* element, const char* name, Read read)
{
    auto children = adopt(element->childrenNamed(name));
    if (!children)
        return;
    for (Object* child : *children)
        if (auto* e = dynamic_cast<XMLElement*>(child))
            read(e);
}
} // namespace

MigrationScheme* MigrationScheme::loadFromFile(const String* path)
{
    auto tree = adopt(path ? loadXMLTree(path) : nullptr);
    XMLElement* root = tree ? tree->root() : nullptr;
    String* target = root ? root->attribute(Keys::kTarget) : nullptr;
    if (!target) {
        std::fprintf(stderr, "Migration description %s: %s\n", path ? path->utf8String() : "(none)",
                     root ? "no target version" : "cannot be read");
        return nullptr;
    }
    // Held by adopt until leak hands the new object to the caller, who then owns it.
    auto scheme = adopt(new MigrationScheme());
    scheme->_target = target->intValue();
    forEachChild(root, Keys::kEntity, [&](XMLElement* e) { scheme->readEntityScheme(e); });
    return scheme.leak();
}

void MigrationScheme::readEntityScheme(const XMLElement* element)
{
    String* name = element->attribute(Keys::kName);
    if (!name)
        return;
    // A missing attribute and an unusable class name both come out as null, so the entity simply
    // has no action for that phase.
    auto prephase = adopt(actionForClassName(element->attribute(kPrephase)));
    auto postphase = adopt(actionForClassName(element->attribute(kPostphase)));
    auto scheme = adopt(new EntityMigrationScheme());
    scheme->init(name, prephase.get(), postphase.get());
    forEachChild(element, kDepends, [&](XMLElement* e) { scheme->addDependency(e->attribute(kFrom)); });
    _entitySchemes.setValueForKey(name, scheme.get());
}

MigrationAction* MigrationScheme::actionForClassName(const String* className)
{
    const FoundationClass* cls = className ? classNamed(className->utf8String()) : nullptr;
    Object* instance = cls ? cls->newInstance() : nullptr;
    if (auto* action = dynamic_cast<MigrationAction*>(instance))
        return action;
    // Reached when the cast failed: the class was unknown, or it made an object of another kind
    // that nobody else holds and that has to be released here.
    releaseObject(instance);
    return nullptr;
}

EntityMigrationScheme* MigrationScheme::schemeForEntity(const String* name) const
{
    return name ? _entitySchemes.valueForKey(name) : nullptr;
}

} // namespace ZDatabase
