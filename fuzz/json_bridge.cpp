// Feeds arbitrary bytes to the JSON reader, then writes what it built and
// reads that again: the second reading must give an equal tree.
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"
#include "MaxLength.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace ZFoundation;

namespace {

bool isKind(const Object* o, const FoundationClass& c) { return o->getClass()->isSubclassOf(&c); }

// Arrays compare by identity, so nested trees are compared here.
bool sameTree(Object* a, Object* b)
{
    if (isKind(a, Array::ownClass())) {
        auto* x = static_cast<Array*>(a);
        auto* y = static_cast<Array*>(b);
        if (!isKind(b, Array::ownClass()) || x->count() != y->count())
            return false;
        for (size_t i = 0; i < x->count(); ++i)
            if (!sameTree(x->objectAtIndex(i), y->objectAtIndex(i)))
                return false;
        return true;
    }
    if (isKind(a, Dictionary::ownClass())) {
        auto* x = static_cast<Dictionary*>(a);
        auto* y = static_cast<Dictionary*>(b);
        if (!isKind(b, Dictionary::ownClass()) || x->count() != y->count())
            return false;
        for (const auto& entry : x->entries()) {
            Object* other = y->objectForKey(entry.key());
            if (!other || !sameTree(entry.value(), other))
                return false;
        }
        return true;
    }
    return a->isEqual(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto tree = adopt(objectFromJSONText(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!tree)
        return 0;
    auto text = adopt(jsonStringFromObject(tree.get()));
    if (!text)
        std::abort();
    auto again = adopt(objectFromJSONString(text.get()));
    if (!again || !sameTree(tree.get(), again.get()))
        std::abort();
    return 0;
}
