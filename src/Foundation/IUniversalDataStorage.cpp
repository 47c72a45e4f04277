/*
 * Gets strings through the retaining getter, so a result stays valid when the storage changes.
 */
#include "Foundation/IUniversalDataStorage.h"

#include "Foundation/String.h"

namespace ZFoundation {

ObjPtr<String> IUniversalDataStorage::retainedStringForKey(Object* key) const
{
    ObjPtr<Object> value = retainedObjectForKey(key);
    return asString(value.get());
}

} // namespace ZFoundation
