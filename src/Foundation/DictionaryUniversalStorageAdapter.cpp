/*
 * Gives typed access to a dictionary's entries. The typed getters fetch through objectForKey and
 * convert what they find; the typed setters box their argument in a Value and pass it to
 * setObject. Without a dictionary, reads find nothing and writes are dropped.
 */
#include "Foundation/DictionaryUniversalStorageAdapter.h"

#include "Foundation/String.h"
#include "Foundation/Value.h"

namespace ZFoundation {

bool DictionaryUniversalStorageAdapter::hasValue(Object* key) const { return objectForKey(key) != nullptr; }

Object* DictionaryUniversalStorageAdapter::objectForKey(Object* key) const
{
    return _dictionary ? _dictionary->objectForKey(key) : nullptr;
}

void DictionaryUniversalStorageAdapter::setObject(Object* key, Object* value)
{
    if (!_dictionary)
        return;
    // A null value removes the key instead of storing a null.
    if (value)
        _dictionary->setObjectForKey(key, value);
    else
        _dictionary->removeObjectForKey(key);
}

String* DictionaryUniversalStorageAdapter::stringForKey(Object* key) const
{
    return asString(objectForKey(key));
}

bool DictionaryUniversalStorageAdapter::boolForKey(Object* key) const
{
    const Value* v = asValue(objectForKey(key));
    // Without a Value the answer is false, the same as for a stored false; hasValue tells a
    // missing key apart.
    return v && v->boolValue();
}

void DictionaryUniversalStorageAdapter::setBool(Object* key, bool value)
{
    // The adopted temporary lives until setObject returns; after that the dictionary's own retain
    // keeps the Value.
    setObject(key, adopt(new Value(value)).get());
}

int32_t DictionaryUniversalStorageAdapter::intForKey(Object* key) const
{
    const Value* v = asValue(objectForKey(key));
    return v ? v->intValue() : 0;
}

void DictionaryUniversalStorageAdapter::setInt(Object* key, int32_t value)
{
    setObject(key, adopt(new Value(value)).get());
}

int64_t DictionaryUniversalStorageAdapter::longLongForKey(Object* key) const
{
    const Value* v = asValue(objectForKey(key));
    return v ? v->longLongValue() : 0;
}

void DictionaryUniversalStorageAdapter::setLongLong(Object* key, int64_t value)
{
    setObject(key, adopt(new Value(value)).get());
}

std::pair<bool, double> DictionaryUniversalStorageAdapter::doubleForKey(Object* key) const
{
    const Value* v = asValue(objectForKey(key));
    // The first member tells a missing number from a stored 0.0, which the integer getters cannot
    // do.
    return v ? v->doubleValue() : std::pair<bool, double>{false, 0.0};
}

void DictionaryUniversalStorageAdapter::setDouble(Object* key, double value)
{
    setObject(key, adopt(new Value(value)).get());
}

} // namespace ZFoundation
