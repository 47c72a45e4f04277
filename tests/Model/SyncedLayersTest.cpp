// The task pool's layers and groups are worked out by each device from the
// links it holds: they never travel, never make a row newer, and so a link
// made on one device cannot outdate what another device did to its tasks.

#include "support/SyncedTaskModels.h"
#include "support/TestClock.h"

namespace {

using namespace SyncedModels;

// Device A renames and completes "write report"; device B, not yet synced,
// links "collect figures" -> "write report". Whatever the order of the
// exchange, both end with A's edit and B's link, each task on its layer.
TEST(SyncedLayers, ALinkMadeOnOneDeviceKeepsTheEditsMadeOnAnother)
{
    for (bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst ? "A's message first" : "B's message first");
        QuilloryTest::TestClock clock;
        Device a, b;
        ASSERT_TRUE(a.opened && b.opened);
        Task* report = a.task("write report");
        a.task("collect figures");
        ASSERT_TRUE(a.db()->commit());
        ASSERT_TRUE(b.receive(a.send()));
        b.send(); // B's first message: what it took from A
        const ZFoundation::UUID reportUUID = Device::uuidOf(report);
        clock.seconds += 1;
        report->setTitle(str("write the report").get());
        report->setComplete(true);
        ASSERT_TRUE(a.db()->commit());
        clock.seconds += 1;
        Task* onB = b.find(reportUUID);
        ASSERT_NE(onB, nullptr);
        Task* figures = nullptr;
        auto all = adopt(b.pool()->tasksForQuery(str("SELECT rowid AS rowid, * FROM tasks WHERE title = 'collect figures'").get()));
        ASSERT_EQ(all->count(), 1u);
        figures = static_cast<Task*>(all->objectAtIndex(0));
        ASSERT_NE(b.link(figures, onB), nullptr);
        ASSERT_TRUE(b.db()->commit());
        std::string fromA = a.send();
        std::string fromB = b.send();
        EXPECT_EQ(fromB.find("orderIndex"), std::string::npos) << fromB;
        EXPECT_EQ(fromB.find("groupIndex"), std::string::npos) << fromB;
        EXPECT_EQ(fromB.find("write report"), std::string::npos) << "the link is no edit of its tasks: " << fromB;
        if (aFirst) {
            ASSERT_TRUE(b.receive(fromA));
            ASSERT_TRUE(a.receive(fromB));
        } else {
            ASSERT_TRUE(a.receive(fromB));
            ASSERT_TRUE(b.receive(fromA));
        }
        for (Device* device : {&a, &b}) {
            EXPECT_EQ(device->sql("SELECT title, complete, orderIndex FROM tasks ORDER BY title"),
                      "collect figures|0|1\nwrite the report|1|2\n");
            EXPECT_EQ(device->sql("SELECT count(DISTINCT groupIndex), min(groupIndex) > 0 FROM tasks"), "1|1\n");
            EXPECT_EQ(device->sql("SELECT count(*) FROM edges"), "1\n");
        }
        // What each device worked out after the exchange is not sent on.
        EXPECT_EQ(a.send().find("\"task\""), std::string::npos);
        EXPECT_EQ(b.send().find("\"task\""), std::string::npos);
    }
}

} // namespace
