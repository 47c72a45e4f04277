#include "Platform/Kit/EventLoop.h"

#include "Platform/Kit/Application.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>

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
struct CoreLoop {
    std::function<double()> runDue;
    QTimer timer;
};
std::shared_ptr<CoreLoop> s_core;

void pump(const std::shared_ptr<CoreLoop>& core)
{
    if (core != s_core)
        return;
    core->timer.stop();
    double next = core->runDue();
    if (core == s_core && next >= 0)
        core->timer.start(std::chrono::milliseconds(std::llround(std::ceil(next * 1000))));
}
} // namespace

std::function<void()> EventLoop::attachCoreLoop(std::function<double()> runDue)
{
    Application::shared();
    auto core = std::make_shared<CoreLoop>();
    core->runDue = std::move(runDue);
    core->timer.setSingleShot(true);
    core->timer.setTimerType(Qt::PreciseTimer);
    std::weak_ptr<CoreLoop> weak = core;
    QObject::connect(&core->timer, &QTimer::timeout, [weak] {
        if (auto c = weak.lock())
            pump(c);
    });
    s_core = core;
    auto wake = [weak] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [weak] {
                if (auto c = weak.lock())
                    pump(c);
            },
            Qt::QueuedConnection);
    };
    wake();
    return wake;
}

void EventLoop::detachCoreLoop()
{
    s_core.reset();
}

} // namespace Kit
