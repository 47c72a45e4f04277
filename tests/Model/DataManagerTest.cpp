// Opening the task model.

#include "support/FakeLocationMonitor.h"
#include "support/TaskModelSupport.h"

#include "Graph/DBObjectsContainer.h"
#include "Model/LocationManager.h"
#include "Platform/Core/Paths.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

namespace TaskModelTest {

using DataManagerTest = TaskModelFixture;

// Opens task models on database files in the fixture's folder and checks what a DataManager hands
// out: entities, row objects, shared containers and the containers that SQL finds by key. The
// fixture supplies one open manager with its pool and database, and some tests open a second
// manager beside it. Edits are made on row objects, then commit() stores them, and then queries,
// containers or a reopened model are compared. Where a test installs or removes a location monitor
// factory, it does so before reopen(), because the monitor is made while the model opens.
TEST_F(DataManagerTest, ResolvesTheSevenEntitiesAndTheirRowClasses)
{
    // The accessors are static, so they are asked without naming a manager; here they answer for
    // the model the fixture has already opened.
    for (ZDatabase::Entity* entity : {DataManager::taskEntity(), DataManager::edgeEntity(), DataManager::tagLinkEntity(),
                                      DataManager::tagEntity(), DataManager::listEntity(), DataManager::delegateEntity(),
                                      DataManager::locationEntity()})
        EXPECT_NE(entity, nullptr);
    Task* t = task("first");
    // A fatal check, because the next line dereferences t.
    ASSERT_NE(t, nullptr);
    EXPECT_NE(t->taskRow(), nullptr);
    EXPECT_NE(create<TaskList>(DataManager::listEntity()), nullptr);
    EXPECT_NE(create<Tag>(DataManager::tagEntity()), nullptr);
    EXPECT_NE(create<Delegate>(DataManager::delegateEntity()), nullptr);
    EXPECT_NE(create<Location>(DataManager::locationEntity()), nullptr);
    ASSERT_TRUE(commit());
    reopen();
    // One vertex from five new objects: tasks are vertices of the pool, while the list, tag,
    // delegate and location are not.
    ASSERT_EQ(pool()->vertexCount(), 1u);
    // The first task row of the new database has id 1. The task is looked up again because t
    // belongs to the model that reopen() replaced.
    Task* loaded = pool()->taskWithID(1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->title()->utf8(), "first");
}

namespace {

// Reads the raw bytes, so that two readings can be compared exactly. A path that cannot be opened
// gives an empty string, since the iterator is at its end at once.
std::string contents(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// $XDG_DATA_HOME pointed elsewhere for one test.
class DataHomeScope {
public:
    explicit DataHomeScope(const std::string& path)
    {
        // The old value is copied into a string before setenv, which may invalidate the pointer
        // that getenv returned.
        if (const char* old = getenv("XDG_DATA_HOME"))
            _saved = old;
        setenv("XDG_DATA_HOME", path.c_str(), 1);
    }
    ~DataHomeScope()
    {
        if (_saved)
            setenv("XDG_DATA_HOME", _saved->c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }

private:
    // No value means the variable was not set, which is different from set but empty: the
    // destructor unsets it in the first case and puts back an empty string in the second.
    std::optional<std::string> _saved;
};

} // namespace

TEST_F(DataManagerTest, RefusesAFileItCannotOpenAndLeavesItAsItWas)
{
    // A file of another kind, and a task database of a newer model.
    const std::string garbage = folder.file("garbage.sqlite");
    // The stream is a temporary and closes at the end of the statement, so the 8192 bytes are in
    // the file before it is read. They do not begin with the SQLite header.
    std::ofstream(garbage, std::ios::binary) << std::string(8192, 'x');
    const std::string newer = folder.file("newer.sqlite");
    {
        // The block gives up this manager before the loop below takes its first reading of the
        // file.
        auto other = adopt(new DataManager());
        ASSERT_NE(other->init(str(newer.c_str()).get()), nullptr);
        other->database()->executeSQL(str("UPDATE _info SET value='99' WHERE key='model_version'").get());
    }
    for (const std::string& path : {garbage, newer}) {
        SCOPED_TRACE(path);
        std::string before = contents(path);
        auto other = adopt(new DataManager());
        // init returns null on failure, so the manager is held separately: its openError() is
        // still needed afterwards.
        EXPECT_EQ(other->init(str(path.c_str()).get()), nullptr);
        EXPECT_TRUE(other->openError().failed());
        EXPECT_FALSE(other->openError().message.empty());
        // A refused open exposes no part of a model: database, pool and location manager are all
        // null.
        EXPECT_EQ(other->database(), nullptr);
        EXPECT_EQ(other->taskPool(), nullptr);
        EXPECT_EQ(other->locationManager(), nullptr);
        // Comparing whole contents catches any write to the file, even one that keeps its length.
        EXPECT_EQ(contents(path), before);
    }
    // The entities of the manager that did open stay usable.
    EXPECT_NE(task("still"), nullptr);
    EXPECT_TRUE(commit());
}

TEST_F(DataManagerTest, WithoutAPathTheFileLivesInTheGroupContainer)
{
    // Has to be in place before the first path is asked for. The destructor restores the variable
    // even when a fatal check leaves the test early.
    DataHomeScope home(folder.file("home/share"));
    auto path = adopt(DataManager::databaseFilePath());
    ASSERT_NE(path, nullptr);
    const std::string data = folder.file("home/share/9HPL20TQVC.com.zirt/Data");
    EXPECT_EQ(path->utf8(), data + "/data.sqlite");
    struct stat info = {};
    ASSERT_EQ(stat(data.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask strips the file type bits and leaves the permissions: the owner has full access,
    // group and others none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // A second call finds the folder and makes nothing new.
    EXPECT_EQ(adopt(DataManager::databaseFilePath())->utf8(), path->utf8());

    auto other = adopt(new DataManager());
    // Without an argument, init has to choose the same path that databaseFilePath() answered.
    ASSERT_NE(other->init(), nullptr) << other->openError().message;
    EXPECT_EQ(other->database()->path()->utf8(), path->utf8());
    EXPECT_EQ(stat(path->utf8String(), &info), 0);
}

TEST_F(DataManagerTest, OpeningAgainGivesUpTheEarlierModel)
{
    // Holding a reference keeps the earlier database alive after init replaces it. Its address
    // cannot be reused by the new database, so the comparison below means something, and its
    // containers can still be asked for.
    ObjPtr<ZCRDT::CRDTDatabase> earlier = db();
    // Called for its effect: the shared container exists on the earlier database before the second
    // file is opened.
    manager->edgesContainer();
    ASSERT_NE(manager->init(str(folder.file("second.sqlite").c_str()).get()), nullptr);
    EXPECT_NE(db(), earlier.get());
    EXPECT_EQ(LocationManager::managerForDatabase(earlier.get()), nullptr);
    EXPECT_EQ(earlier->containerForKey(DataManager::actualLocationsKey()), nullptr);
    EXPECT_EQ(LocationManager::managerForDatabase(db()), manager->locationManager());
    // The key now leads to the new location manager's own container, not to a copy, so what is
    // added there is what queries test against.
    EXPECT_EQ(db()->containerForKey(DataManager::actualLocationsKey()),
              manager->locationManager()->activeLocationsContainer());
}

TEST_F(DataManagerTest, SharedContainersAreMadeOnce)
{
    ZDatabase::DBObjectsContainer* edges = manager->edgesContainer();
    ASSERT_NE(edges, nullptr);
    EXPECT_EQ(manager->edgesContainer(), edges);
    ZDatabase::DBObjectsContainer* places = manager->locationsWithAssignedTasksContainer();
    ASSERT_NE(places, nullptr);
    EXPECT_EQ(manager->locationsWithAssignedTasksContainer(), places);
    // The container was made before this link, so the count of 1 shows that it follows a commit
    // rather than keeping its first rows.
    link(task("a"), task("b"));
    ASSERT_TRUE(commit());
    EXPECT_EQ(edges->count(), 1u);
}

TEST_F(DataManagerTest, QueriesSeeTheLocationsTheMonitorReportsActive)
{
    // Has to exist before reopen(), which makes the location manager and with it the monitor that
    // monitors.last points to.
    QuilloryTest::MonitorFactoryScope monitors;
    reopen();
    ASSERT_NE(monitors.last, nullptr);
    EXPECT_EQ(monitors.last->active, manager->locationManager()->activeLocationsContainer());
    auto* home = create<Location>(DataManager::locationEntity());
    auto* work = create<Location>(DataManager::locationEntity());
    // Gets no task, so the monitor watches two of the three locations.
    auto* idle = create<Location>(DataManager::locationEntity());
    home->setTitle(str("home").get());
    work->setTitle(str("work").get());
    idle->setTitle(str("idle").get());
    task("at home")->setLocation(home);
    task("at work")->setLocation(work);
    ASSERT_TRUE(commit());
    // The monitor watches the locations that have tasks.
    ASSERT_EQ(monitors.last->watched, manager->locationsWithAssignedTasksContainer());
    EXPECT_EQ(monitors.last->watched->count(), 2u);

    // The SQL function tests each row's id against the container registered under the key. The
    // inner ORDER BY gives group_concat its rows in title order.
    const std::string actual = "SELECT group_concat(title, ' ') FROM (SELECT title FROM locations WHERE "
                               "__containsObjectWithUIDInRegisteredContainerForKey(id, 'actualLocations') ORDER BY title)";
    // group_concat over no rows yields NULL, so this is the output for no active location.
    EXPECT_EQ(sql(actual), "NULL\n");
    // The monitor's container is changed directly, with no commit, and the next query already sees
    // it.
    monitors.last->active->addLocation(work);
    EXPECT_EQ(sql(actual), "work\n");
    monitors.last->active->addLocation(home);
    monitors.last->active->removeLocation(work);
    EXPECT_EQ(sql(actual), "home\n");
}

// Without a location service nothing is known to be outside: every
// location that has tasks counts as active, and follows the tasks.
TEST_F(DataManagerTest, WithoutALocationServiceEveryLocationWithTasksIsActive)
{
    // Comes before reopen(), so the new model opens without a monitor.
    LocationManager::setMonitorFactory(nullptr);
    reopen();
    auto* home = create<Location>(DataManager::locationEntity());
    auto* idle = create<Location>(DataManager::locationEntity());
    home->setTitle(str("home").get());
    idle->setTitle(str("idle").get());
    Task* there = task("at home");
    there->setLocation(home);
    ASSERT_TRUE(commit());
    const std::string actual = "SELECT group_concat(title, ' ') FROM (SELECT title FROM locations WHERE "
                               "__containsObjectWithUIDInRegisteredContainerForKey(id, 'actualLocations') ORDER BY title)";
    EXPECT_EQ(sql(actual), "home\n");
    // Moves the only task: home loses its last one and idle gets its first, so the active set
    // changes from one to the other.
    there->setLocation(idle);
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql(actual), "idle\n");
    there->setLocation(nullptr);
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql(actual), "NULL\n");
}

} // namespace TaskModelTest
