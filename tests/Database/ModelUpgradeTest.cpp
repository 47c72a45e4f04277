// Opening files written under older model versions: the rebuild of changed
// tables with their rows and references, the backup in "Previous/", and
// upgrades that fail part-way leaving the file as it was.

#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "Foundation/DateUtilities.h"
#include "support/DatabaseTestSupport.h"
#include "support/FileMode.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace ZDatabase;
using namespace ZFoundation;
using DatabaseTest::dump;
using DatabaseTest::rawDump;
using DatabaseTest::str;

using QuilloryTest::modeOf;

namespace {

// 2019-01-02 14:03:05.25 in Berlin.
constexpr double kBackupTime = 568126985.25;
// Old version, then the time of the copy, with the fraction .25 written as 2500. kBackupTime
// counts seconds from 2001-01-01 UTC: 6575 days and 13:03:05 make 568126985, and Berlin is one
// hour ahead in January, hence 14:03:05 in the name.
const char* const kBackupName = "version_1__20190102T140305.2500.sqlite";

// Global because the actions are named in the scheme's XML and not created by the tests, which
// leaves no other place to hand results back. SetUp empties it.
std::vector<std::string> g_phaseLog;

// Records, when it runs, what the upgrade has done so far and under which
// conditions: foreign keys off, inside the transaction.
class UpgradeTestRecordingAction : public MigrationAction {
    // The scheme refers to the action by this class name, as in
    // postphase="UpgradeTestRecordingAction", so renaming the class means changing the XML too.
    ZF_CLASS(UpgradeTestRecordingAction)
public:
    bool perform(Database* db) override
    {
        // Gives 1 when the table has the column and 0 when it does not, or when there is no such
        // table.
        auto has = [&](const char* table, const char* column) {
            return db->intForQuery("SELECT COUNT(*) FROM pragma_table_info('%s') WHERE name='%s';", table, column);
        };
        // A phase before the rebuild logs "lists.icon=0 tasks.done=0 fk=0 tx=1", and one after it
        // has 1 for both columns. SQLite's autocommit flag is 0 inside an explicit transaction, so
        // it is negated to make tx=1 mean "inside".
        g_phaseLog.push_back("lists.icon=" + std::to_string(has("lists", "icon")) +
                             " tasks.done=" + std::to_string(has("tasks", "done")) +
                             " fk=" + std::to_string(db->intForQuery("PRAGMA foreign_keys;")) +
                             " tx=" + std::to_string(!sqlite3_get_autocommit(db->connection())));
        return true;
    }
};
ZF_DEFINE_CLASS(UpgradeTestRecordingAction, MigrationAction)

class UpgradeTestFailingAction : public MigrationAction {
    ZF_CLASS(UpgradeTestFailingAction)
public:
    // False reports failure, which has to stop the upgrade and undo the steps already taken.
    bool perform(Database*) override { return false; }
};
ZF_DEFINE_CLASS(UpgradeTestFailingAction, MigrationAction)

using DatabaseTest::upgradeFixture;

std::string readText(const std::string& path)
{
    // A file that cannot be opened gives empty text. The search in replaced then fails and reports
    // it.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first match only. A missing match is reported, because the text would otherwise come
// back unchanged and a case meant to fail would run with a valid description.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

ObjPtr<Model> loadModel(const std::string& path)
{
    auto model = adopt(new Model());
    // Null when the file does not load, so callers check the result before using it.
    return model->loadFromFile(str(path.c_str()).get()) ? model : nullptr;
}

ObjPtr<MigrationScheme> loadScheme(const std::string& path)
{
    return adopt(MigrationScheme::loadFromFile(str(path.c_str()).get()));
}

// Every table's definition and rows, as the file holds them.
std::string snapshot(const std::string& path)
{
    // Definitions and rows are read in a fixed order, so two files with the same contents give the
    // same text even if their bytes differ.
    std::string out = rawDump(path, "SELECT type, name, sql FROM sqlite_master ORDER BY name;");
    std::string tables = rawDump(path, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name;");
    std::istringstream names(tables);
    // One table name per line. Sorting by columns 1 and 2 needs at least two columns in every
    // table, since SQLite refuses an ORDER BY position beyond the last one.
    for (std::string table; std::getline(names, table);)
        out += table + ":\n" + rawDump(path, ("SELECT * FROM " + table + " ORDER BY 1, 2;").c_str());
    return out;
}

std::vector<std::string> backups(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With an error code the iterator does not throw when "Previous" is missing or is not a
    // folder; the loop has no turns and the list stays empty.
    for (auto& entry : std::filesystem::directory_iterator(folder + "/Previous", ec))
        names.push_back(entry.path().filename().string());
    return names;
}

class ModelUpgrade : public testing::Test {
protected:
    void SetUp() override
    {
        g_phaseLog.clear();
        // A fixed clock makes the backup's name predictable, so the tests can compare it with
        // kBackupName.
        DateUtilities::setClockForTesting([] { return kBackupTime; });
        path = folder.file("data.sqlite");
        auto db = adopt(new Database());
        db->init(path.c_str(), upgradeFixture("model_v1.xml").c_str());
        ASSERT_TRUE(db->isOpen());
        // Lists 2 and 3 share the title "Work", which is what breaks the unique title in
        // AFailedUpgradeLeavesTheFileAsItWas. The NULLs here and among the tasks show what the
        // upgrade does with missing values.
        ASSERT_TRUE(db->executeSQL(str("INSERT INTO lists (id, title, color, position) VALUES "
                                       "(1, 'Inbox', 'red', 5), (2, 'Work', NULL, NULL), (3, 'Work', 'blue', 1);")
                                       .get()));
        // Tasks 1 and 3 are in list 1 and task 2 is in list 2, while the parents form a chain: 3
        // under 2 under 1. Deleting one list can thus show both the cascade and the nulled parent.
        ASSERT_TRUE(db->executeSQL(str("INSERT INTO tasks (id, title, note, estimate, list_id, parent_id) VALUES "
                                       "(1, 'Write', NULL, NULL, 1, NULL), (2, 'Read', 'n', 3, 2, 1), "
                                       "(3, 'Sub', NULL, 7, 1, 2);")
                                       .get()));
        ASSERT_TRUE(db->executeSQL(str("INSERT INTO tags (id, name) VALUES (1, 'home');").get()));
        ASSERT_TRUE(db->executeSQL(str("INSERT INTO taggings (task_id, tag_id) VALUES (2, 1), (3, 1);").get()));
        ASSERT_TRUE(db->executeSQL(str("INSERT INTO settings (id, name, value) VALUES (1, 'theme', 'dark');").get()));
        // Held by the fixture so that the raw Model pointers handed to open stay valid for the
        // whole test.
        v1 = loadModel(upgradeFixture("model_v1.xml"));
        v2 = loadModel(upgradeFixture("model_v2.xml"));
        ASSERT_TRUE(v1 && v2);
        scheme = loadScheme(upgradeFixture("migration_v2.xml"));
        ASSERT_TRUE(scheme);
    }
    // Drops the fixed clock, so later tests in the same process do not run with it.
    void TearDown() override { DateUtilities::setClockForTesting(nullptr); }

    // Opens the one file at path with the given model. Older models are filed under their own
    // version and the scheme under the version it leads to. The result may be a database that is
    // not open, so callers check isOpen first.
    ObjPtr<Database> open(const std::string& modelPath, std::vector<Model*> older, MigrationScheme* withScheme)
    {
        Database::ModelsByVersion models;
        for (Model* model : older)
            models.setValueForKey(model->version(), model);
        Database::MigrationSchemes schemes;
        if (withScheme)
            schemes.setValueForKey(withScheme->target(), withScheme);
        auto db = adopt(new Database());
        db->init(path.c_str(), modelPath.c_str(), &models, &schemes);
        return db;
    }
    std::string write(const char* name, const std::string& text)
    {
        std::string file = folder.file(name);
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its path is returned.
        std::ofstream(file) << text;
        return file;
    }

    DatabaseTest::TempFolder folder;
    std::string path;
    ObjPtr<Model> v1, v2;
    ObjPtr<MigrationScheme> scheme;
};

} // namespace

TEST_F(ModelUpgrade, OneVersionRebuildsChangedTablesKeepingRowsAndReferences)
{
    auto db = open(upgradeFixture("model_v2.xml"), {v1.get()}, scheme.get());
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(dump(db.get(), "SELECT value FROM _info WHERE key='model_version';"), "2\n");

    // Dropped and renamed columns are gone, new ones have their defaults.
    EXPECT_EQ(dump(db.get(), "SELECT id, title, rank, icon, area_id FROM lists ORDER BY id;"),
              "1|Inbox|NULL|inbox|NULL\n2|Work|NULL|inbox|NULL\n3|Work|NULL|inbox|NULL\n");
    EXPECT_EQ(dump(db.get(), "SELECT COUNT(*) FROM pragma_table_info('lists') WHERE name IN ('color', 'position');"),
              "0\n");
    // NULLs of columns that became NOT NULL are 0 or empty.
    EXPECT_EQ(dump(db.get(), "SELECT id, title, note, estimate, done, list_id, parent_id FROM tasks ORDER BY id;"),
              "1|Write||0|0|1|NULL\n2|Read|n|3|0|2|1\n3|Sub||7|0|1|2\n");
    // Unchanged tables, and tables of entities the new model no longer has, keep their rows.
    EXPECT_EQ(dump(db.get(), "SELECT task_id, tag_id FROM taggings ORDER BY task_id;"), "2|1\n3|1\n");
    EXPECT_EQ(dump(db.get(), "SELECT name, value FROM settings;"), "theme|dark\n");
    EXPECT_EQ(dump(db.get(), "SELECT name FROM areas;"), "");

    // No definition names a staging table, and the references still hold and act.
    EXPECT_EQ(dump(db.get(), "SELECT name FROM sqlite_master WHERE sql LIKE '%new\\_%' ESCAPE '\\' "
                             "OR sql LIKE '%temp\\_%' ESCAPE '\\';"),
              "");
    // SQLite returns one row for each broken reference, so an empty result means that all
    // references found their rows again after the tables were replaced.
    EXPECT_EQ(dump(db.get(), "PRAGMA foreign_key_check;"), "");
    EXPECT_EQ(dump(db.get(), "PRAGMA integrity_check;"), "ok\n");
    // The phases ran with foreign keys off; the connection must have them on again once the
    // upgrade is over.
    EXPECT_EQ(dump(db.get(), "PRAGMA foreign_keys;"), "1\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // There is no list 99, so the insert must be refused. Output is captured around it to keep the
    // expected error out of the log.
    EXPECT_FALSE(db->executeSQL(str("INSERT INTO tasks (title, note, estimate, list_id) VALUES ('x', '', 0, 99);").get()));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(db->executeSQL(str("INSERT INTO lists (id, title, area_id) VALUES (4, 'New', NULL);").get()));
    // Takes tasks 1 and 3 with it through the cascade. Task 2 is in list 2 and stays, but loses
    // its parent, task 1, and so reads "2|NULL". The tagging of task 3 goes too and leaves the one
    // of task 2.
    EXPECT_TRUE(db->executeSQL(str("DELETE FROM lists WHERE id=1;").get()));
    EXPECT_EQ(dump(db.get(), "SELECT id, parent_id FROM tasks ORDER BY id;"), "2|NULL\n");
    EXPECT_EQ(dump(db.get(), "SELECT task_id FROM taggings;"), "2\n");

    // The rebuilt table has the new model's indexes; an unchanged one is left alone.
    EXPECT_EQ(dump(db.get(), "SELECT name FROM sqlite_master WHERE type='index' AND tbl_name IN ('tasks', 'tags') "
                             "ORDER BY name;"),
              "tasks_list\ntasks_title\n");

    // Phases ran around their entities' steps, with foreign keys off, in the transaction.
    EXPECT_EQ(g_phaseLog, (std::vector<std::string>{"lists.icon=0 tasks.done=0 fk=0 tx=1",
                                                    "lists.icon=1 tasks.done=1 fk=0 tx=1"}));
}

TEST_F(ModelUpgrade, TheOldFileIsKeptInPrevious)
{
    std::string before = snapshot(path);
    // Opened without a scheme: the upgrade and its backup do not depend on one.
    auto db = open(upgradeFixture("model_v2.xml"), {v1.get()}, nullptr);
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(backups(folder.path()), std::vector<std::string>{kBackupName});
    std::string backup = folder.file(std::string("Previous/") + kBackupName);
    // Only the owner can read the copy or enter its folder.
    EXPECT_EQ(modeOf(backup), 0600u);
    EXPECT_EQ(modeOf(folder.file("Previous")), 0700u);
    EXPECT_EQ(snapshot(backup), before);
    EXPECT_EQ(rawDump(backup, "SELECT value FROM _info;"), "1\n");

    // Opening again finds the current version: no second copy.
    db = nullptr;
    // A minute later, so that a second copy would get a name of its own and be counted, not hidden
    // by overwriting the first.
    DateUtilities::setClockForTesting([] { return kBackupTime + 60; });
    db = open(upgradeFixture("model_v2.xml"), {v1.get()}, nullptr);
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(backups(folder.path()).size(), 1u);
}

TEST_F(ModelUpgrade, TwoVersionsInOrderWithOneBackup)
{
    auto db = open(upgradeFixture("model_v3.xml"), {v1.get(), v2.get()}, scheme.get());
    ASSERT_TRUE(db->isOpen());
    EXPECT_EQ(dump(db.get(), "SELECT value FROM _info;"), "3\n");
    EXPECT_EQ(dump(db.get(), "SELECT name FROM pragma_table_info('areas') ORDER BY name;"), "color\nid\nname\n");
    EXPECT_EQ(dump(db.get(), "SELECT id, done FROM tasks ORDER BY id;"), "1|0\n2|0\n3|0\n");
    // The single copy is named after version 1, where the file started, and not after the version
    // passed on the way.
    EXPECT_EQ(backups(folder.path()), std::vector<std::string>{kBackupName});
    // The scheme belongs to the step to version 2, and none is given for the step to 3, so just
    // its two phases are logged.
    EXPECT_EQ(g_phaseLog.size(), 2u);
}

TEST_F(ModelUpgrade, CurrentOrNewerFilesAreLeftAlone)
{
    // Version 1 opened with the version-1 model, then a file stamped newer than the model.
    for (const char* stamp : {"1", "5"}) {
        auto stamped = adopt(new Database());
        stamped->init(path.c_str(), upgradeFixture("model_v1.xml").c_str());
        ASSERT_TRUE(stamped->executeFormat("UPDATE _info SET value='%s';", stamp));
        // Closes the connection, so the snapshot and the next open see the file with the new stamp
        // and no other user.
        stamped = nullptr;
        std::string before = snapshot(path);
        bool newer = std::string(stamp) == "5";
        auto db = open(upgradeFixture(newer ? "model_v2.xml" : "model_v1.xml"), {v1.get()}, scheme.get());
        // A newer file is refused: its tables may not be what this model expects.
        EXPECT_EQ(db->isOpen(), !newer) << stamp;
        if (newer) {
            // The reason can still be read from a database that did not open.
            EXPECT_EQ(db->lastError().reason, FailureReason::NewerVersion);
        }
        db = nullptr;
        EXPECT_TRUE(backups(folder.path()).empty()) << stamp;
        EXPECT_EQ(g_phaseLog.size(), 0u);
        EXPECT_EQ(snapshot(path), before);
    }
}

TEST_F(ModelUpgrade, AFailedUpgradeLeavesTheFileAsItWas)
{
    std::string v2Text = readText(upgradeFixture("model_v2.xml"));
    std::string schemeText = readText(upgradeFixture("migration_v2.xml"));
    // Two lists are called "Work": a unique title cannot hold.
    std::string uniqueTitles = write("unique.xml", replaced(v2Text, R"(<column name="title" type="varchar" length="100"/>)",
                                                            R"(<column name="title" type="varchar" length="100" unique="true"/>)"));
    // Only the post phase is replaced, so the recording phase before it still runs and the failure
    // comes after the tables were changed.
    auto failingPhase = loadScheme(write("failing.xml", replaced(schemeText, R"(postphase="UpgradeTestRecordingAction")",
                                                                   R"(postphase="UpgradeTestFailingAction")")));
    // The dependency on "area" becomes one on "task", which leaves no order in which the steps
    // could run.
    auto cycle = loadScheme(write("cycle.xml", replaced(schemeText, R"(<depends from="area"/>)",
                                                          R"(<depends from="task"/>)")));
    ASSERT_TRUE(failingPhase && cycle);

    // phasesRun tells how far each case got: 1 means the first phase had run and its transaction
    // had to be undone, 0 that the upgrade stopped before any phase. With previousIsAFile, a plain
    // file takes the name "Previous", so the backup folder cannot be made.
    struct Case {
        const char* name;
        std::string model;
        std::vector<Model*> older;
        MigrationScheme* scheme;
        // Work that must have run before the failure.
        size_t phasesRun;
        bool previousIsAFile;
    } cases[] = {
        {"copy breaks a constraint", uniqueTitles, {v1.get()}, scheme.get(), 1, false},
        {"a phase action fails", upgradeFixture("model_v2.xml"), {v1.get()}, failingPhase.get(), 1, false},
        {"dependency cycle", upgradeFixture("model_v2.xml"), {v1.get()}, cycle.get(), 0, false},
        {"model in between missing", upgradeFixture("model_v3.xml"), {v1.get()}, scheme.get(), 0, false},
        {"no backup", upgradeFixture("model_v2.xml"), {v1.get()}, scheme.get(), 0, true},
    };
    // Taken once for all cases. Since each must leave the contents as they were, each also starts
    // from the same file.
    std::string before = snapshot(path);
    for (const Case& c : cases) {
        g_phaseLog.clear();
        if (c.previousIsAFile)
            write("Previous", "not a folder");
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        auto db = open(c.model, c.older, c.scheme);
        testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(db->isOpen()) << c.name;
        EXPECT_NE(err.find("Model upgrade from version 1"), std::string::npos) << c.name << ": " << err;
        // Releases the database before the file is read and compared through other connections.
        db = nullptr;
        EXPECT_EQ(g_phaseLog.size(), c.phasesRun) << c.name;
        EXPECT_EQ(snapshot(path), before) << c.name;
        EXPECT_EQ(rawDump(path, "PRAGMA integrity_check;"), "ok\n") << c.name;
        // A failed upgrade leaves no copy behind either.
        EXPECT_TRUE(backups(folder.path()).empty()) << c.name;
        // Removes a folder or the plain file of the last case; a missing path is no error for
        // remove_all.
        std::filesystem::remove_all(folder.file("Previous"));
    }

    // The old model still opens the file.
    auto db = open(upgradeFixture("model_v1.xml"), {}, nullptr);
    ASSERT_TRUE(db->isOpen());
    // The stamp is still 1, so the version-1 model takes the file as current and needs no older
    // models.
    EXPECT_EQ(dump(db.get(), "SELECT value FROM _info;"), "1\n");
    EXPECT_EQ(dump(db.get(), "SELECT COUNT(*) FROM tasks;"), "3\n");
}
