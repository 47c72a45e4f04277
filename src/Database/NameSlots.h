#pragma once
// Numbers names once, in the order they are first added: the slots row
// objects keep their values in. A lookup first compares addresses (callers
// mostly pass the very String that was added), then hashes and text.

#include "Foundation/String.h"

#include <cstdint>
#include <vector>

namespace ZDatabase {

class NameSlots {
public:
    static constexpr int kNone = -1;

    // The slot of the name, numbering it when new; kNone for null.
    int add(const ZFoundation::String* name)
    {
        if (!name)
            return kNone;
        int slot = indexOf(name);
        if (slot != kNone)
            return slot;
        _names.push_back({name, name->hash()});
        return static_cast<int>(_names.size() - 1);
    }

    int indexOf(const ZFoundation::String* name) const
    {
        if (!name)
            return kNone;
        for (size_t i = 0; i < _names.size(); ++i)
            if (_names[i].name.get() == name)
                return static_cast<int>(i);
        uint64_t hash = name->hash();
        for (size_t i = 0; i < _names.size(); ++i)
            if (_names[i].hash == hash && _names[i].name->isEqual(name))
                return static_cast<int>(i);
        return kNone;
    }

    size_t count() const { return _names.size(); }
    const ZFoundation::String* name(size_t slot) const { return _names[slot].name.get(); }
    uint64_t hash(size_t slot) const { return _names[slot].hash; }

private:
    struct Name {
        ZFoundation::ObjPtr<const ZFoundation::String> name;
        uint64_t hash;
    };
    std::vector<Name> _names;
};

} // namespace ZDatabase
