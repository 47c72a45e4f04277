// Row values read on other threads while merges replace them: a merge
// stores each received value in the row object and lets the old one go, so
// a reader must hold what it reads (a retained object or a copied number).
// Run under ThreadSanitizer (scripts/test.sh) a borrowed value read after
// the merge freed it shows as a race.

#include "SyncTestSupport.h"

#include <atomic>
#include <thread>

namespace SyncTest {

using namespace ZFoundation;

TEST(ReadersDuringMerge, TypedAndRetainedValuesStayValidWhileMergesReplaceThem)
{
    TestClock clock;
    Replica source;
    Replica receiver;
    constexpr int kTasks = 40;
    auto title = str("title");
    auto due = str("dueDate");
    auto done = str("complete");
    auto day = str("dueDay");
    std::vector<ZCRDT::CRDTObject*> written;
    for (int i = 0; i < kTasks; ++i) {
        ZCRDT::CRDTObject* task = source.create("task");
        task->setObject(title.get(), str(("task " + std::to_string(i)).c_str()).get());
        written.push_back(task);
    }
    ASSERT_TRUE(source.db->commit());
    ASSERT_TRUE(receiver.merge(source.changes()));
    std::vector<ObjPtr<ZCRDT::CRDTObject>> held;
    for (ZCRDT::CRDTObject* task : written)
        held.emplace_back(receiver.find("task", task->uuid()));
    for (auto& task : held)
        ASSERT_TRUE(task);

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> malformed{0};
    auto reader = [&] {
        while (!stop.load()) {
            for (auto& task : held) {
                ObjPtr<String> text = task->retainedStringForKey(title.get());
                // Every title the source writes starts with "task ".
                if (!text || text->utf8().rfind("task ", 0) != 0)
                    ++malformed;
                auto [found, date] = task->doubleForKey(due.get());
                if (found && date < 0)
                    ++malformed;
                (void)task->boolForKey(done.get());
                if (task->intForKey(day.get()) < 0 || task->longLongForKey(day.get()) < 0)
                    ++malformed;
            }
            ++reads;
        }
    };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i)
        readers.emplace_back(reader);

    int64_t sent = 0;
    for (int round = 1; round <= 30; ++round) {
        clock.seconds += 1;
        for (int i = 0; i < kTasks; ++i) {
            ZCRDT::CRDTObject* task = written[i];
            task->setObject(title.get(), str(("task " + std::to_string(i) + " round " + std::to_string(round)).c_str()).get());
            task->setDouble(due.get(), 1000.0 * round + i);
            task->setBool(done.get(), round % 2);
            task->setInt(day.get(), round);
        }
        ASSERT_TRUE(source.db->commit());
        int64_t newest = sent;
        auto message = adopt(source.db->changesJSONSince(sent, newest));
        ASSERT_TRUE(message);
        sent = newest;
        ASSERT_TRUE(receiver.merge(message->utf8()));
    }
    for (int tries = 0; reads.load() < 3 && tries < 1000; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    stop = true;
    for (std::thread& thread : readers)
        thread.join();
    EXPECT_EQ(malformed.load(), 0);
    EXPECT_GT(reads.load(), 0);
    // The held objects show the last round.
    EXPECT_EQ(held[3]->retainedStringForKey(title.get())->utf8(), "task 3 round 30");
    EXPECT_EQ(held[3]->doubleForKey(due.get()).second, 30003.0);
    EXPECT_EQ(held[3]->intForKey(day.get()), 30);
}

} // namespace SyncTest
