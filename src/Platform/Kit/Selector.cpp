/*
 * Stores each distinct selector name once, so selectors made from equal names hold the same
 * pointer.
 */
#include "Platform/Kit/Selector.h"

#include <mutex>
#include <unordered_set>

namespace Kit {

namespace {
std::mutex s_mutex;
std::unordered_set<std::string>& internedNames()
{
    static auto* names = new std::unordered_set<std::string>();
    return *names;
}
} // namespace

Selector::Selector(std::string_view name)
{
    std::lock_guard lock(s_mutex);
    // Set elements keep their address through a rehash, so this pointer stays valid.
    _name = &*internedNames().emplace(name).first;
}

const std::string& Selector::name() const
{
    static const std::string empty;
    return _name ? *_name : empty;
}

} // namespace Kit
