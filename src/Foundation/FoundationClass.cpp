/*
 * Makes class objects findable by name: constructing one enters it in a shared map, which
 * classNamed and the dump read. Superclass pointers form chains that end in null at a root class.
 */
#include "Foundation/FoundationClass.h"

#include "Foundation/Map.h"

#include <cstdio>
#include <cstring>

namespace ZFoundation {

namespace {
using Registry = Map<CStringCallbacks, PointerCallbacks<const FoundationClass>>;

// Made by the first registration and never destroyed, so lookups stay valid
// during static destruction too.
Registry& registry()
{
    // Built on first use, so class objects in different source files can register in any order
    // during static initialisation.
    static Registry* instance = new Registry(10240);
    return *instance;
}
} // namespace

FoundationClass::FoundationClass(const char* name, const FoundationClass* superclass) : _superclass(superclass)
{
    std::memset(_name, 0, sizeof _name);
    if (name) {
        std::strncpy(_name, name, kNameCapacity - 1);
        _name[kNameCapacity - 1] = '\0';
    }
    // The key is the full name, not the cut copy: a class with a 300-character name is found by
    // all 300, while name() gives 254.
    registry().setValueForKey(name ? name : "", this);
}

bool FoundationClass::isSubclassOf(const FoundationClass* other) const
{
    // Starts at the class itself, so a class counts as its own subclass; a null `other` gives
    // false.
    for (const FoundationClass* c = this; c; c = c->superclass())
        if (c == other)
            return true;
    return false;
}

const FoundationClass* classNamed(const char* name)
{
    if (!name)
        return nullptr;
    return registry().valueForKey(name);
}

void dumpRegisteredClasses()
{
    std::puts("Registered classes:");
    for (auto& entry : registry().entries()) {
        const FoundationClass* c = entry.value();
        std::printf("- [%s]", c->name());
        for (const FoundationClass* s = c->superclass(); s; s = s->superclass())
            std::printf(" -> [%s]", s->name());
        std::printf("\n");
    }
}

const char* Object::className() const
{
    const FoundationClass* c = getClass();
    return c ? c->name() : "";
}

} // namespace ZFoundation
