#include "Foundation/KVCSortDescriptor.h"

#include "Foundation/Dictionary.h"
#include "Foundation/IUniversalDataStorage.h"

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

namespace ZFoundation {

KVCSortDescriptor::KVCSortDescriptor(const char* key, bool descending)
    : _key(adopt(String::fromUTF8(key))), _descending(descending)
{
}

namespace {

// The storage `object` is, if any. A sort reads objects of one type over and
// over: the cast is made once per run of one type, and a storage of that type
// lies at the same offset in every object of it.
IUniversalDataStorage* storageOf(Object* object)
{
    struct Last {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool isStorage = false;
    };
    thread_local Last last;
    const std::type_info& type = typeid(*object);
    if (!last.type || *last.type != type) {
        auto* storage = dynamic_cast<IUniversalDataStorage*>(object);
        last = {&type, storage ? reinterpret_cast<char*>(storage) - reinterpret_cast<char*>(object) : 0,
                storage != nullptr};
    }
    return last.isStorage ? reinterpret_cast<IUniversalDataStorage*>(reinterpret_cast<char*>(object) + last.offset)
                          : nullptr;
}

} // namespace

Object* KVCSortDescriptor::valueForObject(Object* object) const
{
    if (!object)
        return nullptr;
    // No dictionary is a storage: the order of the two questions does not matter.
    if (IUniversalDataStorage* storage = storageOf(object))
        return storage->objectForKey(_key.get());
    if (auto* dictionary = dynamic_cast<Dictionary*>(object))
        return dictionary->objectForKey(_key.get());
    return nullptr;
}

const KVCSortDescriptor* KVCSortDescriptor::shared(const char* key)
{
    static std::mutex mutex;
    // Never freed: containers hand these out for as long as they live.
    static auto* instances = new std::map<std::string, std::unique_ptr<KVCSortDescriptor>>();
    std::lock_guard lock(mutex);
    auto& slot = (*instances)[key];
    if (!slot)
        slot = std::make_unique<KVCSortDescriptor>(key);
    return slot.get();
}

} // namespace ZFoundation
