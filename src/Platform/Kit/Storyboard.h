#pragma once
// Scenes made in code in place of storyboard files: a storyboard is a name
// with scenes by identifier, each a factory that makes a new controller.
// The program registers the scenes of each storyboard; loading a storyboard
// copies what is registered under its name into a new object. Asking for
// an identifier a storyboard lacks is an error: null, with a message that
// names both (on standard error, and in `error` when given).

#include "Foundation/FoundationClass.h"

#include <functional>
#include <map>
#include <string>

namespace Kit {

class Storyboard : public ZFoundation::Object {
    ZF_CLASS(Storyboard)
public:
    using Factory = std::function<ZFoundation::ObjPtr<ZFoundation::Object>()>;

    // Registers a scene of the named storyboard; a later registration of
    // the same identifier replaces it. The first scene registered is the
    // initial one unless setInitialScene names another.
    static void registerScene(const std::string& storyboard, const std::string& identifier, Factory factory);
    static void setInitialScene(const std::string& storyboard, const std::string& identifier);
    // A new storyboard of what is registered under the name; null, with a
    // message, when nothing is.
    static ZFoundation::ObjPtr<Storyboard> load(const std::string& name, std::string* error = nullptr);
    // How many storyboards were loaded so far in this process.
    static int loadCount();

    const std::string& name() const { return _name; }
    bool hasScene(const std::string& identifier) const { return _scenes.count(identifier) != 0; }

    ZFoundation::ObjPtr<ZFoundation::Object> instantiateControllerWithIdentifier(const std::string& identifier,
                                                                                std::string* error = nullptr) const;
    ZFoundation::ObjPtr<ZFoundation::Object> instantiateInitialController(std::string* error = nullptr) const;
    // The scene as the class the caller expects; null, with a message, when
    // it is missing or of another class.
    template <class T>
    ZFoundation::ObjPtr<T> instantiate(const std::string& identifier, std::string* error = nullptr) const
    {
        ZFoundation::ObjPtr<ZFoundation::Object> object = instantiateControllerWithIdentifier(identifier, error);
        if (!object)
            return {};
        if (auto* typed = dynamic_cast<T*>(object.get()))
            return ZFoundation::ObjPtr<T>(typed);
        fail("Storyboard \"" + _name + "\": scene \"" + identifier + "\" is not of the expected class", error);
        return {};
    }

    explicit Storyboard(std::string name = {}) : _name(std::move(name)) {}

private:
    static void fail(const std::string& message, std::string* error);

    std::string _name;
    std::map<std::string, Factory> _scenes;
    std::string _initial;
};

} // namespace Kit
