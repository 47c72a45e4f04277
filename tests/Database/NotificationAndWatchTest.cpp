/*
 * Checks what a database tells others: notifications around deleteAllData and on freeing, and a
 * file watch that reports writes made through another connection. Observers write to a Recorder,
 * with an Observed as the context that says which event arrived. The watch test drives the main
 * run loop itself, since its handler runs only while that loop does.
 */
#include "Platform/Core/RunLoop.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

class Recorder : public Object {
    ZF_CLASS(Recorder)
public:
    // In order of delivery, so one comparison checks both which events came and their sequence.
    std::vector<std::string> events;
    // What the database's file looked like when will-reset was delivered.
    int listsAtWillReset = -1;
};
ZF_DEFINE_ROOT_CLASS(Recorder)

struct Observed {
    // Plain pointers that own nothing. An Observed has to outlive its last notification, which for
    // "close" is sent while the database is being freed.
    Recorder* recorder;
    Database* database;
    const char* name;
};

void record(Object* observer, Notification*, void* context)
{
    auto* o = static_cast<Observed*>(context);
    o->recorder->events.push_back(o->name);
    // Only will-reset queries the database. At that point the old rows must still be readable,
    // while on close the database is already going away.
    if (std::string(o->name) == "will-reset")
        o->recorder->listsAtWillReset = o->database->intForQuery("SELECT COUNT(*) FROM lists;");
}

void writeFromAnotherConnection(const std::string& path)
{
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // Waits up to two seconds for a lock held by the database under test instead of failing at
    // once.
    sqlite3_busy_timeout(other, 2000);
    EXPECT_EQ(sqlite3_exec(other, "INSERT INTO lists (title) VALUES ('from elsewhere');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
}

} // namespace

TEST(DatabaseNotifications, ResetIsBracketedAndCloseComesFirstOnFree)
{
    DatabaseTest::TempFolder folder;
    auto recorder = adopt(new Recorder());
    auto db = DatabaseTest::openFixture(folder.file("data.sqlite"));
    ASSERT_TRUE(db->executeFormat("INSERT INTO lists (title) VALUES ('a');"));
    Observed willReset{recorder.get(), db.get(), "will-reset"};
    Observed didReset{recorder.get(), db.get(), "did-reset"};
    Observed close{recorder.get(), db.get(), "close"};
    db->willResetNotification()->addObserver(recorder.get(), record, &willReset);
    db->didResetNotification()->addObserver(recorder.get(), record, &didReset);
    db->closeNotification()->addObserver(recorder.get(), record, &close);

    ASSERT_TRUE(db->deleteAllData());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will-reset", "did-reset"}));
    // The row inserted above is still counted, so the notification came before anything was
    // deleted. The initial -1 would mean that it never came.
    EXPECT_EQ(recorder->listsAtWillReset, 1);

    // Drops the last reference while the three Observed are still in scope, as the close
    // notification reads one of them.
    db.reset();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will-reset", "did-reset", "close"}));
}

TEST(DatabaseNotifications, AFailedResetIsBracketedTooAndSaysWhatFailed)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    auto recorder = adopt(new Recorder());
    auto db = DatabaseTest::openFixture(path);
    ASSERT_TRUE(db->executeFormat("INSERT INTO lists (title) VALUES ('kept');"));
    Observed willReset{recorder.get(), db.get(), "will-reset"};
    Observed didReset{recorder.get(), db.get(), "did-reset"};
    db->willResetNotification()->addObserver(recorder.get(), record, &willReset);
    db->didResetNotification()->addObserver(recorder.get(), record, &didReset);
    // A companion file that cannot be removed.
    std::filesystem::create_directory(path + "-journal");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(db->deleteAllData());
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Cannot delete all data: the database file could not be removed"), std::string::npos)
        << output;
    // did-reset follows even after a failure, so observers that pause work on will-reset can count
    // on being told to go on.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"will-reset", "did-reset"}));
    // The file is left with its rows, not replaced by an empty one.
    db = nullptr;
    // The folder has the name SQLite uses for a rollback journal, so it is removed before the file
    // is opened again to read its rows.
    std::filesystem::remove_all(path + "-journal");
    EXPECT_EQ(DatabaseTest::rawDump(path, "SELECT title FROM lists;"), "kept\n");
}

TEST(DatabaseFileWatch, WritesReachTheHandlerOnTheMainLoopUntilFreed)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    auto db = DatabaseTest::openFixture(path);
    int calls = 0;
    bool onMainThread = true;
    Database* seen = nullptr;
    ASSERT_TRUE(db->watchDatabaseFile([&](Database* d) {
        ++calls;
        seen = d;
        // On Linux the thread id equals the process id only on the main thread. The && keeps an
        // earlier false, so one call on a wrong thread is enough to fail.
        onMainThread = onMainThread && gettid() == getpid();
    }));

    Platform::RunLoop* loop = Platform::RunLoop::main();
    std::thread writer([&] { writeFromAnotherConnection(path); });
    // The write is finished before the loop runs, so its event has to wait until the loop picks it
    // up.
    writer.join();
    // Returns as soon as the handler was called; the 5 seconds are only the limit for a failing
    // run.
    EXPECT_TRUE(loop->runUntil([&] { return calls > 0; }, 5.0));
    EXPECT_EQ(seen, db.get());
    EXPECT_TRUE(onMainThread);

    // A file made anew by deleteAllData is still followed.
    ASSERT_TRUE(db->deleteAllData());
    // Lets events caused by the deletion itself arrive first, so that the count taken next can
    // rise only through the write that follows.
    loop->runFor(0.2);
    int before = calls;
    writeFromAnotherConnection(path);
    EXPECT_TRUE(loop->runUntil([&] { return calls > before; }, 5.0));

    // Writes after the database is gone, and events queued before, call nothing.
    db->executeFormat("INSERT INTO lists (title) VALUES ('queued');");
    // Freed without running the loop after the insert, so an event for it may still be waiting
    // when the handler's database is gone.
    db.reset();
    before = calls;
    writeFromAnotherConnection(path);
    // A call that must not happen cannot be waited for, so the loop gets a fixed time in which a
    // stray one would show up.
    loop->runFor(0.3);
    EXPECT_EQ(calls, before);
}
