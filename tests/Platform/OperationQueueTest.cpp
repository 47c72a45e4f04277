/*
 * Runs operations on real worker threads and checks when their bodies and completions run. Bodies
 * record what they did in a shared trace or in atomics, and the test thread reads these after
 * waiting for an operation or a queue. Queues are often suspended first, so that dependencies and
 * cancellations are in place before a body can start. Completions are delivered only while the
 * main loop turns, so tests that expect one must spin it from the test thread.
 */
#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using Platform::Operation;
using Platform::OperationQueue;
using Platform::RunLoop;

namespace {

// Names in the order their bodies ran, from any thread.
struct Trace {
    std::mutex mutex;
    std::vector<int> order;
    void add(int n)
    {
        std::lock_guard lock(mutex);
        order.push_back(n);
    }
    // Returns a copy taken under the lock, so a test can look at it while workers are still
    // adding.
    std::vector<int> read()
    {
        std::lock_guard lock(mutex);
        return order;
    }
};

// The body keeps a reference to the trace, so the trace must outlive the operation's run.
std::shared_ptr<Operation> traced(Trace& trace, int n)
{
    return std::make_shared<Operation>([&trace, n] { trace.add(n); });
}

// Has to be called on the main thread. The result tells whether done came true, so callers assert
// on it.
bool spinMainUntil(const std::function<bool()>& done) { return RunLoop::main()->runUntil(done, 10); }

} // namespace

