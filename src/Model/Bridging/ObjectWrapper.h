#pragma once
// The user interface's handle on one model object: one counted reference to
// it, equal to and hashed like the object itself, so a wrapper also keys
// tables by model object. Copying a wrapper means taking another reference.

#include "Foundation/FoundationClass.h"

class ObjectWrapper : public ZFoundation::Object {
    ZF_CLASS(ObjectWrapper)
public:
    explicit ObjectWrapper(ZFoundation::Object* object = nullptr) : _object(object) {}

    // Borrowed.
    ZFoundation::Object* object() const { return _object.get(); }

    uint64_t hash() const override { return _object ? _object->hash() : 0; }
    // Another wrapper whose object is equal to this one's.
    bool isEqual(const ZFoundation::Object* other) const override;
    std::u16string description() const override;

protected:
    // For the default-list stub, which comes to stand for a stored list.
    void replaceObject(ZFoundation::Object* object) { _object = object; }

private:
    ZFoundation::ObjPtr<ZFoundation::Object> _object;
};
