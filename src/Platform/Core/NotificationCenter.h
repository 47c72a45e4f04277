#pragma once
// Named notifications ("UpdateUserInterface", "TrackingAreaDisablerDidChange"),
// posted synchronously on the posting thread to every observer of the name
// (and of the object, when the observer gave one).

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class NotificationCenter {
public:
    using Handler = std::function<void(const std::string& name, const void* object)>;
    using Token = uint64_t;

    static NotificationCenter& defaultCenter();

    // A null object observes posts with any object.
    Token addObserver(const std::string& name, const void* object, Handler handler);
    void removeObserver(Token token);
    // Observers added during the post are not called; removed ones no longer are.
    void post(const std::string& name, const void* object = nullptr);

private:
    struct Observer {
        Token token;
        std::string name;
        const void* object;
        Handler handler;
    };
    std::mutex _mutex;
    std::vector<Observer> _observers;
    Token _nextToken = 1;
};

// An observation that ends when this is reset or destroyed.
class NotificationObservation {
public:
    NotificationObservation() = default;
    NotificationObservation(const NotificationObservation&) = delete;
    NotificationObservation& operator=(const NotificationObservation&) = delete;
    ~NotificationObservation() { reset(); }

    void observe(const std::string& name, const void* object, NotificationCenter::Handler handler);
    void reset();
    bool isActive() const { return _token != 0; }

private:
    NotificationCenter::Token _token = 0;
};

} // namespace Platform
