#pragma once
// A synced database over the task schema in a private folder, with
// shortcuts for its entities, and a wall clock the test sets.

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "support/DatabaseTestSupport.h"
#include "support/TestClock.h"
#include "Foundation/DateUtilities.h"
#include "Platform/Core/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace SyncTest {

using DatabaseTest::dump;
using DatabaseTest::str;
using ZFoundation::ObjPtr;

inline std::string taskSchema() { return Platform::bundleResourcePath("main", "crdt").value_or(""); }

inline ObjPtr<ZCRDT::CRDTDatabase> openSynced(const std::string& path, const std::string& description = taskSchema())
{
    auto db = ZFoundation::adopt(new ZCRDT::CRDTDatabase());
    db->init(path.c_str(), description.c_str());
    return db;
}

inline void writeFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

using QuilloryTest::TestClock;

// A fresh task database file; reopen() closes and opens it again.
class SyncedDatabaseTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    void SetUp() override { open(); }

    void open() { db = openSynced(folder.file("data.sqlite")); }
    void reopen()
    {
        db.reset();
        open();
    }
    ZDatabase::Entity* entity(const char* name) const { return db->model()->entityNamedCString(name); }
    ZCRDT::CRDTObject* create(const char* entityName, const char* title = nullptr)
    {
        auto* object = dynamic_cast<ZCRDT::CRDTObject*>(db->createObject(entity(entityName)));
        if (object && title)
            object->setObject(str("title").get(), str(title).get());
        return object;
    }
    std::string sql(const std::string& text) { return dump(db.get(), text.c_str()); }
    bool run(const std::string& text) { return db->executeSQL(str(text.c_str()).get()); }

    DatabaseTest::TempFolder folder;
    ObjPtr<ZCRDT::CRDTDatabase> db;
};

// One device: a synced task database in a folder of its own, with the
// shortcuts the sync tests use.
class Replica {
public:
    Replica() : db(openSynced(folder.file("data.sqlite"))) {}

    ZDatabase::Entity* entity(const char* name) const { return db->model()->entityNamedCString(name); }
    ZCRDT::CRDTObject* create(const char* entityName)
    {
        return dynamic_cast<ZCRDT::CRDTObject*>(db->createObject(entity(entityName)));
    }
    ZCRDT::CRDTObject* link(const char* entityName, ZCRDT::CRDTObject* first, ZCRDT::CRDTObject* second)
    {
        return db->createLinkObject(entity(entityName), first, second);
    }
    ZCRDT::CRDTObject* find(const char* entityName, const ZFoundation::UUID& uuid)
    {
        return db->objectWithUUID(uuid, entity(entityName));
    }
    // The UUIDs of the live rows of a table, in UUID order.
    std::vector<ZFoundation::UUID> live(const char* table)
    {
        std::vector<ZFoundation::UUID> uuids;
        auto rows = ZFoundation::adopt(db->queryFormat("SELECT _uuid FROM %s ORDER BY _uuid;", table));
        while (rows && rows->step())
            uuids.push_back(rows->uuidColumn(0));
        return uuids;
    }
    // The message of everything newer than `since`.
    std::string changes(int64_t since = 0)
    {
        int64_t newest = since;
        auto text = ZFoundation::adopt(db->changesJSONSince(since, newest));
        return text ? text->utf8() : std::string();
    }
    bool merge(const std::string& message) { return db->mergeJSON(str(message.c_str()).get()); }
    std::string sql(const std::string& text) { return dump(db.get(), text.c_str()); }

    DatabaseTest::TempFolder folder;
    ObjPtr<ZCRDT::CRDTDatabase> db;
};

inline std::string uuidText(const ZFoundation::UUID& uuid) { return uuid.string()->utf8(); }

// The live rows of every synced table as text, a reference by the UUID of
// the row it names.
inline std::string liveContents(Replica& device)
{
    return device.sql("SELECT 'list', hex(_uuid), _timestamp, title FROM lists ORDER BY 2") +
           device.sql("SELECT 'tag', hex(_uuid), _timestamp, title FROM tags ORDER BY 2") +
           device.sql("SELECT 'task', hex(_uuid), _timestamp, title, notes, "
                      "(SELECT hex(_uuid) FROM lists WHERE rowid = list_id) FROM tasks ORDER BY 2") +
           device.sql("SELECT 'edge', hex(source_uuid), hex(target_uuid), _timestamp FROM edges ORDER BY 2, 3") +
           device.sql("SELECT 'tag_link', hex(tag_uuid), hex(task_uuid), _timestamp FROM tag_links ORDER BY 2, 3");
}

} // namespace SyncTest
