#pragma once
// Devices that sync: each a task model opened by its own DataManager on a
// file of its own, sending what changed since its last message and taking
// messages as the sync bridge does (inside one change batch of the task
// pool, then the commit that writes what the pool worked out).
//
// Several data managers share the process, so the entities are those of
// each device's own model, never DataManager's shared ones.

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/Model.h"
#include "Database/QueryResult.h"
#include "Graph/Edge.h"
#include "Graph/VertexDBData.h"
#include "Model/DataManager.h"
#include "Model/Task.h"
#include "Model/TaskPool.h"
#include "support/DatabaseTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace SyncedModels {

using DatabaseTest::str;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class Device {
public:
    Device()
    {
        manager = adopt(new DataManager());
        opened = manager->init(str(folder.file("data.sqlite").c_str()).get()) != nullptr;
        EXPECT_TRUE(opened) << manager->openError().message;
    }

    ZCRDT::CRDTDatabase* db() const { return manager->database(); }
    TaskPool* pool() const { return manager->taskPool(); }
    ZDatabase::Entity* entity(const char* name) const { return db()->model()->entityNamedCString(name); }
    std::string sql(const std::string& text) { return DatabaseTest::dump(db(), text.c_str()); }

    Task* task(const char* title)
    {
        Task* task = pool()->createTask();
        task->setTitle(str(title).get());
        return task;
    }
    ZCRDT::CRDTObject* object(const char* entityName)
    {
        return dynamic_cast<ZCRDT::CRDTObject*>(db()->createObject(entity(entityName)));
    }
    // "source enables target", in the pool (borrowed).
    ZDatabase::Edge* link(Task* source, Task* target)
    {
        auto edge = adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), source, target));
        if (edge)
            pool()->addEdge(edge.get());
        return edge.get();
    }
    // The task of a UUID, null when it is not live here.
    Task* find(const ZFoundation::UUID& uuid)
    {
        auto* row = dynamic_cast<ZDatabase::VertexDBData*>(db()->objectWithUUID(uuid, entity("task")));
        if (!row || row->state() == ZDatabase::DBObject::Deleted || row->state() == ZDatabase::DBObject::DeletionPending)
            return nullptr;
        return dynamic_cast<Task*>(row->vertex());
    }
    static const ZFoundation::UUID& uuidOf(const Task* task)
    {
        return dynamic_cast<ZCRDT::CRDTObject*>(task->row())->uuid();
    }

    // What changed since the last message sent.
    std::string send()
    {
        int64_t newest = lastSync;
        auto text = adopt(db()->changesJSONSince(lastSync, newest));
        lastSync = newest;
        return text ? text->utf8() : std::string();
    }
    bool receive(const std::string& message)
    {
        pool()->beginUpdates();
        bool merged = db()->mergeJSON(str(message.c_str()).get());
        pool()->endUpdates();
        return merged && db()->commit();
    }

    DatabaseTest::TempFolder folder;
    ObjPtr<DataManager> manager;
    bool opened = false;
    int64_t lastSync = 0;
};

} // namespace SyncedModels
