// Files and disks that fight back: each fixture is made here from a good
// file (damaged pages, a newer or unreadable version, a read-only file or
// folder, a full disk, hostile table names). Each must give its reason, and
// nothing may be written to a file whose open fails.

#include "Database/Model.h"
#include "support/ObjectDatabase.h"
#include "support/OrdinaryUser.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::fileBytes;
using DatabaseTest::ObjectDatabase;
using DatabaseTest::rawDump;
using DatabaseTest::runOnOtherConnection;
using DatabaseTest::str;

namespace {

// A file of the object model with 1500 lists, closed again.
std::string goodFile(const DatabaseTest::TempFolder& folder)
{
    // The rows go in with one SQL statement: the recursive query counts i from 1 to 1500 and names
    // the rows 'list 1' to 'list 1500'. Since the text passes through a format call, %% reaches
    // SQLite as a single %, and its printf then repeats 'x' 90 times to fill the note, which
    // spreads the table over many pages.
    std::string path = folder.file("good.sqlite");
    ObjectDatabase data(path);
    EXPECT_TRUE(data.db->executeFormat(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1500) "
        "INSERT INTO lists (title, note) SELECT 'list ' || i, printf('%%.90c', 'x') FROM n;"));
    return path;
}

// Opens the file with the object model and swallows what is printed on the way. Callers judge by
// isOpen() and lastError() alone, and must not hold a capture of their own at the time, as gtest
// allows one for each stream.
ObjPtr<Database> openObjects(const std::string& path)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto db = DatabaseTest::openFixture(path, "objects.xml");
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return db;
}

using QuilloryTest::AsOrdinaryUser;

} // namespace

TEST(HostileFile, DamagedOrForeignFilesAreRefusedAndLeftAlone)
{
    DatabaseTest::TempFolder folder;
    std::string good = goodFile(folder);
    const int pageSize = 4096;
    std::string bytes = fileBytes(good);
    // Guards the page arithmetic below: with more than 30 pages, going back 21 from the end still
    // stays well clear of the first page, which holds the header and the start of the schema.
    ASSERT_GT(bytes.size(), 30u * pageSize);

    // The lists were written last: zero 20 of their pages before the file's last.
    std::string zeroed = bytes;
    size_t pages = zeroed.size() / pageSize;
    // In a file of 40 pages this clears pages 19 to 38, counted from 0, and leaves page 39 as it
    // was. The length does not change, so the damage can only be found by reading the content.
    std::fill(zeroed.begin() + (pages - 21) * pageSize, zeroed.begin() + (pages - 1) * pageSize, '\0');
    // The first 100 bytes are the SQLite header, kept whole so that the file still passes for a
    // database; everything after it is overwritten. That is why Damaged is expected here, but
    // NotADatabase for the plain text file.
    std::string truncatedHeader = bytes.substr(0, 100) + std::string(bytes.size() - 100, 'x');

    struct Case {
        const char* name;
        std::string content;
        FailureReason reason;
    } cases[] = {
        {"zeroed pages", zeroed, FailureReason::Damaged},
        {"text file", std::string(20000, 'a'), FailureReason::NotADatabase},
        {"garbage after the header", truncatedHeader, FailureReason::Damaged},
    };
    for (const Case& c : cases) {
        std::string path = folder.file(std::string(c.name) + ".sqlite");
        // The stream is a temporary, closed at the end of this statement, so the whole content is
        // on file before the database opens it.
        std::ofstream(path, std::ios::binary) << c.content;
        testing::internal::CaptureStdout();
        auto db = DatabaseTest::openFixture(path, "objects.xml");
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_FALSE(db->isOpen()) << c.name;
        EXPECT_EQ(db->lastError().reason, c.reason) << c.name << ": " << db->lastError().message;
        EXPECT_NE(out.find("ERROR: "), std::string::npos) << c.name;
        // The database is let go before the comparison, so that anything written while closing
        // would show up too.
        db = nullptr;
        EXPECT_EQ(fileBytes(path), c.content) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + "-journal")) << c.name;
    }
}

