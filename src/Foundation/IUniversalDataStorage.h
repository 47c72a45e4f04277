#pragma once
// Typed values by key, implemented alike by dictionaries (through
// DictionaryUniversalStorageAdapter), row objects and vertices.

#include "Foundation/Object.h"

#include <cstdint>
#include <utility>

namespace ZFoundation {

class String;

class IUniversalDataStorage {
public:
    virtual ~IUniversalDataStorage() = default;

    virtual bool hasValue(Object* key) const = 0;
    // Borrowed, or null: valid while the storage keeps the value, so only
    // for the thread that changes the storage.
    virtual Object* objectForKey(Object* key) const = 0;
    // The value retained, or null: stays valid however the storage changes
    // meanwhile, for readers on other threads.
    virtual ObjPtr<Object> retainedObjectForKey(Object* key) const { return objectForKey(key); }
    // retainedObjectForKey when it is a String, else null.
    ObjPtr<String> retainedStringForKey(Object* key) const;
    // Retains the value; a null value removes the key.
    virtual void setObject(Object* key, Object* value) = 0;
    // The stored object when it is a String, else null.
    virtual String* stringForKey(Object* key) const = 0;
    // The typed getters answer false / 0 when the key is absent or holds no
    // Value; they return copies, safe on any thread the storage guards.
    virtual bool boolForKey(Object* key) const = 0;
    virtual void setBool(Object* key, bool value) = 0;
    virtual int32_t intForKey(Object* key) const = 0;
    virtual void setInt(Object* key, int32_t value) = 0;
    virtual int64_t longLongForKey(Object* key) const = 0;
    virtual void setLongLong(Object* key, int64_t value) = 0;
    // (found, value); (false, 0.0) when absent or not a Value.
    virtual std::pair<bool, double> doubleForKey(Object* key) const = 0;
    virtual void setDouble(Object* key, double value) = 0;
};

} // namespace ZFoundation
