#pragma once
// A dynamic_cast that remembers its answer per class. Row classes derive
// from DBObject through a virtual base, so the general cast walks the
// hierarchy (a few hundred instructions) and a plain static_cast is not
// allowed; but for objects of one most-derived class, reached through the
// same base subobject, the target sits at one fixed offset (or the cast
// fails for all of them): learnt from the first cast of such an object, for
// the first few classes cast so.

#include <atomic>
#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace ZDatabase {

namespace ExactCastDetail {

// The answers of one cast: the object's class and where the given pointer
// sits in it, and the offset from there to the target (kFails: no target).
// A slot is claimed once and never changes after; readers see it whole.
struct Answers {
    static constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
    static constexpr int kSlots = 8;

    struct Slot {
        std::atomic<const std::type_info*> type{nullptr};
        std::atomic<std::ptrdiff_t> base{0};
        std::atomic<std::ptrdiff_t> offset{0};
    };
    Slot slots[kSlots];

    bool find(const std::type_info* type, std::ptrdiff_t base, std::ptrdiff_t& offset) const
    {
        for (const Slot& slot : slots) {
            const std::type_info* known = slot.type.load(std::memory_order_acquire);
            if (!known)
                return false;
            if (known == type && slot.base.load(std::memory_order_relaxed) == base) {
                offset = slot.offset.load(std::memory_order_relaxed);
                return true;
            }
        }
        return false;
    }

    void learn(const std::type_info* type, std::ptrdiff_t base, std::ptrdiff_t offset)
    {
        // A claimed slot holds this marker until its answer is written.
        static const std::type_info* const claiming = &typeid(Answers);
        for (Slot& slot : slots) {
            const std::type_info* expected = nullptr;
            if (slot.type.compare_exchange_strong(expected, claiming, std::memory_order_acquire)) {
                slot.base.store(base, std::memory_order_relaxed);
                slot.offset.store(offset, std::memory_order_relaxed);
                slot.type.store(type, std::memory_order_release);
                return;
            }
            if (expected == claiming)
                return;
        }
    }
};

} // namespace ExactCastDetail

template <class T, class U>
T* exactOrDynamicCast(U* object)
{
    static_assert(std::is_const_v<T> || !std::is_const_v<U>, "the cast keeps const");
    static_assert(std::is_convertible_v<T*, U*>, "U must be an unambiguous base of T");
    using Byte = std::conditional_t<std::is_const_v<U>, const char, char>;
    static ExactCastDetail::Answers answers;
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    // Which of the class's U subobjects the pointer is, should it hold more than one.
    auto* whole = static_cast<Byte*>(dynamic_cast<std::conditional_t<std::is_const_v<U>, const void*, void*>>(object));
    std::ptrdiff_t base = reinterpret_cast<Byte*>(object) - whole;
    std::ptrdiff_t offset = 0;
    if (answers.find(type, base, offset))
        return offset == ExactCastDetail::Answers::kFails
                   ? nullptr
                   : reinterpret_cast<T*>(reinterpret_cast<Byte*>(object) + offset);
    T* cast = dynamic_cast<T*>(object);
    answers.learn(type, base,
                  cast ? reinterpret_cast<Byte*>(cast) - reinterpret_cast<Byte*>(object)
                       : ExactCastDetail::Answers::kFails);
    return cast;
}

} // namespace ZDatabase
