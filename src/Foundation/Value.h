#pragma once
// A number that keeps its kind (32-bit integer, bool, 64-bit integer,
// float, double); equality, hash and order are numeric across kinds.

#include "Foundation/FoundationClass.h"

#include <utility>

namespace ZFoundation {

class Value : public Object, public IComparable {
    ZF_CLASS(Value)
public:
    enum class Storage : uint8_t { Int32, Bool, Int64, Float, Double };

    Value() = default;
    explicit Value(int32_t v) : _storage(Storage::Int32), _int(v) {}
    explicit Value(bool v) : _storage(Storage::Bool), _int(v ? 1 : 0) {}
    explicit Value(int64_t v) : _storage(Storage::Int64), _int(v) {}
    explicit Value(float v) : _storage(Storage::Float), _double(v) {}
    explicit Value(double v) : _storage(Storage::Double), _double(v) {}

    // Shared values: 0, true and false.
    static Value* zero();
    static Value* yes();
    static Value* no();

    uint64_t hash() const override;
    bool isEqual(const Object* other) const override;
    std::u16string description() const override;
    int compare(const Object* other) const override;

    // 0 for 32-bit integers and bools, 1 for 64-bit integers, 2 float, 3 double.
    int numberKind() const;
    Storage storage() const { return _storage; }
    bool isInteger() const { return _storage != Storage::Float && _storage != Storage::Double; }
    int32_t intValue() const;
    int64_t longLongValue() const;
    bool boolValue() const { return intValue() != 0; }
    // (no precision lost, value)
    std::pair<bool, float> floatValue() const;
    std::pair<bool, double> doubleValue() const;

private:
    Storage _storage = Storage::Int32;
    int64_t _int = 0;
    double _double = 0;
};

// The value an object is, or null: the general cast, with a shortcut for
// plain values and the shared 0, true and false.
const Value* asValue(const Object* object);

class Data : public Object {
    ZF_CLASS(Data)
public:
    Data() = default;
    // With `copy`, the bytes are copied and owned; otherwise the pointer is kept as is.
    Data(const void* bytes, size_t length, bool copy);

    const void* bytes() const { return _bytes; }
    size_t length() const { return _length; }

protected:
    ~Data() override;

private:
    const void* _bytes = nullptr;
    size_t _length = 0;
    bool _owns = false;
};

// The one object that stands for a null value.
class Null : public Object {
    ZF_CLASS(Null)
public:
    static Null* null();
    std::u16string description() const override { return u"<null>"; }

protected:
    void free() override {}
};

} // namespace ZFoundation