TEST(HostileFile, VersionsAreStrictAndNewerFilesAreRefused)
{
    DatabaseTest::TempFolder folder;
    std::string good = goodFile(folder);
    // The large values sit on both sides of the 64-bit limit: 9223372036854775807 is the largest
    // that fits and counts as a newer version, while one more cannot be held and counts as damage.
    // 4294967297 is 2^32 + 1, whose low 32 bits are 1.
    struct Case {
        const char* stored;
        bool opens;
        FailureReason reason;
    } cases[] = {
        {"1", true, FailureReason::None},
        {"2", false, FailureReason::NewerVersion},
        // Not read as 1 by a 32-bit cut.
        {"4294967297", false, FailureReason::NewerVersion},
        {"9223372036854775807", false, FailureReason::NewerVersion},
        {"9223372036854775808", false, FailureReason::Damaged},
        {"-1", false, FailureReason::Damaged},
        {" 1", false, FailureReason::Damaged},
        {"1x", false, FailureReason::Damaged},
        {"", false, FailureReason::Damaged},
    };
    for (const Case& c : cases) {
        std::string path = folder.file("version.sqlite");
        std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
        // The version is written as a quoted literal, so that forms which are not plain numbers,
        // such as '1x', can be stored as well.
        runOnOtherConnection(path, ("UPDATE _info SET value='" + std::string(c.stored) + "';").c_str());
        // Taken after the update above, so that the later comparison shows only what the refused
        // open did to the file.
        std::string before = fileBytes(path);
        auto db = openObjects(path);
        EXPECT_EQ(db->isOpen(), c.opens) << c.stored;
        EXPECT_EQ(db->lastError().reason, c.reason) << c.stored << ": " << db->lastError().message;
        if (c.reason == FailureReason::NewerVersion) {
            EXPECT_NE(db->lastError().message.find("reads up to version 1"), std::string::npos);
        }
        db = nullptr;
        // Only refused files must stay byte for byte the same; a file that opens is not compared.
        if (!c.opens) {
            EXPECT_EQ(fileBytes(path), before) << c.stored;
        }
    }
}

TEST(HostileFile, FileLockedByAnotherConnectionIsToldAsLocked)
{
    DatabaseTest::TempFolder folder;
    std::string path = goodFile(folder);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The file keeps a write-ahead log, whose readers a writer does not
    // block: only a connection in exclusive locking mode keeps them out.
    ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto db = openObjects(path);
    EXPECT_FALSE(db->isOpen());
    EXPECT_EQ(db->lastError().reason, FailureReason::Locked) << db->lastError().message;
    // In exclusive locking mode the end of the transaction does not give up the file lock. The
    // connection has to be closed as well before the open below can succeed.
    sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(openObjects(path)->isOpen());
}

TEST(HostileFile, ReadOnlyFileOrFolderOpensReadOnlyWithItsReason)
{
    DatabaseTest::TempFolder folder;
    std::string good = goodFile(folder);
    for (bool lockFolder : {false, true}) {
        std::string inner = folder.file(lockFolder ? "locked-folder" : "locked-file");
        std::filesystem::create_directory(inner);
        std::string path = inner + "/data.sqlite";
        std::filesystem::copy_file(good, path);
        std::string before = fileBytes(path);
        // Mode 0400 stops writes to the file itself. Mode 0500 on the folder leaves the file
        // writable, but no companion file, such as a write-ahead log, can be created beside it.
        // Both must end in the same read-only open.
        chmod(lockFolder ? inner.c_str() : path.c_str(), lockFolder ? 0500 : 0400);
        {
            // Root is not held back by mode bits, so the checks run as an ordinary user. The
            // database is declared after this guard and therefore destroyed before it, which means
            // it also closes as that user.
            AsOrdinaryUser user;
            auto db = openObjects(path);
            ASSERT_TRUE(db->isOpen()) << lockFolder;
            EXPECT_TRUE(db->isReadOnly());
            EXPECT_EQ(db->lastError().reason, FailureReason::ReadOnly);
            EXPECT_NE(db->lastError().message.find("read-only"), std::string::npos) << db->lastError().message;
            EXPECT_EQ(db->intForQuery("SELECT COUNT(*) FROM lists;"), 1500);

            // A change cannot be saved: the commit says so and keeps it pending.
            db->clearLastError();
            DBObject* list = db->createObject(db->model()->entityNamedCString("list"));
            list->setObject(str("title").get(), str("new").get());
            testing::internal::CaptureStdout();
            EXPECT_FALSE(db->commit());
            testing::internal::GetCapturedStdout();
            // The error left by the open was cleared above, so this reason can only come from the
            // commit.
            EXPECT_EQ(db->lastError().reason, FailureReason::ReadOnly) << db->lastError().message;
            EXPECT_EQ(list->state(), DBObject::New);
        }
        // Access is given back outside the block, once the guard has ended; a folder left at 0500
        // could not be emptied by an ordinary user when the fixture is cleaned up.
        chmod(lockFolder ? inner.c_str() : path.c_str(), 0700);
        EXPECT_EQ(fileBytes(path), before);
    }
}

