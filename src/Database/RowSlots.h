#pragma once
// The storage of one row object: its column values, then its foreign keys,
// in one block numbered by the entity's slots. The block is made on first
// write and grows when the entity has gained columns since; elements keep
// their index, not their address, across growth.

#include "Foundation/Object.h"

#include <cstdint>
#include <new>
#include <span>

namespace ZDatabase {

class DBObject;

class RowSlots {
public:
    // A foreign key: the id, and the object once held.
    struct Reference {
        ZFoundation::ObjPtr<DBObject> object;
        int64_t id = 0;
        // When the object was taken: held objects iterate by it.
        uint32_t age = 0;
    };
    using Value = ZFoundation::ObjPtr<ZFoundation::Object>;

    RowSlots() = default;
    RowSlots(const RowSlots&) = delete;
    RowSlots& operator=(const RowSlots&) = delete;
    ~RowSlots() { release(); }

    std::span<Value> values() const { return {valueArray(), _valueCount}; }
    std::span<Reference> references() const { return {referenceArray(), _referenceCount}; }

    // Grows the block to hold at least that many of each (the counts fit 16 bits).
    void reserve(size_t values, size_t references)
    {
        if (values <= _valueCount && references <= _referenceCount)
            return;
        values = values > _valueCount ? values : _valueCount;
        references = references > _referenceCount ? references : _referenceCount;
        void* block = ::operator new(values * sizeof(Value) + references * sizeof(Reference));
        auto* newValues = static_cast<Value*>(block);
        auto* newReferences = reinterpret_cast<Reference*>(newValues + values);
        for (size_t i = 0; i < values; ++i)
            new (newValues + i) Value(i < _valueCount ? std::move(valueArray()[i]) : Value());
        for (size_t i = 0; i < references; ++i)
            new (newReferences + i) Reference(i < _referenceCount ? std::move(referenceArray()[i]) : Reference());
        release();
        _block = block;
        _valueCount = static_cast<uint16_t>(values);
        _referenceCount = static_cast<uint16_t>(references);
    }

private:
    static_assert(alignof(Reference) <= alignof(Value) || sizeof(Value) % alignof(Reference) == 0);

    Value* valueArray() const { return static_cast<Value*>(_block); }
    Reference* referenceArray() const { return reinterpret_cast<Reference*>(valueArray() + _valueCount); }

    void release()
    {
        if (!_block)
            return;
        for (Value& value : values())
            value.~Value();
        for (Reference& reference : references())
            reference.~Reference();
        ::operator delete(_block);
        _block = nullptr;
        _valueCount = _referenceCount = 0;
    }

    void* _block = nullptr;
    uint16_t _valueCount = 0;
    uint16_t _referenceCount = 0;
};

} // namespace ZDatabase
