/*
 * Checks the order of notification deliveries, the lifetime of the objects involved and the
 * end-of-burst call to the delegate. A post puts one delivery for each observer on a shared queue
 * and drains that queue before it returns, so a handler that posts starts a nested drain.
 * Listeners, the delegate and the test steps append to one log, and comparing the whole log checks
 * what happened and in which order. Since the queue outlives each test, the fixture installs its
 * delegate before a test and detaches it afterwards.
 */
#include "Foundation/Notification.h"
#include "Foundation/NotificationQueue.h"
#include "Foundation/ObserverProxy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZFoundation;

namespace {

// Events of all participants in the order they happen. SetUp clears it, so a test sees only its
// own entries.
std::vector<std::string> g_log;

// An observer with a chosen hash (so its bucket is known) that logs its
// deliveries and can run an extra step inside one.
class Listener : public Object {
    ZF_CLASS(Listener)
public:
    Listener(std::string name, uint64_t hash) : name(std::move(name)), _hash(hash) {}
    uint64_t hash() const override { return _hash; }

    void heard(Notification*, void* context)
    {
        // A context that is not null is read as a std::string, so tests must pass a pointer to one
        // or null.
        g_log.push_back(name + (context ? ":" + *static_cast<std::string*>(context) : ""));
        if (onHeard) {
            // The step is moved into a local before it runs. It can then assign onHeard again or
            // drop the listener without destroying the function that is executing.
            auto step = std::move(onHeard);
            step();
        }
    }

    std::string name;
    std::function<void()> onHeard;

protected:
    void free() override
    {
        // Logged before the base class frees the object, so the entry marks when the last
        // reference went away.
        g_log.push_back(name + " freed");
        Object::free();
    }

private:
    uint64_t _hash;
};
ZF_DEFINE_ROOT_CLASS(Listener)

class Finished : public NotificationQueueDelegate {
public:
    void notificationQueueDidFinish() override { g_log.push_back("finished"); }
};

class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        NotificationQueue::shared().setDelegate(&finished);
    }
    void TearDown() override
    {
        // The queue would otherwise keep a pointer to the member finished after the fixture is
        // destroyed.
        NotificationQueue::shared().setDelegate(nullptr);
        // A delivery left waiting here would run in the middle of a later test.
        EXPECT_TRUE(NotificationQueue::shared().isEmpty());
    }
    ObjPtr<Listener> listener(const char* name, uint64_t hash)
    {
        return adopt(new Listener(name, hash));
    }

    Finished finished;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(NotificationTest, DeliversInBucketOrderNewestFirstWithinABucket)
{
    Notification n;
    // Hash 53 falls into bucket 3 beside hash 3, and 7 is a later bucket. So c is heard before b,
    // being newer in the same bucket, and a comes last although it was added first.
    auto a = listener("a", 7), b = listener("b", 3), c = listener("c", 53);
    n.addObserver<&Listener::heard>(a.get());
    n.addObserver<&Listener::heard>(b.get());
    n.addObserver<&Listener::heard>(c.get()); // bucket 3, after b
    n.post();
    n.post(); // no coalescing
    EXPECT_EQ(g_log, (Log{"c", "b", "a", "finished", "c", "b", "a", "finished"}));
    // The listeners are declared after the notification and go out of scope before it, so they are
    // unregistered while both still exist.
    for (auto* l : {a.get(), b.get(), c.get()})
        n.removeObserver(l);
}

TEST_F(NotificationTest, SecondRegistrationKeepsTheFirstHandlerAndContext)
{
    Notification n;
    auto a = listener("a", 1);
    std::string first = "first", second = "second";
    n.addObserver<&Listener::heard>(a.get(), &first);
    // Ignored, because this observer is already registered: the count stays at 1 and the context
    // remains the first string.
    n.addObserver<&Listener::heard>(a.get(), &second);
    EXPECT_EQ(n.observerCount(), 1u);
    n.post();
    EXPECT_EQ(g_log, (Log{"a:first", "finished"}));
    n.removeObserver(a.get());
    n.removeObserver(a.get()); // not registered any more: harmless
    EXPECT_EQ(n.observerCount(), 0u);
}