TEST(OperationQueue, RunsEachOperationAfterItsDependenciesAcrossQueues)
{
    Trace trace;
    OperationQueue first("first"), second("second", 1);
    auto a = traced(trace, 1), b = traced(trace, 2), c = traced(trace, 3);
    ASSERT_TRUE(b->addDependency(a));
    ASSERT_TRUE(c->addDependency(a));
    // With this the only order allowed is 1, 2, 3: b needs a, and c needs both.
    ASSERT_TRUE(c->addDependency(b));
    // Queued in reverse, on two queues.
    second.addOperation(c);
    first.addOperation(b);
    // Suspending after b was queued is early enough, because b cannot start before a, which is not
    // queued yet.
    first.setSuspended(true);
    first.addOperation(a);
    // Time for the second queue, which is not suspended, to run c too early if it ignored the
    // dependencies.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(trace.read().empty()) << "a suspended prerequisite holds back its dependents";
    first.setSuspended(false);
    c->waitUntilFinished();
    EXPECT_EQ(trace.read(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(first.addOperation(a)) << "an operation runs once";
}

TEST(OperationQueue, RefusesCyclesAndLateDependencies)
{
    auto a = std::make_shared<Operation>(), b = std::make_shared<Operation>(), c = std::make_shared<Operation>();
    EXPECT_FALSE(a->addDependency(a));
    ASSERT_TRUE(b->addDependency(a));
    ASSERT_TRUE(c->addDependency(b));
    // This would close a ring: a waits for c, c for b, and b for a, so none could ever start.
    EXPECT_FALSE(a->addDependency(c));
    OperationQueue queue("q");
    queue.setSuspended(true);
    queue.addOperation(a);
    auto late = std::make_shared<Operation>();
    EXPECT_TRUE(a->addDependency(late)) << "a waiting operation still takes prerequisites";
    queue.setSuspended(false);
    // Time for a to run if it ignored its new prerequisite, which is not in any queue yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(a->isFinished());
    queue.addOperation(late);
    a->waitUntilFinished();
    EXPECT_FALSE(a->addDependency(std::make_shared<Operation>())) << "finished";
}

TEST(OperationQueue, CompletionsRunOnTheMainLoopAlsoWhenCancelled)
{
    OperationQueue queue("q");
    queue.setSuspended(true);
    std::atomic<bool> ran{false};
    auto skipped = std::make_shared<Operation>([&] { ran = true; });
    auto after = std::make_shared<Operation>();
    after->addDependency(skipped);
    // Needs no lock: both completions run on this thread, which is also the one that reads it.
    std::vector<std::thread::id> completedOn;
    skipped->setCompletion([&] { completedOn.push_back(std::this_thread::get_id()); });
    after->setCompletion([&] { completedOn.push_back(std::this_thread::get_id()); });
    queue.addOperation(skipped);
    queue.addOperation(after);
    // Cancelled while the queue is suspended, so its body cannot have started.
    skipped->cancel();
    queue.setSuspended(false);
    after->waitUntilFinished();
    EXPECT_TRUE(completedOn.empty()) << "completions wait for the main loop's turn";
    ASSERT_TRUE(spinMainUntil([&] { return completedOn.size() == 2; }));
    EXPECT_FALSE(ran) << "a cancelled operation skips its body";
    EXPECT_FALSE(after->isCancelled()) << "its dependent still runs";
    for (auto id : completedOn)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(OperationQueue, CancelAllReachesRunningAndWaitingOperations)
{
    OperationQueue queue("q", 1);
    std::atomic<bool> started{false}, waitingRan{false};
    // The body polls its own flag, as a long layout step does.
    Operation* raw = nullptr;
    // The body uses a plain pointer to its own operation. A shared one would make the operation
    // own itself and never be freed. The pointer is set before the operation is queued, so the
    // worker never sees it null.
    auto polling = std::make_shared<Operation>([&] {
        started = true;
        while (!raw->isCancelled())
            std::this_thread::yield();
    });
    raw = polling.get();
    queue.addOperation(polling);
    queue.addOperation([&] { waitingRan = true; });
    // Cancelling before the body has started would just skip it and leave the running case
    // untested. With a width of 1 the second operation cannot start meanwhile.
    while (!started)
        std::this_thread::yield();
    queue.cancelAllOperations();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(polling->isFinished());
    EXPECT_FALSE(waitingRan);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, RunsUpToItsWidthAtOnce)
{
    for (size_t width : {1u, 3u}) {
        OperationQueue queue("q", width);
        std::atomic<int> now{0}, most{0};
        for (int i = 0; i < 12; ++i)
            queue.addOperation([&] {
                // Counts this body in and raises most to that count if it is higher. Say n is 3
                // and seen is 1, but another body has just stored 2: the exchange fails, seen
                // becomes 2, and the next try stores 3.
                int n = ++now;
                int seen = most.load();
                while (n > seen && !most.compare_exchange_weak(seen, n)) { }
                // Each stays until the width has run at once (or a while has
                // passed): a loaded machine starts threads late.
                auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
                while (most.load() < int(width) && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                // A little longer, so that a body started beyond the width would overlap these and
                // push most above it.
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                --now;
            });
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(most.load(), int(width)) << "width " << width;
    }
}

TEST(OperationQueue, DroppingTheQueueNeverWaitsForItsThreads)
{
    // Dropped from one of its own operations, as a run does when it ends.
    auto queue = std::make_unique<OperationQueue>("q");
    // Holds the body back until addOperation has returned. Otherwise the body could destroy the
    // queue while that call is still inside it.
    std::mutex holder;
    std::atomic<bool> dropped{false};
    auto last = std::make_shared<Operation>([&] {
        std::lock_guard lock(holder);
        queue.reset();
        dropped = true;
    });
    {
        std::lock_guard lock(holder);
        queue->addOperation(last);
    }
    // Waits on the operation, since the queue may already be gone.
    last->waitUntilFinished();
    EXPECT_TRUE(dropped);

    // Dropped by its owner while a body still runs: returns at once.
    std::atomic<bool> release{false};
    // Runs until release is set, which happens only after the queue is dropped. If dropping waited
    // for this body, the test would hang there.
    auto slow = std::make_shared<Operation>([&] {
        while (!release)
            std::this_thread::yield();
    });
    auto waiting = std::make_shared<Operation>();
    auto other = std::make_unique<OperationQueue>("q", 1);
    other->addOperation(slow);
    other->addOperation(waiting);
    other.reset();
    release = true;
    // Dropping the queue cancelled this operation, but it must still finish, or whoever waits for
    // it would be stuck.
    waiting->waitUntilFinished();
    EXPECT_TRUE(waiting->isCancelled());
}

TEST(OperationQueue, ManyOperationsWithRandomDependenciesFinishInOrder)
{
    Trace trace;
    OperationQueue a("a"), b("b", 2);
    // Both stay suspended until every operation is linked, so each cancel comes before its body
    // could run. The exact check on cancelled operations below depends on that.
    a.setSuspended(true);
    b.setSuspended(true);
    // A fixed seed gives the same dependencies on every run.
    std::mt19937 random(7);
    std::vector<std::shared_ptr<Operation>> ops;
    std::vector<std::vector<size_t>> prerequisites;
    for (int i = 0; i < 400; ++i) {
        auto op = traced(trace, i);
        prerequisites.emplace_back();
        // Prerequisites are picked from earlier operations, so no cycle can form. Operation 0 has
        // none, which also avoids a remainder by zero; operation 1 gets operation 0 three times,
        // so repeats are covered too.
        for (int k = 0; k < 3 && i > 0; ++k) {
            prerequisites.back().push_back(random() % i);
            op->addDependency(ops[prerequisites.back().back()]);
        }
        ops.push_back(op);
        (i % 2 ? a : b).addOperation(op);
        // Cancels one operation picked so far, at eight points from 0 to 350. The first time only
        // operation 0 exists, so it is the one cancelled.
        if (i % 50 == 0)
            ops[random() % ops.size()]->cancel();
    }
    a.setSuspended(false);
    b.setSuspended(false);
    a.waitUntilAllOperationsAreFinished();
    b.waitUntilAllOperationsAreFinished();
    // Each body that ran came after the bodies of its prerequisites that ran.
    std::vector<size_t> position(ops.size(), SIZE_MAX);
    auto order = trace.read();
    for (size_t k = 0; k < order.size(); ++k)
        position[order[k]] = k;
    for (size_t i = 0; i < ops.size(); ++i) {
        EXPECT_TRUE(ops[i]->isFinished());
        // SIZE_MAX marks a body that never ran, which must be the case for the cancelled
        // operations and no others.
        EXPECT_EQ(position[i] == SIZE_MAX, ops[i]->isCancelled());
        for (size_t prerequisite : prerequisites[i]) {
            if (position[i] != SIZE_MAX && position[prerequisite] != SIZE_MAX) {
                EXPECT_LT(position[prerequisite], position[i]);
            }
        }
    }
}

TEST(OperationQueue, ShortLivedQueuesReuseWorkersAndLoseNoWork)
{
    // Queues made and dropped one after another from two threads at once,
    // as layout runs do: workers of a dropped queue take the next one.
    std::mutex idsMutex;
    // Filled by workers of both threads' queues, hence the mutex. It is read without it only after
    // everything has finished.
    std::set<pid_t> workerIds;
    auto rounds = [&](int seed) {
        // Each thread has its own generator, as one shared between them would need a lock.
        std::mt19937 random(seed);
        for (int round = 0; round < 30; ++round) {
            Trace trace;
            auto queue = std::make_unique<OperationQueue>("short", 1 + random() % 3);
            auto first = traced(trace, 0);
            auto last = traced(trace, 9);
            queue->addOperation(first);
            for (int i = 1; i <= 5; ++i) {
                auto middle = std::make_shared<Operation>([&trace, &idsMutex, &workerIds, i] {
                    {
                        std::lock_guard lock(idsMutex);
                        workerIds.insert(pid_t(syscall(SYS_gettid)));
                    }
                    trace.add(i);
                });
                middle->addDependency(first);
                // The last operation waits for all five middle ones and each of those for the
                // first. Waiting for the last therefore means that seven bodies have run: 0, then
                // 1 to 5 in some order, then 9.
                last->addDependency(middle);
                queue->addOperation(middle);
            }
            queue->addOperation(last);
            last->waitUntilFinished();
            queue.reset();
            auto order = trace.read();
            ASSERT_EQ(order.size(), 7u) << "round " << round;
            EXPECT_EQ(order.front(), 0);
            EXPECT_EQ(order.back(), 9);
        }
    };
    std::thread other(rounds, 2);
    rounds(1);
    other.join();
    // Without reuse each of the 60 queues would start threads of its own.
    EXPECT_LT(workerIds.size(), 30u);
}

namespace {

// Held by an operation's body; takes a while to free, as a layout's graph does.
struct SlowToFree {
    explicit SlowToFree(std::atomic<bool>& freed) : freed(freed) { }
    // A copy would set freed when it was destroyed, while the original was still held.
    SlowToFree(const SlowToFree&) = delete;
    std::atomic<bool>& freed;
    ~SlowToFree()
    {
        // Long enough for a completion or a wait that does not hold off for the freeing to be
        // caught with freed still false.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        freed = true;
    }
};

// Once this returns, the body is the sole owner of the held object, so it is freed when the body
// is.
std::shared_ptr<Operation> holding(std::atomic<bool>& freed)
{
    auto held = std::make_shared<SlowToFree>(freed);
    return std::make_shared<Operation>([held] { });
}

} // namespace

// What waits for an operation (its completion, its dependent's completion, a
// wait for the queue) never runs while a worker still frees what it held: a
// program or test that ends then would free it beside its own teardown. The
// queue is suspended until only it holds the operations.
TEST(OperationQueue, NothingWaitingForAnOperationRunsBesideTheWorkerFreeingIt)
{
    {
        SCOPED_TRACE("its completion");
        OperationQueue queue("q");
        queue.setSuspended(true);
        std::atomic<bool> freed{false};
        // Plain flags are enough, as the completion runs on this thread's main loop.
        bool freedAtCompletion = false, completed = false;
        auto op = holding(freed);
        op->setCompletion([&] { freedAtCompletion = freed; completed = true; });
        queue.addOperation(op);
        // Dropped while the queue is suspended. If the test kept its reference, the operation
        // would not be freed by the worker and freed would stay false.
        op.reset();
        queue.setSuspended(false);
        ASSERT_TRUE(spinMainUntil([&] { return completed; }));
        EXPECT_TRUE(freedAtCompletion);
    }
    {
        SCOPED_TRACE("a dependent's completion, the dependent holding the prerequisite");
        OperationQueue queue("q");
        queue.setSuspended(true);
        std::atomic<bool> freed{false};
        bool freedAtCompletion = false, completed = false;
        auto first = holding(freed);
        auto second = std::make_shared<Operation>();
        // The dependent may keep its prerequisite alive, so the held object can last until the
        // dependent itself is let go.
        second->addDependency(first);
        second->setCompletion([&] { freedAtCompletion = freed; completed = true; });
        queue.addOperation(first);
        queue.addOperation(second);
        first.reset();
        second.reset();
        queue.setSuspended(false);
        ASSERT_TRUE(spinMainUntil([&] { return completed; }));
        EXPECT_TRUE(freedAtCompletion);
    }
    {
        SCOPED_TRACE("a wait for the whole queue");
        OperationQueue queue("q");
        queue.setSuspended(true);
        std::atomic<bool> freed{false};
        queue.addOperation(holding(freed));
        queue.setSuspended(false);
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_TRUE(freed);
    }
}
