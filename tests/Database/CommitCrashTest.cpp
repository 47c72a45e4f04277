// A child process commits in a loop and is killed at random moments; after
// every kill the file must be intact and hold every commit the child saw
// succeed.

#include "Database/Relationship.h"
#include "support/ObjectDatabase.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::ObjectDatabase;

namespace {

// QUILLORY_CRASH_KILLS and QUILLORY_CRASH_SEED choose a longer or another
// run; CI keeps the short default.
int numberFromEnvironment(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 && value <= 1000000 ? static_cast<int>(value) : fallback;
}

std::string listTitle(int64_t n) { return "L" + std::to_string(n); }
std::string taskTitle(int64_t n) { return "T" + std::to_string(n); }

// Commit n adds list Ln (position n) and task Tn in it, links T(n-1) to Tn,
// marks T(n-1) with a "+", and when n is a multiple of 10 deletes L(n-5)
// with its task. Reports n on `fd` once the commit has answered true.
[[noreturn]] void runWriter(const std::string& path, int fd)
{
    {
        ObjectDatabase data(path);
        if (!data.db->isOpen())
            _exit(2);
        int64_t n = data.db->longLongForQuery("SELECT COALESCE(MAX(position), 0) FROM lists;") + 1;
        ObjPtr<DBObject> previous;
        if (n > 1) {
            auto rows = adopt(data.db->objectsForQueryFormat(
                data.tasks(), "SELECT rowid AS rowid, * FROM tasks WHERE title LIKE 'T%lld%%';", (long long)(n - 1)));
            for (Object* o : *rows)
                if (ObjectDatabase::text(static_cast<DBObject*>(o), "title") == taskTitle(n - 1))
                    previous = static_cast<DBObject*>(o);
        }
        for (;; ++n) {
            DBObject* list = data.newList(listTitle(n).c_str());
            list->setLongLong(DatabaseTest::str("position").get(), n);
            DBObject* task = data.newTask(taskTitle(n).c_str(), list);
            if (previous && previous->state() != DBObject::Deleted) {
                task->setRelatedObject(previous.get(), data.relationship("task", "parent"));
                data.db->createLinkObject(data.links(), {previous.get(), task});
                ObjectDatabase::set(previous.get(), "title", (taskTitle(n - 1) + "+").c_str());
            }
            if (n % 10 == 0) {
                auto old = adopt(data.db->objectsForQueryFormat(
                    data.lists(), "SELECT rowid AS rowid, * FROM lists WHERE position = %lld;", (long long)(n - 5)));
                for (Object* o : *old)
                    data.db->deleteObject(static_cast<DBObject*>(o));
            }
            if (!data.db->commit())
                _exit(3);
            if (write(fd, &n, sizeof n) != sizeof n)
                _exit(4);
            previous = task;
        }
    }
}

// Reads one report; false at end of file.
bool readReport(int fd, int64_t& n)
{
    for (;;) {
        ssize_t got = read(fd, &n, sizeof n);
        if (got == sizeof n)
            return true;
        if (got < 0 && errno == EINTR)
            continue;
        return false;
    }
}

class FileChecker {
public:
    explicit FileChecker(const std::string& path)
    {
        EXPECT_EQ(sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~FileChecker() { sqlite3_close(_db); }

    std::string text(const std::string& sql)
    {
        std::string out;
        std::string error = each(sql, [&](sqlite3_stmt* row) {
            out += column(row, 0);
            out += "\n";
        });
        return error.empty() ? out : error;
    }

    // Calls `row` for each row; answers the error, empty when none.
    template <class Row>
    std::string each(const std::string& sql, Row row)
    {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return "<" + std::string(sqlite3_errmsg(_db)) + ">";
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
        return std::string();
    }

    static std::string column(sqlite3_stmt* row, int index)
    {
        const unsigned char* value = sqlite3_column_text(row, index);
        return value ? reinterpret_cast<const char*>(value) : "NULL";
    }

private:
    sqlite3* _db = nullptr;
};

// The file's lists, tasks and links, read once a check: the file grows with
// every round, and a query per reported commit would make the rounds
// quadratic.
struct FileContents {
    explicit FileContents(FileChecker& file)
    {
        EXPECT_EQ(file.each("SELECT position, title FROM lists;",
                            [&](sqlite3_stmt* row) {
                                listsAt[sqlite3_column_int64(row, 0)] += FileChecker::column(row, 1) + "\n";
                            }),
                  "");
        EXPECT_EQ(file.each("SELECT l.position, t.title FROM tasks t JOIN lists l ON t.list_id = l.id;",
                            [&](sqlite3_stmt* row) {
                                tasksAt[sqlite3_column_int64(row, 0)] += FileChecker::column(row, 1) + "\n";
                            }),
                  "");
        EXPECT_EQ(file.each("SELECT title FROM tasks;",
                            [&](sqlite3_stmt* row) { ++tasksTitled[FileChecker::column(row, 0)]; }),
                  "");
        EXPECT_EQ(file.each("SELECT s.title, t.title FROM links k JOIN tasks s ON k.source_id = s.id JOIN tasks t ON "
                            "k.target_id = t.id;",
                            [&](sqlite3_stmt* row) {
                                ++links[{FileChecker::column(row, 0), FileChecker::column(row, 1)}];
                            }),
                  "");
    }

    // The rows found, "\n" after each, as one query for them would answer.
    static std::string at(const std::map<int64_t, std::string>& rows, int64_t position)
    {
        auto found = rows.find(position);
        return found == rows.end() ? std::string() : found->second;
    }
    template <class Key>
    static int count(const std::map<Key, int>& counts, const Key& key)
    {
        auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    }
    // Tasks titled T(n) or T(n)+.
    int tasksOf(int64_t n) const
    {
        return count(tasksTitled, taskTitle(n)) + count(tasksTitled, taskTitle(n) + "+");
    }
    // Links from a task titled T(n-1) or T(n-1)+ to one titled T(n) or T(n)+.
    int linksInto(int64_t n) const
    {
        int found = 0;
        for (const std::string& source : {taskTitle(n - 1), taskTitle(n - 1) + "+"})
            for (const std::string& target : {taskTitle(n), taskTitle(n) + "+"})
                found += count(links, std::make_pair(source, target));
        return found;
    }

    std::map<int64_t, std::string> listsAt;
    std::map<int64_t, std::string> tasksAt;
    std::map<std::string, int> tasksTitled;
    std::map<std::pair<std::string, std::string>, int> links;
};

// Every reported commit is in the file, with what later reported commits did to it.
void checkFile(const std::string& path, const std::set<int64_t>& reported)
{
    FileChecker file(path);
    ASSERT_EQ(file.text("PRAGMA integrity_check;"), "ok\n");
    ASSERT_EQ(file.text("PRAGMA foreign_key_check;"), "");
    FileContents contents(file);
    for (int64_t n : reported) {
        SCOPED_TRACE(n);
        bool deletedLater = n % 10 == 5 && reported.count(n + 5);
        std::string list = FileContents::at(contents.listsAt, n);
        if (deletedLater) {
            EXPECT_EQ(list, "");
            continue;
        }
        if (n % 10 == 5 && list.empty())
            continue; // deleted by a commit that succeeded but was not reported
        ASSERT_EQ(list, listTitle(n) + "\n");
        std::string task = FileContents::at(contents.tasksAt, n);
        if (reported.count(n + 1))
            EXPECT_EQ(task, taskTitle(n) + "+\n");
        else
            EXPECT_TRUE(task == taskTitle(n) + "\n" || task == taskTitle(n) + "+\n") << task;
        // Linked from the task before, unless that one has been deleted since.
        if (reported.count(n - 1) && contents.tasksOf(n - 1) == 1)
            EXPECT_EQ(contents.linksInto(n), 1);
    }
}

} // namespace

TEST(CommitCrash, KilledWritersLeaveEveryReportedCommit)
{
    DatabaseTest::TempFolder folder;
    std::string path = folder.file("data.sqlite");
    const int kills = numberFromEnvironment("QUILLORY_CRASH_KILLS", 200);
    const auto seed = static_cast<unsigned>(numberFromEnvironment("QUILLORY_CRASH_SEED", 20240611));
    RecordProperty("seed", static_cast<int>(seed));
    std::mt19937 random(seed);
    std::set<int64_t> reported;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        int pipeFDs[2];
        ASSERT_EQ(pipe(pipeFDs), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFDs[0]);
            runWriter(path, pipeFDs[1]);
        }
        close(pipeFDs[1]);
        // Let a few commits succeed, then kill at a random moment.
        int64_t n = 0;
        int wanted = std::uniform_int_distribution<int>(0, 4)(random);
        for (int i = 0; i < wanted && readReport(pipeFDs[0], n); ++i)
            reported.insert(n);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 4000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << WEXITSTATUS(status);
        while (readReport(pipeFDs[0], n))
            reported.insert(n);
        close(pipeFDs[0]);
        // Killed before the file was made: nothing can have been acknowledged.
        if (!std::filesystem::exists(path)) {
            ASSERT_TRUE(reported.empty());
            continue;
        }
        checkFile(path, reported);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(reported.size(), static_cast<size_t>(kills) * 2 / 5) << "seed " << seed;
}
