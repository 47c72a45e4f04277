#pragma once
// Class objects and the process-wide registry of classes by name.

#include "Foundation/Object.h"

#include <type_traits>

namespace ZFoundation {

class FoundationClass {
public:
    static constexpr size_t kNameCapacity = 255;

    // Registers the class object under `name` (insert-or-replace). `name`
    // must have static lifetime; at most 254 characters are kept here.
    FoundationClass(const char* name, const FoundationClass* superclass);
    FoundationClass(const FoundationClass&) = delete;
    FoundationClass& operator=(const FoundationClass&) = delete;
    virtual ~FoundationClass() = default;

    // A new object with count 1, or null for an abstract class.
    virtual Object* newInstance() const = 0;

    const char* name() const { return _name; }
    const FoundationClass* superclass() const { return _superclass; }
    bool isSubclassOf(const FoundationClass* other) const;

private:
    char _name[kNameCapacity];
    const FoundationClass* _superclass;
};

class AbstractClass : public FoundationClass {
public:
    using FoundationClass::FoundationClass;
    Object* newInstance() const override { return nullptr; }
};

template <class T>
class ConcreteClass : public FoundationClass {
public:
    using FoundationClass::FoundationClass;
    Object* newInstance() const override
    {
        if constexpr (std::is_default_constructible_v<T>)
            return new T();
        else
            return nullptr;
    }
};

// The registered class object whose name equals `name`, or null.
const FoundationClass* classNamed(const char* name);
// Writes every registered class with its superclass chain to stdout.
void dumpRegisteredClasses();

} // namespace ZFoundation

// In the class body: declares the class object and getClass.
#define ZF_CLASS(X)                                                                                         \
public:                                                                                                     \
    class _OwnClass;                                                                                        \
    static const ::ZFoundation::FoundationClass& ownClass();                                                \
    const ::ZFoundation::FoundationClass* getClass() const override;                                        \
                                                                                                            \
private:

// In one source file: defines and registers the class object before main.
#define ZF_DEFINE_CLASS_WITH_BASE(X, Base, SuperPtr)                                                       \
    class X::_OwnClass : public Base {                                                                      \
    public:                                                                                                 \
        _OwnClass(const char* n, const ::ZFoundation::FoundationClass* s) : Base(n, s) {}                   \
    };                                                                                                      \
    static X::_OwnClass s_ownClass_##X(#X, SuperPtr);                                                       \
    [[maybe_unused]] const ::ZFoundation::FoundationClass& X::ownClass() { return s_ownClass_##X; }                        \
    const ::ZFoundation::FoundationClass* X::getClass() const { return &s_ownClass_##X; }

#define ZF_DEFINE_CLASS(X, Super) ZF_DEFINE_CLASS_WITH_BASE(X, ::ZFoundation::ConcreteClass<X>, &Super::ownClass())
#define ZF_DEFINE_ROOT_CLASS(X) ZF_DEFINE_CLASS_WITH_BASE(X, ::ZFoundation::ConcreteClass<X>, nullptr)
#define ZF_DEFINE_ABSTRACT_CLASS(X, Super) ZF_DEFINE_CLASS_WITH_BASE(X, ::ZFoundation::AbstractClass, &Super::ownClass())
#define ZF_DEFINE_ABSTRACT_ROOT_CLASS(X) ZF_DEFINE_CLASS_WITH_BASE(X, ::ZFoundation::AbstractClass, nullptr)
