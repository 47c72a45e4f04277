/*
 * Runs Qt's loop for a set time and lets a Qt timer service the core's main run loop. A wake-up is
 * queued to the main thread, where it arms a one-shot timer; when the timer fires, the run loop is
 * serviced, and the time it returns arms the timer again.
 */
#include "Platform/Kit/EventLoop.h"

#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cmath>

namespace Kit {

void EventLoop::runFor(double seconds)
{
    Application::shared();
    QEventLoop loop;
    QTimer::singleShot(std::chrono::milliseconds(std::max<long long>(0, std::llround(seconds * 1000))),
                       Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

// Services a core run loop from a Qt timer on the main thread.
class QtRunLoopDriver : public Platform::RunLoopDriver {
public:
    QtRunLoopDriver()
    {
        _timer.setSingleShot(true);
        _timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&_timer, &QTimer::timeout, [this] { service(); });
    }

    // Any thread: the request travels to the main thread's event queue.
    void wakeUp(Platform::RunLoop* loop, double secondsFromNow) override
    {
        QMetaObject::invokeMethod(
            &_timer, [this, loop, secondsFromNow] { schedule(loop, secondsFromNow); }, Qt::QueuedConnection);
    }

private:
    void schedule(Platform::RunLoop* loop, double secondsFromNow)
    {
        _loop = loop;
        // Rounded up, so the timer is not set for earlier than asked: 0.0004 s becomes 1 ms, and a
        // negative time becomes 0.
        auto delay = std::chrono::milliseconds(std::llround(std::ceil(std::max(secondsFromNow, 0.0) * 1000)));
        // A pending timer is only ever moved earlier.
        if (!_timer.isActive() || _timer.remainingTimeAsDuration() > delay)
            _timer.start(delay);
    }
    void service()
    {
        double next = _loop->service();
        if (next != Platform::RunLoop::kNever)
            schedule(_loop, next);
    }

    QTimer _timer;
    Platform::RunLoop* _loop = nullptr;
};

} // namespace

void EventLoop::driveCoreRunLoop()
{
    // The timer belongs to the thread that makes the first call, which must therefore be the main
    // thread.
    static auto* driver = new QtRunLoopDriver();
    Platform::RunLoop::main()->setDriver(driver);
}

} // namespace Kit
