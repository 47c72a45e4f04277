#pragma once
// The reference-counted base of every model object.

#include <atomic>
#include <cstdint>
#include <string>

namespace ZFoundation {

class FoundationClass;

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual const FoundationClass* getClass() const = 0;
    // Default: the address; classes that compare by content override both.
    virtual uint64_t hash() const { return reinterpret_cast<uintptr_t>(this); }
    virtual bool isEqual(const Object* other) const { return other == this; }
    // The text "%@" prints for this object.
    virtual std::u16string description() const { return {}; }

    void retain() const { _retainCount.fetch_add(1, std::memory_order_relaxed); }
    // Frees the object when this release takes the count to 0; exactly one
    // of several racing releases sees 0.
    void release() const
    {
        if (_retainCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            const_cast<Object*>(this)->free();
    }
    int32_t retainCount() const { return _retainCount.load(std::memory_order_relaxed); }
    const char* className() const;

protected:
    virtual ~Object() = default;
    // Called once when the count reaches 0.
    virtual void free() { delete this; }

private:
    mutable std::atomic<int32_t> _retainCount{1};
};

// The second interface of comparable objects (String, Value).
class IComparable {
public:
    virtual ~IComparable() = default;
    // Negative, 0 or positive; 0 when `other` is null or of another class.
    virtual int compare(const Object* other) const = 0;
};

inline void retainObject(const Object* o)
{
    if (o)
        o->retain();
}
inline void releaseObject(const Object* o)
{
    if (o)
        o->release();
}

// Holds one retained reference. Assignment retains the new object before
// releasing the old one, so assigning the held pointer is safe.
template <class T>
class ObjPtr {
public:
    ObjPtr() = default;
    ObjPtr(T* object) : _object(object) { retainObject(_object); }
    ObjPtr(const ObjPtr& other) : _object(other._object) { retainObject(_object); }
    ObjPtr(ObjPtr&& other) noexcept : _object(other._object) { other._object = nullptr; }
    template <class U>
    ObjPtr(const ObjPtr<U>& other) : _object(other.get())
    {
        retainObject(_object);
    }
    ~ObjPtr() { releaseObject(_object); }

    ObjPtr& operator=(T* object)
    {
        retainObject(object);
        T* old = _object;
        _object = object;
        releaseObject(old);
        return *this;
    }
    ObjPtr& operator=(const ObjPtr& other) { return *this = other._object; }
    ObjPtr& operator=(ObjPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = _object;
            _object = other._object;
            other._object = nullptr;
            releaseObject(old);
        }
        return *this;
    }

    // Takes over a reference the caller owns (from a "new" operation).
    static ObjPtr adopt(T* object)
    {
        ObjPtr p;
        p._object = object;
        return p;
    }
    // Hands the reference to the caller.
    T* leak()
    {
        T* o = _object;
        _object = nullptr;
        return o;
    }

    void reset() { *this = nullptr; }
    T* get() const { return _object; }
    T* operator->() const { return _object; }
    T& operator*() const { return *_object; }
    explicit operator bool() const { return _object != nullptr; }
    bool operator==(const ObjPtr& other) const { return _object == other._object; }
    bool operator==(const T* other) const { return _object == other; }

private:
    T* _object = nullptr;
};

template <class T>
ObjPtr<T> adopt(T* object)
{
    return ObjPtr<T>::adopt(object);
}

} // namespace ZFoundation
