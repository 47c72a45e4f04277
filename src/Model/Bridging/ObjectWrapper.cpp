#include "Model/Bridging/ObjectWrapper.h"

ZF_DEFINE_ROOT_CLASS(ObjectWrapper)

bool ObjectWrapper::isEqual(const ZFoundation::Object* other) const
{
    if (other == this)
        return true;
    auto* wrapper = dynamic_cast<const ObjectWrapper*>(other);
    if (!wrapper || !_object || !wrapper->_object)
        return false;
    return _object == wrapper->_object || _object->isEqual(wrapper->_object.get());
}

std::u16string ObjectWrapper::description() const
{
    std::string name = std::string("<") + className() + " of " + (_object ? _object->className() : "nothing") + ">";
    return std::u16string(name.begin(), name.end());
}