// SQLite makes the shared-memory file with the file's mode, so a file once
// opened read-only leaves it read-only; made writable again, the file would
// open as writable and fail every commit. Such a file opens read-only, named.
TEST(HostileFile, CompanionFileThatCannotBeWrittenIsNamedAtOpen)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    std::filesystem::copy_file(goodFile(folder), path);
    chmod(path.c_str(), 0400);
    {
        // This open is only there for what it leaves behind: companion files made while the
        // database file was at 0400.
        AsOrdinaryUser user;
        auto db = openObjects(path);
        ASSERT_TRUE(db->isOpen());
        EXPECT_EQ(db->intForQuery("SELECT COUNT(*) FROM lists;"), 1500);
    }
    // Only the database file becomes writable again. Its companions keep their mode, which is the
    // state under test.
    chmod(path.c_str(), 0600);
    ASSERT_TRUE(std::filesystem::exists(path + "-shm"));
    // Checks that the open falls back to read-only and that the message names each given companion
    // by its full path. A failed ASSERT in here leaves only the lambda, not the test around it.
    auto opensNaming = [&](const std::vector<std::string>& suffixes) {
        AsOrdinaryUser user;
        auto db = openObjects(path);
        ASSERT_TRUE(db->isOpen());
        EXPECT_TRUE(db->isReadOnly());
        EXPECT_EQ(db->lastError().reason, FailureReason::ReadOnly);
        for (const std::string& suffix : suffixes)
            EXPECT_NE(db->lastError().message.find(path + suffix + " cannot be written"), std::string::npos)
                << db->lastError().message;
    };
    // What the read-only open left.
    std::vector<std::string> left;
    // Collects the companions that exist without the owner's write bit. Existence is asked first,
    // because status() of a missing file has no real permissions to test.
    for (const char* suffix : {"-wal", "-shm"})
        if (std::filesystem::exists(path + suffix) && (std::filesystem::status(path + suffix).permissions() &
                                                       std::filesystem::perms::owner_write) == std::filesystem::perms::none)
            left.push_back(suffix);
    // An empty list would let the next check pass without looking for a single name.
    ASSERT_FALSE(left.empty());
    opensNaming(left);
    // Made writable again, so that in the loop below just one companion at a time is the cause.
    for (const std::string& suffix : left)
        chmod((path + suffix).c_str(), 0600);
    // Either companion made read-only alone.
    for (const char* suffix : {"-shm", "-wal"}) {
        SCOPED_TRACE(suffix);
        std::string companion = path + suffix;
        if (!std::filesystem::exists(companion))
            std::ofstream{companion};
        // The companion exists by now: if it was missing, an empty one was just created. The
        // braces in that statement matter, since with parentheses it would declare a new variable
        // called companion instead of opening the file.
        chmod(companion.c_str(), 0400);
        opensNaming({suffix});
        chmod(companion.c_str(), 0600);
        AsOrdinaryUser user;
        auto db = openObjects(path);
        ASSERT_TRUE(db->isOpen());
        EXPECT_FALSE(db->isReadOnly()) << db->lastError().message;
        // Being reported as writable is not enough, so a real change is committed through the same
        // connection.
        ObjectDatabase::set(db->createObject(db->model()->entityNamedCString("list")), "title", "saved");
        EXPECT_TRUE(db->commit()) << db->lastError().message;
    }
}

TEST(HostileFile, FullDiskFailsTheCommitAndLosesNothing)
{
    DatabaseTest::TempFolder folder;
    std::string path = goodFile(folder);
    ObjectDatabase data(path);
    ASSERT_TRUE(data.db->isOpen());
    // The notes alone come to 2000 * 90 = 180000 bytes, far more than the 8 * 4096 = 32768 bytes
    // by which the log may grow, so the commit must hit the limit.
    for (int i = 0; i < 2000; ++i)
        ObjectDatabase::set(data.newList("big"), "note", std::string(90, 'n').c_str());

    // The write-ahead log, where a commit goes first, may grow by a few pages only.
    struct sigaction ignore{}, previous{};
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write returns an error that SQLite can report.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // A copy in which only the soft limit is lowered. The hard limit stays, so the process may
    // raise the soft one again afterwards.
    rlimit small = saved;
    std::error_code noLog;
    // The error_code form does not throw when there is no log yet. It then returns the largest
    // uintmax_t, so noLog must be asked before the size is used. A log of 40960 bytes gives a
    // limit of 40960 + 32768 = 73728.
    uintmax_t logSize = std::filesystem::file_size(path + "-wal", noLog);
    small.rlim_cur = (noLog ? 0 : logSize) + 8 * 4096;
    // The limit holds for each file the process writes, captured output included, so as little as
    // possible happens before it is lifted.
    setrlimit(RLIMIT_FSIZE, &small);
    testing::internal::CaptureStdout();
    bool committed = data.db->commit();
    std::string out = testing::internal::GetCapturedStdout();
    // The limit goes back before the signal handling; the other way round, a write in between
    // could still end the process.
    setrlimit(RLIMIT_FSIZE, &saved);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_FALSE(committed);
    EXPECT_EQ(data.db->lastError().reason, FailureReason::DiskFull) << data.db->lastError().message;
    EXPECT_NE(out.find("ERROR: "), std::string::npos);
    // None of the 2000 new rows may be in the file: the failed commit is all or nothing.
    EXPECT_EQ(rawDump(path, "SELECT COUNT(*) FROM lists;"), "1500\n");
    // With room again the same changes are saved.
    EXPECT_TRUE(data.db->commit());
    // 1500 + 2000 = 3500, so the second commit neither lost a change nor saved one twice.
    EXPECT_EQ(rawDump(path, "SELECT COUNT(*) FROM lists;"), "3500\n");
}

