#pragma once
// Calls registered handlers once the user has left keyboard and mouse alone
// for each handler's interval. Polls every second on the run loop of the
// thread that registered the first handler, while any handler is registered.
// A handler keeps being called on every tick until its record is removed.

#include "Foundation/Object.h"
#include "Platform/Core/IdleTimeSource.h"
#include "Platform/Core/RunLoop.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ZFoundation {

class IdleTimer {
public:
    using Function = void (*)(Object* observer);
    static constexpr double kPollingInterval = 1.0;

    // The process-wide instance, made on first use.
    static IdleTimer* shared();

    // Registers (or re-registers, restarting the interval) the observer;
    // the observer is retained until removeHandler.
    template <class T>
    void addHandler(T* observer, void (T::*handler)(), double interval)
    {
        addRecord(observer, [observer, handler] { (observer->*handler)(); }, interval);
    }
    void addHandler(Object* observer, Function function, double interval)
    {
        addRecord(observer, [observer, function] { function(observer); }, interval);
    }
    void removeHandler(Object* observer);

    // True when the user has been idle for at least `interval` seconds.
    bool isUserIdle(double interval);
    // Replaces where the idle time comes from (tests, or the desktop layer).
    void setIdleTimeSource(std::unique_ptr<Platform::IdleTimeSource> source);

    size_t handlerCount() const;
    bool isPolling() const;

private:
    struct Record {
        ObjPtr<Object> observer;
        std::shared_ptr<std::function<void()>> handler;
        double interval;
        double registeredAt;
    };

    IdleTimer() = default;
    void addRecord(Object* observer, std::function<void()> handler, double interval);
    void startPolling();
    void stopPolling();
    void tick();
    double idleSeconds();

    mutable std::mutex _mutex;
    std::vector<Record> _records;
    std::unique_ptr<Platform::IdleTimeSource> _source;
    Platform::RunLoop* _pollingLoop = nullptr;
    Platform::RunLoop::TimerID _pollingTimer = 0;
};

} // namespace ZFoundation
