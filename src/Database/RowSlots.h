#pragma once
// The storage of one row object: its column values, then its foreign keys,
// in one block numbered by the entity's slots. The block is made on first
// write, or given at the start (room in the row object's own allocation, its
// slots all empty), and grows when the entity has gained columns since;
// elements keep their index, not their address, across growth.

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

    // The bytes a block of that many values and references takes.
    static constexpr size_t blockSize(size_t values, size_t references)
    {
        return values * sizeof(Value) + references * sizeof(Reference);
    }

    std::span<Value> values() const { return {valueArray(), _valueCount}; }
    std::span<Reference> references() const { return {referenceArray(), _referenceCount}; }

    // Starts with that many empty values and references in `storage`
    // (blockSize bytes, kept by the caller while these slots live; not freed here).
    void useStorage(void* storage, size_t values, size_t references)
    {
        release();
        construct(static_cast<Value*>(storage), values, references);
        _block = reinterpret_cast<uintptr_t>(storage) | kBorrowed;
    }

    // Grows the block to hold at least that many of each (the counts fit 16 bits).
    void reserve(size_t values, size_t references)
    {
        if (values <= _valueCount && references <= _referenceCount)
            return;
        values = values > _valueCount ? values : _valueCount;
        references = references > _referenceCount ? references : _referenceCount;
        auto* newValues = static_cast<Value*>(::operator new(blockSize(values, references)));
        Value* oldValues = valueArray();
        Reference* oldReferences = referenceArray();
        size_t oldValueCount = _valueCount;
        size_t oldReferenceCount = _referenceCount;
        auto* newReferences = reinterpret_cast<Reference*>(newValues + values);
        for (size_t i = 0; i < values; ++i)
            new (newValues + i) Value(i < oldValueCount ? std::move(oldValues[i]) : Value());
        for (size_t i = 0; i < references; ++i)
            new (newReferences + i) Reference(i < oldReferenceCount ? std::move(oldReferences[i]) : Reference());
        release();
        _block = reinterpret_cast<uintptr_t>(newValues);
        _valueCount = static_cast<uint16_t>(values);
        _referenceCount = static_cast<uint16_t>(references);
    }

    // A new reference age, above every one taken before.
    uint32_t takeReferenceAge() { return ++_lastReferenceAge; }

private:
    static_assert(alignof(Reference) <= alignof(Value) || sizeof(Value) % alignof(Reference) == 0);
    // Set in _block when the storage is not this object's to free.
    static constexpr uintptr_t kBorrowed = 1;

    Value* valueArray() const { return reinterpret_cast<Value*>(_block & ~kBorrowed); }
    Reference* referenceArray() const { return reinterpret_cast<Reference*>(valueArray() + _valueCount); }

    void construct(Value* storage, size_t values, size_t references)
    {
        auto* newReferences = reinterpret_cast<Reference*>(storage + values);
        for (size_t i = 0; i < values; ++i)
            new (storage + i) Value();
        for (size_t i = 0; i < references; ++i)
            new (newReferences + i) Reference();
        _valueCount = static_cast<uint16_t>(values);
        _referenceCount = static_cast<uint16_t>(references);
    }

    void release()
    {
        if (!_block)
            return;
        for (Value& value : values())
            value.~Value();
        for (Reference& reference : references())
            reference.~Reference();
        if (!(_block & kBorrowed))
            ::operator delete(valueArray());
        _block = 0;
        _valueCount = _referenceCount = 0;
    }

    uintptr_t _block = 0;
    uint16_t _valueCount = 0;
    uint16_t _referenceCount = 0;
    uint32_t _lastReferenceAge = 0;
};

} // namespace ZDatabase
