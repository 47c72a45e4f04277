/*
 * Lets code written against the storage interface read and write a dictionary in place: nothing is
 * copied, so a change made through the adapter shows to everyone else who holds that dictionary.
 */
#pragma once
// IUniversalDataStorage over a Dictionary. A plain object; keeps the
// dictionary retained while it exists.

#include "Foundation/Dictionary.h"
#include "Foundation/IUniversalDataStorage.h"

namespace ZFoundation {

class DictionaryUniversalStorageAdapter : public IUniversalDataStorage {
public:
    // Null is accepted: lookups then find nothing and the setters have no effect.
    explicit DictionaryUniversalStorageAdapter(Dictionary* dictionary) : _dictionary(dictionary) {}
    DictionaryUniversalStorageAdapter(const DictionaryUniversalStorageAdapter&) = delete;
    DictionaryUniversalStorageAdapter& operator=(const DictionaryUniversalStorageAdapter&) = delete;

    // Borrowed: a caller that needs the dictionary after the adapter is gone must retain it.
    Dictionary* dictionary() const { return _dictionary.get(); }

    bool hasValue(Object* key) const override;
    // Borrowed from the dictionary, so replacing or removing the key may end the object's life.
    Object* objectForKey(Object* key) const override;
    void setObject(Object* key, Object* value) override;
    String* stringForKey(Object* key) const override;
    bool boolForKey(Object* key) const override;
    void setBool(Object* key, bool value) override;
    int32_t intForKey(Object* key) const override;
    void setInt(Object* key, int32_t value) override;
    int64_t longLongForKey(Object* key) const override;
    void setLongLong(Object* key, int64_t value) override;
    std::pair<bool, double> doubleForKey(Object* key) const override;
    void setDouble(Object* key, double value) override;

private:
    ObjPtr<Dictionary> _dictionary;
};

} // namespace ZFoundation
