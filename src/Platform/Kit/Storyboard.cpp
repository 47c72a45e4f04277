/*
 * Keeps a process-wide registry of scene factories by storyboard name and makes controllers from
 * them. Registration writes to the registry under its mutex, and load copies one entry into a new
 * storyboard under the same mutex. From then on the storyboard works from its own copy, so making
 * a controller takes no lock.
 */
#include "Platform/Kit/Storyboard.h"

#include <cstdio>
#include <mutex>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_ROOT_CLASS(Storyboard)

namespace {
struct Registered {
    std::map<std::string, Storyboard::Factory> scenes;
    std::string initial;
};

struct Registry {
    std::mutex mutex;
    std::map<std::string, Registered> storyboards;
    int loads = 0;
};

Registry& registry()
{
    // Built on first use, so scenes can be registered from static initialisers in any order.
    static Registry instance;
    return instance;
}
} // namespace

void Storyboard::registerScene(const std::string& storyboard, const std::string& identifier, Factory factory)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    Registered& entry = r.storyboards[storyboard];
    // Only an empty initial name is filled in, so registering "a" and then "b" leaves "a", and a
    // name set earlier by setInitialScene stays.
    if (entry.initial.empty())
        entry.initial = identifier;
    entry.scenes[identifier] = std::move(factory);
}

void Storyboard::setInitialScene(const std::string& storyboard, const std::string& identifier)
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Creates the entry if there is none. The identifier is not checked here; an unknown one shows
    // up as an error when the initial controller is asked for.
    r.storyboards[storyboard].initial = identifier;
}

int Storyboard::loadCount()
{
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.loads;
}

void Storyboard::fail(const std::string& message, std::string* error)
{
    std::fprintf(stderr, "%s\n", message.c_str());
    if (error)
        *error = message;
}

ObjPtr<Storyboard> Storyboard::load(const std::string& name, std::string* error)
{
    Registry& r = registry();
    std::unique_lock<std::mutex> lock(r.mutex);
    auto it = r.storyboards.find(name);
    // An entry can exist without scenes when only setInitialScene was called for it; it counts as
    // not found.
    if (it == r.storyboards.end() || it->second.scenes.empty()) {
        // The message needs nothing from the registry, so other threads need not wait while it is
        // written.
        lock.unlock();
        fail("No storyboard named \"" + name + "\"", error);
        return {};
    }
    auto storyboard = ZFoundation::adopt(new Storyboard(name));
    // Copied, so later registrations do not change storyboards already loaded.
    storyboard->_scenes = it->second.scenes;
    storyboard->_initial = it->second.initial;
    ++r.loads;
    return storyboard;
}

ObjPtr<ZFoundation::Object> Storyboard::instantiateControllerWithIdentifier(const std::string& identifier,
                                                                             std::string* error) const
{
    auto it = _scenes.find(identifier);
    // An empty factory counts as a missing scene, since calling an empty std::function throws.
    if (it == _scenes.end() || !it->second) {
        fail("Storyboard \"" + _name + "\" has no scene \"" + identifier + "\"", error);
        return {};
    }
    // Runs without the registry's lock, so a factory may itself load a storyboard or register
    // scenes; the mutex is not recursive.
    ObjPtr<ZFoundation::Object> object = it->second();
    if (!object)
        fail("Storyboard \"" + _name + "\": scene \"" + identifier + "\" made nothing", error);
    return object;
}

ObjPtr<ZFoundation::Object> Storyboard::instantiateInitialController(std::string* error) const
{
    return instantiateControllerWithIdentifier(_initial, error);
}

} // namespace Kit
