/*
 * Comparison and debug text both go through the held object, so separate wrappers around equal
 * objects compare equal.
 */
#include "Model/Bridging/ObjectWrapper.h"

#include <cstdio>
#include <string>

ZF_DEFINE_ROOT_CLASS(ObjectWrapper)

bool ObjectWrapper::isEqual(const ZFoundation::Object* other) const
{
    if (other == this)
        return true;
    auto* wrapper = dynamic_cast<const ObjectWrapper*>(other);
    // Two empty wrappers are equal only when they are the same wrapper, though both hash to 0.
    if (!wrapper || !_object || !wrapper->_object)
        return false;
    return _object == wrapper->_object || _object->isEqual(wrapper->_object.get());
}

std::u16string ObjectWrapper::description() const
{
    // "<Wrapper: address> - ModelClass<address>", "NULL" without a class.
    const char* objectClass = _object && *_object->className() ? _object->className() : "NULL";
    char text[256];
    // Longer text is cut to 255 characters plus the terminator.
    std::snprintf(text, sizeof text, "<%s: %p> - %s<%p>", className(), static_cast<const void*>(this), objectClass,
                  static_cast<const void*>(_object.get()));
    std::string ascii(text);
    return std::u16string(ascii.begin(), ascii.end());
}
