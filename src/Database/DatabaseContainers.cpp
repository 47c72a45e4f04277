// The registry of containers by key on the database.

#include "Database/Database.h"
#include "Foundation/Container.h"

namespace ZDatabase {

using namespace ZFoundation;

void Database::registerContainer(String* key, Container* container)
{
    if (!key || !container)
        return;
    // A copy: a later change to the caller's String must not move the entry.
    _registeredContainers.setValueForKey(adopt(key->copy()).get(), container);
}

Container* Database::containerForKey(const String* key) const
{
    return key ? _registeredContainers.valueForKey(key) : nullptr;
}

void Database::unregisterContainer(const String* key)
{
    if (key)
        _registeredContainers.removeValueForKey(key);
}

} // namespace ZDatabase
