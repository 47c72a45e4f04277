/*
 * Calls registered handlers while the user has been idle long enough, found by polling. The first
 * record added starts a timer on the adding thread's run loop, and removing the last one stops it.
 * Each tick checks a record's interval against both its age and the idle time. One mutex guards
 * records, polling state and idle source, but is not held while a handler runs.
 */
#include "Foundation/IdleTimer.h"

#include <algorithm>

namespace ZFoundation {

IdleTimer* IdleTimer::shared()
{
    // Never deleted, so static destructors running at exit can still use it.
    static IdleTimer* instance = new IdleTimer();
    return instance;
}

void IdleTimer::addRecord(Object* observer, std::function<void()> handler, double interval)
{
    // Elapsed time is measured on the loop's monotonic clock, so setting the
    // system clock neither fires nor holds back a handler.
    Record record{observer, std::make_shared<std::function<void()>>(std::move(handler)), interval,
                  Platform::RunLoop::current()->time()};
    std::lock_guard lock(_mutex);
    auto it = std::find_if(_records.begin(), _records.end(),
                           [&](const Record& r) { return r.observer.get() == observer; });
    // One record per observer: registering again replaces handler and interval and restarts the
    // age.
    if (it != _records.end())
        *it = std::move(record);
    else
        _records.push_back(std::move(record));
    if (!_pollingLoop)
        startPolling();
}

void IdleTimer::removeHandler(Object* observer)
{
    ObjPtr<Object> released; // let go after the lock
    std::lock_guard lock(_mutex);
    auto it = std::find_if(_records.begin(), _records.end(),
                           [&](const Record& r) { return r.observer.get() == observer; });
    if (it == _records.end())
        return;
    released = std::move(it->observer);
    _records.erase(it);
    if (_records.empty())
        stopPolling();
}

// Both with the lock held.
void IdleTimer::startPolling()
{
    _pollingLoop = Platform::RunLoop::current();
    _pollingTimer = _pollingLoop->addTimer(0, kPollingInterval, [this] { tick(); });
}

void IdleTimer::stopPolling()
{
    if (!_pollingLoop)
        return;
    _pollingLoop->removeTimer(_pollingTimer);
    _pollingLoop = nullptr;
    _pollingTimer = 0;
}

void IdleTimer::tick()
{
    std::vector<Record> snapshot;
    Platform::RunLoop* loop;
    {
        std::lock_guard lock(_mutex);
        snapshot = _records;
        loop = _pollingLoop;
    }
    if (!loop)
        return;
    for (const Record& entry : snapshot) {
        // Handlers run earlier in this tick may have removed or replaced it.
        std::shared_ptr<std::function<void()>> handler;
        {
            std::lock_guard lock(_mutex);
            auto it = std::find_if(_records.begin(), _records.end(),
                                   [&](const Record& r) { return r.observer == entry.observer; });
            // With interval 300, a handler added 100 seconds ago waits 200 more even if the user
            // has been idle for 1000. The record stays after the call, so later ticks call the
            // handler again while both conditions hold.
            if (it == _records.end() || loop->time() - it->registeredAt < it->interval)
                continue;
            if (idleSeconds() < it->interval)
                continue;
            // Sharing the function keeps it alive when the handler removes its own record during
            // the call.
            handler = it->handler;
        }
        (*handler)();
    }
}

double IdleTimer::idleSeconds()
{
    // Needs the lock held, as it may set the source.
    if (!_source)
        _source = Platform::makeDefaultIdleSource();
    return _source->secondsSinceLastInput();
}

bool IdleTimer::isUserIdle(double interval)
{
    std::lock_guard lock(_mutex);
    return idleSeconds() >= interval;
}

void IdleTimer::setIdleTimeSource(std::unique_ptr<Platform::IdleTimeSource> source)
{
    std::lock_guard lock(_mutex);
    // After a null source, the next idle query makes the default one.
    _source = std::move(source);
}

size_t IdleTimer::handlerCount() const
{
    std::lock_guard lock(_mutex);
    return _records.size();
}

bool IdleTimer::isPolling() const
{
    std::lock_guard lock(_mutex);
    return _pollingLoop != nullptr;
}

} // namespace ZFoundation