TEST_F(NotificationTest, PostWithoutObserversTellsTheDelegateNothing)
{
    // One notification never had an observer and the other lost its only one. Neither post starts
    // a burst, so there is no "finished" either.
    Notification never, emptied;
    auto a = listener("a", 1);
    emptied.addObserver<&Listener::heard>(a.get());
    emptied.removeObserver(a.get());
    never.post();
    emptied.post();
    EXPECT_TRUE(g_log.empty());
}

TEST_F(NotificationTest, PostsFromHandlersQueueBehindWaitingDeliveriesAndOneBurstEndsOnce)
{
    Notification n1, n2;
    auto a = listener("a", 1), b = listener("b", 2), x = listener("x", 3);
    n1.addObserver<&Listener::heard>(a.get());
    n1.addObserver<&Listener::heard>(b.get());
    n2.addObserver<&Listener::heard>(x.get());
    // When this step posts n2, b's delivery of n1 is still waiting in the queue.
    a->onHeard = [&] {
        n2.post();
        g_log.push_back("a returns");
    };
    n1.post();
    // The nested drain delivers b (queued earlier) before x, and the burst
    // ends inside it, before a's handler returns.
    EXPECT_EQ(g_log, (Log{"a", "b", "x", "finished", "a returns"}));
    n1.removeObserver(a.get());
    n1.removeObserver(b.get());
    n2.removeObserver(x.get());
}

TEST_F(NotificationTest, ObserverAddedDuringDeliveryHearsOnlyLaterPosts)
{
    Notification n;
    auto a = listener("a", 1), late = listener("late", 2);
    n.addObserver<&Listener::heard>(a.get());
    // The bucket of late comes after that of a, so a post that walked the live table would still
    // reach it. Its silence in the first burst shows that the deliveries are settled before a
    // handler runs.
    a->onHeard = [&] { n.addObserver<&Listener::heard>(late.get()); };
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "finished"}));
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "finished", "a", "late", "finished"}));
    n.removeObserver(a.get());
    n.removeObserver(late.get());
}

namespace {
// A plain function, so that the same handler can go both to addObserver and into an ObserverRecord
// built by hand.
void logHandler(Object* observer, Notification* n, void* context) { static_cast<Listener*>(observer)->heard(n, context); }
} // namespace

TEST_F(NotificationTest, RemovingAnObserverDropsOnlyItsQueuedDeliveriesOfThatNotification)
{
    Notification n1, n2;
    auto f = listener("f", 1), a = listener("a", 2);
    std::string in1 = "n1", in2 = "n2";
    n1.addObserver(f.get(), logHandler, &in1);
    n1.addObserver(a.get(), logHandler, &in1);
    n2.addObserver(a.get(), logHandler, &in2);
    f->onHeard = [&] { n1.removeObserver(a.get()); };

    // One burst holding f's and a's deliveries of n1 and a's of n2.
    NotificationQueue& queue = NotificationQueue::shared();
    // The records are queued directly because n1.post() would drain them before a delivery of n2
    // could join the burst. They are separate objects from the registrations, so removal has to
    // match by notification and observer: a's record for n1 goes, and its record for n2 stays.
    for (auto [n, l, c] : {std::tuple{&n1, f.get(), &in1}, {&n1, a.get(), &in1}, {&n2, a.get(), &in2}})
        queue.enqueue(adopt(new ObserverRecord(n, l, logHandler, c)).get());
    queue.drain();
    EXPECT_EQ(g_log, (Log{"f:n1", "a:n2", "finished"}));
    n1.removeObserver(f.get());
    n2.removeObserver(a.get());
}

