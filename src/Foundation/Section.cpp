/*
 * Decides whether two sections are equal from their keys alone.
 */
#include "Foundation/Section.h"

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(Section)

bool Section::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* s = dynamic_cast<const Section*>(other);
    if (!s)
        return false;
    // Settles null keys here, so the isEqual call below has a key on both sides.
    if (!_key || !s->_key)
        return !_key && !s->_key;
    return _key == s->_key || _key->isEqual(s->_key.get());
}

} // namespace ZFoundation
