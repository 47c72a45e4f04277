#include "Platform/Kit/Application.h"
#include "Platform/Kit/EventLoop.h"
#include "Platform/Kit/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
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

TEST(EventLoop, TheCoreRunLoopRunsInsideQtsLoopAtItsDeadlinesAndOnWakeUps)
{
    Application::shared();
    std::atomic<int> runs{0};
    double next = 0.02;
    auto wake = EventLoop::attachCoreLoop([&] {
        ++runs;
        return next;
    });
    EventLoop::runFor(0.1);
    int timed = runs.load();
    EXPECT_GE(timed, 3) << "started at once, then every 20 ms";

    next = -1; // nothing scheduled: only wake-ups run it
    EventLoop::runFor(0.05);
    int settled = runs.load();
    EventLoop::runFor(0.05);
    EXPECT_EQ(runs.load(), settled);
    std::thread([&] { wake(); }).join();
    EventLoop::runFor(0.02);
    EXPECT_EQ(runs.load(), settled + 1);

    EventLoop::detachCoreLoop();
    wake();
    EventLoop::runFor(0.02);
    EXPECT_EQ(runs.load(), settled + 1);
}

TEST(NotificationCenter, ObserversOfANameAndObjectAreCalledAndMayLeaveDuringAPost)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    int subject = 0;
    NotificationCenter::Token any = 0, second = 0;
    any = center.addObserver("Changed", nullptr, [&](const std::string&, const void* object) {
        calls.push_back(object ? "any with object" : "any");
        center.removeObserver(second);
        center.addObserver("Changed", nullptr, [&](const std::string&, const void*) { calls.push_back("late"); });
    });
    second = center.addObserver("Changed", nullptr, [&](const std::string&, const void*) { calls.push_back("second"); });
    NotificationObservation scoped;
    scoped.observe("Changed", &subject, [&](const std::string&, const void*) { calls.push_back("subject"); });

    center.post("Other");
    center.post("Changed");
    EXPECT_EQ(calls, std::vector<std::string>{"any"}) << "second left during the post; late came during it";
    calls.clear();
    center.removeObserver(any);
    center.post("Changed", &subject);
    EXPECT_EQ(calls, (std::vector<std::string>{"subject", "late"})) << "in the order they came";
    calls.clear();
    scoped.reset();
    center.post("Changed", &subject);
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}
