/*
 * Boxes numbers and byte buffers as objects and supplies the shared null object. A number lives in
 * one of two fields: integers and bools in a 64-bit integer, floats and doubles in a double, and
 * isInteger() decides which one a method reads. Equality is compare() returning 0, so it works
 * across kinds, and hash() maps an integral double to the hash of the equal integer.
 */
#include "Foundation/Value.h"

#include "Foundation/ExactTypeCast.h"
#include "Platform/Core/Format.h"
#include "Platform/Core/UnicodeText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(Value)
ZF_DEFINE_ROOT_CLASS(Data)
ZF_DEFINE_ROOT_CLASS(Null)

namespace {
// The shared numbers have static storage, so free() must do nothing. Their exact type differs from
// Value, which is why asValue() lists both.
class SharedValue : public Value {
public:
    using Value::Value;

protected:
    void free() override {}
};
} // namespace

const Value* asValue(const Object* object) { return castByExactType<Value, Value, SharedValue>(object); }

Value* Value::zero()
{
    static SharedValue v(int32_t(0));
    return &v;
}
Value* Value::yes()
{
    static SharedValue v(true);
    return &v;
}
Value* Value::no()
{
    static SharedValue v(false);
    return &v;
}

int Value::numberKind() const
{
    switch (_storage) {
    case Storage::Int64:
        return 1;
    case Storage::Float:
        return 2;
    case Storage::Double:
        return 3;
    default:
        return 0;
    }
}

uint64_t Value::hash() const
{
    // Equal numbers of different kinds hash alike: integral doubles hash as integers.
    if (isInteger())
        return static_cast<uint64_t>(_int);
    double d = _double;
    // Converting an out-of-range double to int64_t is undefined, so the range is tested before the
    // cast; 2^63 itself is excluded because it does not fit. A double 3.0 hashes to 3 like the
    // integer, while 2.5, NaN and the infinities go on to their bit pattern.
    if (d == std::trunc(d) && d >= -9.2233720368547758e18 && d < 9.2233720368547758e18)
        return static_cast<uint64_t>(static_cast<int64_t>(d));
    if (d == 0)
        return 0;
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

int Value::compare(const Object* other) const
{
    auto* v = dynamic_cast<const Value*>(other);
    // An object that is no Value also gives 0, so 0 alone does not prove equality; isEqual() does
    // its own cast first.
    if (!v)
        return 0;
    if (isInteger() && v->isInteger())
        return _int < v->_int ? -1 : (_int > v->_int ? 1 : 0);
    // long double holds every 64-bit integer exactly.
    long double a = isInteger() ? static_cast<long double>(_int) : static_cast<long double>(_double);
    long double b = v->isInteger() ? static_cast<long double>(v->_int) : static_cast<long double>(v->_double);
    // NaN sorts below every number and equals another NaN, which keeps the order usable for
    // sorting.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) ? (std::isnan(b) ? 0 : -1) : 1;
    return a < b ? -1 : (a > b ? 1 : 0);
}

bool Value::isEqual(const Object* other) const
{
    auto* v = dynamic_cast<const Value*>(other);
    return v && compare(v) == 0;
}

std::u16string Value::description() const
{
    if (isInteger())
        return Platform::utf8ToUTF16(std::to_string(_int));
    return Platform::utf8ToUTF16(Platform::formatDouble(_storage == Storage::Float ? static_cast<double>(static_cast<float>(_double)) : _double));
}

// Drops the fraction and clamps to the 64-bit range: -2.7 gives -2, 1e300 the largest int64_t, and
// NaN gives 0.
static int64_t truncateToInt64(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

int32_t Value::intValue() const
{
    int64_t v = isInteger() ? _int : truncateToInt64(_double);
    // Keeps the low 32 bits instead of clamping: 4294967297 gives 1.
    return static_cast<int32_t>(v);
}

int64_t Value::longLongValue() const { return isInteger() ? _int : truncateToInt64(_double); }

std::pair<bool, float> Value::floatValue() const
{
    if (isInteger()) {
        float f = static_cast<float>(_int);
        // The flag tells whether the integer survives the round trip: 16777217 becomes 16777216 as
        // a float, so it is false.
        return {static_cast<int64_t>(f) == _int, f};
    }
    float f = static_cast<float>(_double);
    // NaN never equals itself, so it is accepted explicitly. 0.5 is exact as a float, 0.1 is not.
    return {static_cast<double>(f) == _double || std::isnan(_double), f};
}

std::pair<bool, double> Value::doubleValue() const
{
    if (isInteger()) {
        double d = static_cast<double>(_int);
        return {static_cast<long double>(d) == static_cast<long double>(_int), d};
    }
    return {true, _double};
}

Data::Data(const void* bytes, size_t length, bool copy) : _length(length), _owns(copy)
{
    if (copy) {
        // At least one byte is requested, so an empty copy does not depend on what malloc(0)
        // returns.
        void* p = std::malloc(length ? length : 1);
        if (p && length)
            std::memcpy(p, bytes, length);
        _bytes = p;
    } else {
        _bytes = bytes;
    }
}

Data::~Data()
{
    // A pointer kept without copying stays the caller's and must outlive this object.
    if (_owns)
        std::free(const_cast<void*>(_bytes));
}

Null* Null::null()
{
    static Null instance;
    return &instance;
}

} // namespace ZFoundation
