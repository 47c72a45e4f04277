#pragma once
// A run of consecutive rows of a container that share a key. Sections are
// equal when their keys are (location, length and title do not count).

#include "Foundation/FoundationClass.h"
#include "Foundation/String.h"

namespace ZFoundation {

class Section : public Object {
    ZF_CLASS(Section)
public:
    Section() = default;
    Section(uint64_t location, uint64_t length, Object* key, String* title)
        : _location(location), _length(length), _key(key), _title(title)
    {
    }

    // A null key hashes to 0 and equals only another null key.
    uint64_t hash() const override { return _key ? _key->hash() : 0; }
    bool isEqual(const Object* other) const override;
    std::u16string description() const override { return _title ? _title->description() : std::u16string(); }

    uint64_t location() const { return _location; }
    uint64_t length() const { return _length; }
    Object* key() const { return _key.get(); }
    String* title() const { return _title.get(); }

private:
    uint64_t _location = 0;
    uint64_t _length = 0;
    ObjPtr<Object> _key;
    ObjPtr<String> _title;
};

} // namespace ZFoundation
