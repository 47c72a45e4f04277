/*
 * Observers sit in one list in order of registration, each under a token that is never reused. A
 * post collects the matching tokens first, then looks each one up again just before calling its
 * handler, so changes made during the post are respected. Handlers run without the lock and may
 * therefore add, remove or post themselves.
 */
#include "Platform/Core/NotificationCenter.h"

#include <algorithm>

namespace Platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed, so observations held by static objects can still remove themselves at exit.
    static auto* center = new NotificationCenter();
    return *center;
}

NotificationCenter::Token NotificationCenter::addObserver(const std::string& name, const void* object,
                                                          Handler handler)
{
    std::lock_guard lock(_mutex);
    Token token = _nextToken++;
    _observers.push_back({token, name, object, std::move(handler)});
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::lock_guard lock(_mutex);
    std::erase_if(_observers, [token](const Observer& o) { return o.token == token; });
}

void NotificationCenter::post(const std::string& name, const void* object)
{
    std::vector<Token> tokens;
    {
        std::lock_guard lock(_mutex);
        // An observer that gave an object is skipped when the post names none.
        for (const Observer& o : _observers)
            if (o.name == name && (!o.object || o.object == object))
                tokens.push_back(o.token);
    }
    for (Token token : tokens) {
        Handler handler; // copied: the observer may remove itself while it runs
        {
            std::lock_guard lock(_mutex);
            auto it = std::find_if(_observers.begin(), _observers.end(),
                                   [token](const Observer& o) { return o.token == token; });
            // Removed since the tokens were collected, perhaps by an earlier handler.
            if (it == _observers.end())
                continue;
            handler = it->handler;
        }
        handler(name, object);
    }
}

void NotificationObservation::observe(const std::string& name, const void* object,
                                      NotificationCenter::Handler handler)
{
    // Ends the earlier registration, so one observation holds at most one token.
    reset();
    _token = NotificationCenter::defaultCenter().addObserver(name, object, std::move(handler));
}

void NotificationObservation::reset()
{
    if (_token)
        NotificationCenter::defaultCenter().removeObserver(_token);
    // Tokens start at 1, so 0 means none and a second reset does nothing.
    _token = 0;
}

} // namespace Platform
