/*
 * Checks timers, posted work, waiting and the driver hook of the run loop. Most tests put the
 * calling thread's loop on a virtual clock, where runFor and runUntil move the time themselves, so
 * deadlines can be compared exactly and nothing really waits. That loop is shared by the tests
 * running on the thread, so each one that changes its clock, driver or timers has to put things
 * back before the next. The cross-thread tests use the real clock. The driver tests install a
 * recorder and then play the driver's part by servicing or running the loop themselves.
 */
#include "Platform/Core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using Platform::RunLoop;

namespace {

// The calling thread's loop on a virtual clock, with its timers cleared after.
class VirtualLoop : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop = RunLoop::current();
        loop->setVirtualTime(true);
    }
    void TearDown() override
    {
        // The loop outlives the test, and the handlers hold references to locals of a test body
        // that has already returned, so the timers must go before anything runs the loop again.
        // The list can name timers that have fired or been removed already; removing those again
        // is harmless.
        for (auto id : added)
            loop->removeTimer(id);
        loop->setVirtualTime(false);
    }
    RunLoop::TimerID add(double delay, double interval, std::function<void()> fire)
    {
        added.push_back(loop->addTimer(delay, interval, std::move(fire)));
        return added.back();
    }

    RunLoop* loop = nullptr;
    std::vector<RunLoop::TimerID> added;
};

} // namespace

TEST_F(VirtualLoop, TimersFireInDeadlineOrderAndRepeat)
{
    // The virtual clock need not start at 0, so times are taken relative to this moment.
    double start = loop->time();
    std::vector<std::pair<std::string, double>> fired;
    add(3, 0, [&] { fired.emplace_back("once", loop->time() - start); });
    add(2, 2, [&] { fired.emplace_back("every2", loop->time() - start); });
    // Within 6.5 s the repeating timer is due at 2, 4 and 6 and the single one at 3; the next
    // repeat, at 8, lies outside.
    loop->runFor(6.5);
    std::vector<std::pair<std::string, double>> expected = {{"every2", 2}, {"once", 3}, {"every2", 4}, {"every2", 6}};
    EXPECT_EQ(fired, expected);
}

TEST_F(VirtualLoop, RepeatingTimerSkipsMissedFirings)
{
    int count = 0;
    add(1, 1, [&] { ++count; });
    // A turn long after the deadline (as after a suspend) fires once, not five times.
    loop->advanceVirtualTime(5.5);
    // A run of no length still takes a turn and fires what is due.
    loop->runFor(0);
    EXPECT_EQ(count, 1);
    // This second runs from 5.5 to 6.5 and brings one firing, so the deadlines missed before are
    // not made up later either.
    loop->runFor(1);
    EXPECT_EQ(count, 2);
}

TEST_F(VirtualLoop, TimerRemovedByAnEarlierHandlerDoesNotFire)
{
    RunLoop::TimerID second = 0;
    bool secondFired = false;
    // The identifier is captured by reference because the second timer does not exist yet; the
    // handler reads it when it fires. Both timers are due at 1, and the one added first fires
    // first, so the removal must take effect within the same turn.
    add(1, 0, [&] { loop->removeTimer(second); });
    second = add(1, 0, [&] { secondFired = true; });
    loop->runFor(2);
    EXPECT_FALSE(secondFired);
}

TEST_F(VirtualLoop, RepeatingTimerCanRemoveItself)
{
    int count = 0;
    RunLoop::TimerID self = 0;
    // Again captured by reference: the identifier is assigned after the lambda is made, but before
    // the loop runs. The removal happens while the timer's own handler is still running, and it
    // must also stop the loop from scheduling the next repeat.
    self = add(1, 1, [&] {
        if (++count == 3)
            loop->removeTimer(self);
    });
    loop->runFor(10);
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(loop->hasTimer(self));
}

TEST_F(VirtualLoop, RunUntilStopsAtConditionOrTimeout)
{
    int count = 0;
    add(1, 1, [&] { ++count; });
    // The condition holds at 4 s, long before the limit of 100. The next call starts there and
    // gives up at 6.5, having let the firings at 5 and 6 happen, hence 6.
    EXPECT_TRUE(loop->runUntil([&] { return count == 4; }, 100));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(loop->runUntil([] { return false; }, 2.5));
    EXPECT_EQ(count, 6);
}

TEST(RunLoop, WorkPostedFromAnotherThreadWakesTheLoop)
{
    RunLoop* loop = RunLoop::current();
    std::atomic<bool> ran{false};
    std::thread poster([&] {
        // The pause gives the loop time to fall asleep first, so that the posted work has to wake
        // it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        loop->perform([&] { ran = true; });
    });
    // On the real clock the 30 s are just an upper bound; the wait ends as soon as the work has
    // run.
    EXPECT_TRUE(loop->runUntil([&] { return ran.load(); }, 30));
    poster.join();
}

