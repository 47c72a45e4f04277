#pragma once
// Sorts by an object's value for one key: a Dictionary's entry, or what an
// IUniversalDataStorage answers for the key; null otherwise.

#include "Foundation/SortDescriptor.h"
#include "Foundation/String.h"

namespace ZFoundation {

class KVCSortDescriptor : public SortDescriptor {
public:
    explicit KVCSortDescriptor(const char* key, bool descending = false);
    Object* valueForObject(Object* object) const override;
    bool isDescending() const override { return _descending; }
    const String* key() const { return _key.get(); }

    // Shared ascending instance for the key, made on first request and kept
    // for the life of the process. Thread-safe.
    static const KVCSortDescriptor* shared(const char* key);

private:
    ObjPtr<String> _key;
    bool _descending;
};

} // namespace ZFoundation
