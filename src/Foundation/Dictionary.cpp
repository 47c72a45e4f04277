/*
 * Works on the map storage directly: the hash folds the entries while holding the storage's lock,
 * and equality leaves the comparison to the two maps.
 */
#include "Foundation/Dictionary.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(Dictionary)

uint64_t Dictionary::hash() const
{
    std::lock_guard lock(_storage.mutex());
    uint64_t h = 0;
    uint64_t n = 0;
    for (const auto& entry : _storage.entries()) {
        Object* value = entry.value();
        // The factor 31 makes key and value count differently; a null value adds 0.
        h += mixBits(entry.key()->hash() * 31 + (value ? value->hash() : 0));
        ++n;
    }
    return h ^ mixBits(n);
}

bool Dictionary::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* d = dynamic_cast<const Dictionary*>(other);
    return d && _storage.isEqualToMap(d->_storage);
}

} // namespace ZFoundation
