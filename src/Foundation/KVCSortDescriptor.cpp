#include "Foundation/KVCSortDescriptor.h"

#include "Foundation/Dictionary.h"
#include "Foundation/IUniversalDataStorage.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ZFoundation {

KVCSortDescriptor::KVCSortDescriptor(const char* key, bool descending)
    : _key(adopt(String::fromUTF8(key))), _descending(descending)
{
}

Object* KVCSortDescriptor::valueForObject(Object* object) const
{
    if (auto* dictionary = dynamic_cast<Dictionary*>(object))
        return dictionary->objectForKey(_key.get());
    if (auto* storage = dynamic_cast<IUniversalDataStorage*>(object))
        return storage->objectForKey(_key.get());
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
