/*
 * Reads a row's sort value from it by a stored key and reports the sort direction; no comparing is
 * done here.
 */
#pragma once
// Sorts Dictionary rows by the value under one key.

#include "Foundation/Dictionary.h"
#include "Foundation/SortDescriptor.h"

#include "support/TestObjects.h"

namespace QuilloryTest {

class KeySortDescriptor : public ZFoundation::SortDescriptor {
public:
    KeySortDescriptor(const char* key, bool descending) : _key(str(key)), _descending(descending) {}
    ZFoundation::Object* valueForObject(ZFoundation::Object* object) const override
    {
        // An object that is not a Dictionary gives null here instead of failing the cast.
        auto* d = dynamic_cast<ZFoundation::Dictionary*>(object);
        return d ? d->objectForKey(_key.get()) : nullptr;
    }
    bool isDescending() const override { return _descending; }

private:
    ZFoundation::ObjPtr<ZFoundation::String> _key;
    bool _descending;
};

} // namespace QuilloryTest