TEST_F(NotificationTest, ObserverThatUnregistersAndDropsItselfDuringItsDeliveryLivesUntilItReturns)
{
    Notification n;
    auto a = listener("a", 1);
    n.addObserver<&Listener::heard>(a.get());
    // The step resets a, so it needs a plain pointer to reach the listener afterwards.
    Listener* raw = a.get();
    raw->onHeard = [&] {
        n.removeObserver(raw);
        // This gives up the test's own reference. The listener survives until its handler returns
        // because the delivery in progress still holds one, and "a freed" therefore follows "still
        // alive".
        a.reset();
        g_log.push_back(raw->name + " still alive");
    };
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "a still alive", "a freed", "finished"}));
    // The notification has no observer left, so the log stays at four entries.
    n.post();
    EXPECT_EQ(g_log.size(), 4u);
}

TEST_F(NotificationTest, ObserverFreedByAnotherHandlerLosesItsQueuedDelivery)
{
    Notification n;
    auto a = listener("a", 1), b = listener("b", 2);
    n.addObserver<&Listener::heard>(a.get());
    n.addObserver<&Listener::heard>(b.get());
    // Unregistering comes first and discards b's waiting delivery, so after the reset nothing
    // keeps b alive. It is freed without having heard the post.
    a->onHeard = [&] {
        n.removeObserver(b.get());
        b.reset();
    };
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "b freed", "finished"}));
    n.removeObserver(a.get());
}

TEST_F(NotificationTest, DeletingASubjectDuringDeliveryDropsItsWaitingDeliveries)
{
    // Allocated on the heap so that a handler can delete it while post() is still running. That
    // means post() must not touch the notification once the handlers have started.
    auto* n = new Notification();
    auto a = listener("a", 1), b = listener("b", 2);
    n->addObserver<&Listener::heard>(a.get());
    n->addObserver<&Listener::heard>(b.get());
    a->onHeard = [&] { delete n; };
    n->post();
    EXPECT_EQ(g_log, (Log{"a", "finished"}));
}

TEST_F(NotificationTest, CascadeOfSelfPostsDeliversEveryPostAndFinishesOnce)
{
    Notification n;
    auto a = listener("a", 1);
    n.addObserver<&Listener::heard>(a.get());
    int remaining = 3;
    std::function<void()> again = [&] {
        if (remaining-- > 0) {
            // The step must be armed again before posting, because the post delivers to a before
            // it returns. The test's own post and three from the handler make four deliveries, and
            // "finished" appears once, when the innermost drain empties the queue.
            a->onHeard = again;
            n.post();
        }
    };
    a->onHeard = again;
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "a", "a", "a", "finished"}));
    n.removeObserver(a.get());
}

TEST_F(NotificationTest, DelegateCallbackCanBeReplacedAndCleared)
{
    NotificationQueue& queue = NotificationQueue::shared();
    Notification n;
    auto a = listener("a", 1);
    n.addObserver<&Listener::heard>(a.get());

    // This takes the place of the fixture's delegate, so "finished" does not appear in this log.
    queue.setDelegateCallback([] { g_log.push_back("one"); });
    n.post();
    queue.setDelegateCallback([] {
        g_log.push_back("two");
        // Replacing the delegate from inside its own call is safe.
        NotificationQueue::shared().setDelegateCallback([] { g_log.push_back("three"); });
    });
    n.post();
    n.post();
    // Clearing the callback leaves no delegate at all. The next post still reaches a, but nothing
    // is logged after it.
    queue.setDelegateCallback(nullptr);
    EXPECT_EQ(queue.delegate(), nullptr);
    n.post();
    EXPECT_EQ(g_log, (Log{"a", "one", "a", "two", "a", "three", "a"}));
    n.removeObserver(a.get());
}

TEST_F(NotificationTest, ObserverProxyRunsItsActionOnEveryPost)
{
    Notification n;
    int calls = 0;
    auto proxy = adopt(new ObserverProxy([&] { ++calls; }));
    // No context is needed, since the action is stored in the proxy that is registered as the
    // observer.
    n.addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    n.post();
    n.post();
    EXPECT_EQ(calls, 2);
    n.removeObserver(proxy.get());
    n.post();
    EXPECT_EQ(calls, 2);
}
