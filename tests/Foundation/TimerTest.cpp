/*
 * Drives timers and the shared idle timer through a run loop set to virtual time, so intervals can
 * be checked to exact seconds. The VirtualTime fixture switches the clock, and IdleTimerTest adds
 * a fake input source that reports whatever the test last stored in idle. Target records the calls
 * it receives. Since the idle timer is shared between tests, every handler added is removed again
 * before its test ends.
 */
#include "Foundation/IdleTimer.h"
#include "Foundation/String.h"
#include "Foundation/Timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace ZFoundation;
using Platform::RunLoop;

namespace {

class VirtualTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        loop = RunLoop::current();
        loop->setVirtualTime(true);
        start = loop->time();
    }
    // The run loop is not owned by the fixture, so the virtual clock must be switched off for
    // whoever uses the loop next.
    void TearDown() override { loop->setVirtualTime(false); }
    double elapsed() const { return loop->time() - start; }

    RunLoop* loop = nullptr;
    double start = 0;
};

class Target : public String {
public:
    std::vector<double> firedAt;
    void onTimer(Timer*) { firedAt.push_back(RunLoop::current()->time()); }
    void onIdle() { ++idleCalls; }
    int idleCalls = 0;
};

// Reads through a pointer to the fixture's variable, so a new value assigned there counts from the
// next query on.
struct FakeIdle : Platform::IdleTimeSource {
    double* idle;
    explicit FakeIdle(double* i) : idle(i) {}
    double secondsSinceLastInput() override { return *idle; }
};

} // namespace