TEST(HostileFile, HostileTableNamesAreRefusedByTheModel)
{
    DatabaseTest::TempFolder folder;
    struct Case {
        const char* entities;
        const char* reason;
    } cases[] = {
        {"<entity name='a' table='order'/>", "SQL keyword"},
        {"<entity name='a' table='Select'/>", "SQL keyword"},
        {"<entity name='a' table='sqlite_master'/>", "reserved by SQLite"},
        {"<entity name='a' table='SQLITE_stuff'/>", "reserved by SQLite"},
        {"<entity name='a' table='_info'/>", "database's own"},
        {"<entity name='a' table='_INFO'/>", "database's own"},
        {"<entity name='a' table='items'/><entity name='b' table='ITEMS'/>", "used by another entity"},
        {"<entity name='a' table='items'/><entity name='a' table='others'/>", "repeated entity"},
    };
    for (const Case& c : cases) {
        std::string model = folder.file("model.xml");
        std::ofstream(model) << "<model version='1'>" << c.entities << "</model>";
        std::string path = folder.file("names.sqlite");
        // The particular reason is looked for on stderr. The database's own error only says that
        // it has no model, whatever the cause.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        auto db = adopt(new Database());
        db->init(path.c_str(), model.c_str());
        std::string err = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(db->isOpen()) << c.entities;
        EXPECT_NE(err.find(c.reason), std::string::npos) << c.entities << ": " << err;
        EXPECT_EQ(db->lastError().message, "no model description");
        db = nullptr;
        // Each case uses the same path, so whatever file was made is removed to keep it from
        // affecting the next case. Removing a file that does not exist is no error here.
        std::filesystem::remove(path);
    }
}

TEST(HostileFile, StepErrorsAreFailuresNotEndsOrZeros)
{
    ObjectDatabase data;
    // The smallest 64-bit integer is -2^63, and its positive counterpart does not fit, so SQLite
    // reports an integer overflow.
    Database* db = data.db.get();
    // abs() of the smallest integer fails while stepping, not while preparing.
    const char* failing = "SELECT abs(-9223372036854775807 - 1)";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The 0 returned on failure looks like a real result of 0; only lastError() tells them apart.
    EXPECT_EQ(db->intForQuery(failing), 0);
    EXPECT_EQ(db->lastError().reason, FailureReason::Other);
    EXPECT_NE(db->lastError().message.find("integer overflow"), std::string::npos) << db->lastError().message;
    // Starts at 7 so that the 0 expected below must have been written by the successful query.
    int64_t value = 7;
    EXPECT_FALSE(db->checkedLongLongForQuery(value, "%s;", failing));
    EXPECT_TRUE(db->checkedLongLongForQuery(value, "SELECT COUNT(*) FROM lists WHERE 0;"));
    EXPECT_EQ(value, 0);

    data.newList("a");
    data.newList("b");
    ASSERT_TRUE(db->commit());
    db->clearLastError();
    // The row with id 2 fails while the other can be read, so the query breaks partway. The result
    // must then be empty: one row would pass for a complete answer.
    auto rows = adopt(db->objectsForQueryFormat(
        data.lists(), "SELECT rowid AS rowid, * FROM lists WHERE CASE WHEN id = 2 THEN abs(-9223372036854775807 - 1) "
                      "ELSE 1 END;"));
    std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows->count(), 0u);
    EXPECT_TRUE(db->lastError().failed());
    // Printed once for each of the three failures.
    size_t count = 0;
    for (size_t at = out.find("integer overflow"); at != std::string::npos; at = out.find("integer overflow", at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << out;
}
