/*
 * Interns names: a process-wide map, guarded by one mutex, gives the same String for equal text,
 * and the UTF-8 overload converts its input and goes through the UTF-16 one.
 */
#include "Foundation/SharedNames.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace ZFoundation {

String* sharedName(std::u16string_view text)
{
    static std::mutex mutex;
    // Allocated and never deleted, so borrowed Strings outlast the destruction of other statics at
    // exit.
    static auto* names = new std::unordered_map<std::u16string, String*>();
    std::lock_guard lock(mutex);
    auto [at, added] = names->try_emplace(std::u16string(text), nullptr);
    if (added)
        at->second = new String(at->first);
    return at->second;
}

String* sharedName(const char* utf8)
{
    auto text = adopt(String::fromUTF8(utf8 ? utf8 : ""));
    return sharedName(std::u16string_view(text->text()));
}

} // namespace ZFoundation
