/*
 * Finds a storyboard by name in a process-wide map, loading it on the first request once the
 * application's scenes are registered.
 */
#include "Components/MainWindow/StoryboardCache.h"

#include <map>
#include <mutex>

Kit::Storyboard* storyboardNamed(const std::string& name)
{
    static std::once_flag registered;
    std::call_once(registered, registerApplicationScenes);
    // Made once, safely from any thread; never emptied.
    static std::map<std::string, ZFoundation::ObjPtr<Kit::Storyboard>> cache;
    auto it = cache.find(name);
    if (it != cache.end())
        return it->second.get();
    ZFoundation::ObjPtr<Kit::Storyboard> loaded = Kit::Storyboard::load(name);
    // Leaving before the emplace means a later request for this name tries again.
    if (!loaded)
        return nullptr;
    return cache.emplace(name, loaded).first->second.get();
}
