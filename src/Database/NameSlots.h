#pragma once
// Numbers names once, in the order they are first added: the slots row
// objects keep their values in. Callers mostly pass the very String that was
// added, so a few names are scanned comparing addresses first, then hashes
// and text. More names get an open-addressing index by hash (strings keep
// their hash), whose entries are compared the same way. Names are added
// while the model is built, before rows read them.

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
        reindex();
        return static_cast<int>(_names.size() - 1);
    }

    int indexOf(const ZFoundation::String* name) const
    {
        if (!name)
            return kNone;
        if (_index.empty()) {
            for (size_t i = 0; i < _names.size(); ++i)
                if (_names[i].name.get() == name)
                    return static_cast<int>(i);
            uint64_t hash = name->hash();
            for (size_t i = 0; i < _names.size(); ++i)
                if (_names[i].hash == hash && _names[i].name->isEqual(name))
                    return static_cast<int>(i);
            return kNone;
        }
        return indexedSlot(name);
    }

    size_t count() const { return _names.size(); }
    const ZFoundation::String* name(size_t slot) const { return _names[slot].name.get(); }
    uint64_t hash(size_t slot) const { return _names[slot].hash; }

private:
    static constexpr size_t kScanned = 8;

    struct Name {
        ZFoundation::ObjPtr<const ZFoundation::String> name;
        uint64_t hash;
    };

    // The index is at most half full: a miss ends at the first free entry.
    int indexedSlot(const ZFoundation::String* name) const;
    void reindex();

    std::vector<Name> _names;
    std::vector<int> _index;
    uint64_t _mask = 0;
};

} // namespace ZDatabase