TEST(RunLoop, EachThreadHasItsOwnLoopAndTheMainThreadTheMainLoop)
{
    RunLoop* here = RunLoop::current();
    EXPECT_EQ(here, RunLoop::main());
    RunLoop* there = nullptr;
    // Joining makes the write to the pointer visible here. The pointer is compared and not
    // followed, since the thread it belonged to has ended.
    std::thread([&] { there = RunLoop::current(); }).join();
    EXPECT_NE(there, here);
}

namespace {

// Keeps every wake-up the loop asks for.
struct RecordingDriver : Platform::RunLoopDriver {
    // Recording is all this driver does. It never services the loop, so the tests must do so.
    std::vector<double> wakeUps;
    void wakeUp(RunLoop*, double secondsFromNow) override { wakeUps.push_back(secondsFromNow); }
};

} // namespace

TEST(RunLoop, DriverIsToldDeadlinesAndServicesTheLoop)
{
    RecordingDriver driver;
    RunLoop* loop = RunLoop::current();
    loop->setVirtualTime(true);
    loop->setDriver(&driver);
    bool fired = false;
    auto id = loop->addTimer(5, 0, [&] { fired = true; });
    ASSERT_FALSE(driver.wakeUps.empty());
    EXPECT_DOUBLE_EQ(driver.wakeUps.back(), 5);
    // A service with nothing due fires nothing and returns the seconds until the next deadline,
    // here still 5 as no virtual time has passed.
    EXPECT_DOUBLE_EQ(loop->service(), 5);
    EXPECT_FALSE(fired);

    loop->perform([] {});
    // Posted work is due at once, so the driver is asked for a wake-up in 0 seconds.
    EXPECT_DOUBLE_EQ(driver.wakeUps.back(), 0);
    loop->runFor(5); // stands in for the driver's own timer
    EXPECT_TRUE(fired);
    // The single timer has fired and no work is left, so there is no next deadline to report.
    EXPECT_EQ(loop->service(), RunLoop::kNever);
    // The driver is a local and the loop lives on, so it must be detached before the test returns.
    loop->setDriver(nullptr);
    loop->removeTimer(id);
    loop->setVirtualTime(false);
}

// Between two services the driver hears only of deadlines earlier than the
// earliest it was told of; every timer still fires.
TEST(RunLoop, TheDriverIsAskedAgainOnlyForAnEarlierDeadlineUntilTheNextService)
{
    RecordingDriver driver;
    RunLoop* loop = RunLoop::current();
    loop->setVirtualTime(true);
    loop->setDriver(&driver);
    int fired = 0;
    // The steps build on one another, and each list holds all wake-ups asked for so far; a list
    // equal to the one before means that the step asked for none. No virtual time passes between
    // them. After the service the timer at 9 makes the loop ask for 2, its earliest deadline, and
    // not for 9. A newly set driver is told that deadline straight away.
    const struct {
        const char* what;
        std::function<void()> step;
        std::vector<double> wakeUps;
    } steps[] = {
        {"a first timer", [&] { loop->addTimer(5, 0, [&] { ++fired; }); }, {5}},
        {"a later timer", [&] { loop->addTimer(7, 0, [&] { ++fired; }); }, {5}},
        {"one as late as the first", [&] { loop->addTimer(5, 0, [&] { ++fired; }); }, {5}},
        {"an earlier timer", [&] { loop->addTimer(2, 0, [&] { ++fired; }); }, {5, 2}},
        {"posted work", [&] { loop->perform([] {}); }, {5, 2, 0}},
        {"more posted work", [&] { loop->perform([] {}); }, {5, 2, 0}},
        {"a service", [&] { EXPECT_DOUBLE_EQ(loop->service(), 2); }, {5, 2, 0}},
        {"a later timer after it: the next deadline", [&] { loop->addTimer(9, 0, [&] { ++fired; }); }, {5, 2, 0, 2}},
        {"a new driver", [&] { loop->setDriver(&driver); }, {5, 2, 0, 2, 2}},
        {"a later timer with it", [&] { loop->addTimer(3, 0, [&] { ++fired; }); }, {5, 2, 0, 2, 2}},
    };
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(driver.wakeUps, s.wakeUps) << s.what;
    }
    loop->runFor(10); // stands in for the driver's own timer
    // Six steps add a single-shot timer, the latest due at 9, so a run of 10 covers them all.
    EXPECT_EQ(fired, 6);
    loop->setDriver(nullptr);
    loop->setVirtualTime(false);
}
