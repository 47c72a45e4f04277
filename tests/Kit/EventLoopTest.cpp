/*
 * Checks that timers and work given to Qt or to the core run loop are served while
 * EventLoop::runFor spins. The tests start the shared application, queue callbacks that set
 * captured locals, run the loop for a fraction of a second and read the locals afterwards.
 */
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/EventLoop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <thread>

using namespace Kit;

TEST(EventLoop, RunForHandlesTimersAndReturnsAfterTheTime)
{
    Application::shared();
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    EventLoop::runFor(0.05);
    EXPECT_TRUE(fired);
    EXPECT_GE(clock.elapsed(), 45);
}

TEST(EventLoop, TheCoreRunLoopsTimersAndPostedWorkRunInsideQtsLoop)
{
    Application::shared();
    Platform::RunLoop* core = Platform::RunLoop::main();
    int ticks = 0;
    auto timer = core->addTimer(0.02, 0.02, [&] { ++ticks; });
    EventLoop::runFor(0.11);
    // Five ticks fit into 110 ms; asking for three leaves room for a slow machine.
    EXPECT_GE(ticks, 3) << "every 20 ms while Qt's loop runs";
    core->removeTimer(timer);
    int settled = ticks;
    EventLoop::runFor(0.05);
    EXPECT_EQ(ticks, settled);

    std::atomic<bool> ranOnMain{false};
    // The join comes first, so the work is already posted when the loop starts.
    std::thread([&] { core->perform([&] { ranOnMain = QThread::currentThread() == QCoreApplication::instance()->thread(); }); }).join();
    EventLoop::runFor(0.02);
    EXPECT_TRUE(ranOnMain);

    // A later, shorter deadline is not held up by an earlier, longer one.
    bool late = false, early = false;
    auto slow = core->addTimer(10, 0, [&] { late = true; });
    core->addTimer(0.01, 0, [&] { early = true; });
    EventLoop::runFor(0.05);
    EXPECT_TRUE(early);
    EXPECT_FALSE(late);
    // Its callback writes to a local of this test, so the timer must not outlive it.
    core->removeTimer(slow);
}