TEST_F(VirtualTime, OneShotTimerFiresOnceAfterItsInterval)
{
    auto target = adopt(new Target());
    Timer timer(target.get(), &Target::onTimer, false, 2);
    loop->runFor(7);
    ASSERT_EQ(target->firedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(target->firedAt[0] - start, 2);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(VirtualTime, RepeatingTimerFiresUntilDestroyed)
{
    auto target = adopt(new Target());
    auto timer = std::make_unique<Timer>(target.get(), &Target::onTimer, true, 2);
    loop->runFor(7);
    // Seven seconds at an interval of two allow firings at 2, 4 and 6.
    EXPECT_EQ(target->firedAt.size(), 3u);
    timer.reset();
    loop->runFor(10);
    EXPECT_EQ(target->firedAt.size(), 3u);
}

TEST_F(VirtualTime, TimerDestroyedBeforeItFiresNeverRuns)
{
    int calls = 0;
    auto timer = std::make_unique<Timer>([](Timer*, void* c) { ++*static_cast<int*>(c); }, &calls, false, 1);
    loop->runFor(0.5);
    timer.reset();
    loop->runFor(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(VirtualTime, TimerMayBeDestroyedByItsOwnHandler)
{
    struct Holder {
        std::unique_ptr<Timer> timer;
        int calls = 0;
    } holder;
    holder.timer = std::make_unique<Timer>(
        [](Timer* t, void* c) {
            auto* h = static_cast<Holder*>(c);
            EXPECT_EQ(t, h->timer.get());
            ++h->calls;
            // Destroys the timer while its own callback is still running, so t must not be touched
            // afterwards. The timer repeats each second, so without this the five seconds would
            // bring more calls.
            h->timer.reset();
        },
        &holder, true, 1);
    loop->runFor(5);
    EXPECT_EQ(holder.calls, 1);
}

class IdleTimerTest : public VirtualTime {
protected:
    void SetUp() override
    {
        VirtualTime::SetUp();
        IdleTimer::shared()->setIdleTimeSource(std::make_unique<FakeIdle>(&idle));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp. The source points at idle, so it has to go before
        // the fixture does.
        IdleTimer::shared()->setIdleTimeSource(nullptr);
        VirtualTime::TearDown();
    }
    double idle = 0;
};

TEST_F(IdleTimerTest, HandlerRunsOnceBothIntervalsHavePassed)
{
    auto observer = adopt(new Target());
    IdleTimer* idleTimer = IdleTimer::shared();
    idleTimer->addHandler(observer.get(), &Target::onIdle, 90);
    // One reference is the test's and the other is held by the idle timer until the handler is
    // removed.
    EXPECT_EQ(observer->retainCount(), 2);

    idle = 1000; // idle long enough, but not registered long enough
    loop->runFor(89.5);
    EXPECT_EQ(observer->idleCalls, 0);
    idle = 10; // registered long enough, but the user came back
    loop->runFor(10);
    EXPECT_EQ(observer->idleCalls, 0);
    // Exactly 90 is enough. The registration is already 99.5 seconds old, so the next one-second
    // tick makes the call.
    idle = 90;
    loop->runFor(1);
    EXPECT_EQ(observer->idleCalls, 1);
    // Called on every tick until removed.
    loop->runFor(2);
    EXPECT_EQ(observer->idleCalls, 3);

    idleTimer->removeHandler(observer.get());
    EXPECT_EQ(observer->retainCount(), 1);
    EXPECT_FALSE(idleTimer->isPolling());
}

TEST_F(IdleTimerTest, TheUserIsIdleFromTheIntervalOn)
{
    struct Case {
        double idleSeconds, interval;
        bool idle;
    } cases[] = {
        {0, 0, true}, {0, 0.5, false}, {59.5, 60, false}, {60, 60, true}, {3600, 60, true},
    };
    for (const Case& c : cases) {
        // The limit is inclusive: 60 of 60 seconds counts as idle, 59.5 does not.
        idle = c.idleSeconds;
        EXPECT_EQ(IdleTimer::shared()->isUserIdle(c.interval), c.idle) << c.idleSeconds << " of " << c.interval;
    }
    // Asking starts no polling.
    EXPECT_FALSE(IdleTimer::shared()->isPolling());
}

TEST_F(IdleTimerTest, ReRegisteringKeepsOneRecordAndRestartsTheInterval)
{
    auto observer = adopt(new Target());
    IdleTimer* idleTimer = IdleTimer::shared();
    idle = 1000;
    idleTimer->addHandler(observer.get(), &Target::onIdle, 10);
    loop->runFor(8);
    // Registered again at 8 seconds, so the handler is due at 18 instead of 10. The run to 16 must
    // stay silent, and the run to 19 must call it.
    idleTimer->addHandler(observer.get(), &Target::onIdle, 10);
    EXPECT_EQ(idleTimer->handlerCount(), 1u);
    EXPECT_EQ(observer->retainCount(), 2);
    loop->runFor(8);
    EXPECT_EQ(observer->idleCalls, 0);
    loop->runFor(3);
    EXPECT_GT(observer->idleCalls, 0);
    idleTimer->removeHandler(observer.get());
}

TEST_F(IdleTimerTest, HandlerRemovingItselfRunsOnceAndPollingFollowsTheRecords)
{
    // Static so that the lambda below can use it without a capture, which keeps it convertible to
    // a plain function pointer.
    static IdleTimer* idleTimer = IdleTimer::shared();
    auto observer = adopt(new Target());
    auto removeSelf = [](Object* o) {
        static_cast<Target*>(o)->onIdle();
        // Removes the record from inside the call the idle timer is making. With no record left,
        // polling stops too.
        idleTimer->removeHandler(o);
    };
    idle = 1000;
    idleTimer->addHandler(observer.get(), removeSelf, 1);
    EXPECT_TRUE(idleTimer->isPolling());
    loop->runFor(5);
    EXPECT_EQ(observer->idleCalls, 1);
    EXPECT_FALSE(idleTimer->isPolling());
    // Adding a handler after polling has stopped must start it again.
    idleTimer->addHandler(observer.get(), removeSelf, 1);
    EXPECT_TRUE(idleTimer->isPolling());
    loop->runFor(5);
    EXPECT_EQ(observer->idleCalls, 2);
}

TEST(IdleTimeSource, NotedInputResetsTheIdleTime)
{
    Platform::noteUserInput();
    // This test runs on the real clock, so it can only check bounds, not an exact value.
    EXPECT_LT(Platform::secondsSinceNotedInput(), 1.0);
    EXPECT_GE(Platform::secondsSinceNotedInput(), 0.0);
}
