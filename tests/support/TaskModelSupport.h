#pragma once
// A task model opened by a DataManager on a fresh file in a private folder,
// a wall clock the test sets, and short ways to make tasks, lists, tags and
// links.

#include "Database/CRDT/CRDTDatabase.h"
#include "Graph/Edge.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/TagLink.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "support/DatabaseTestSupport.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

#include <string>

namespace TaskModelTest {

using DatabaseTest::str;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// 2026-05-12 10:00:30 UTC unless the test sets another moment.
class TestClock : public QuilloryTest::TestClock {
public:
    TestClock() { seconds = 800272830.0; }
};

// A data manager over data.sqlite in a fresh folder.
class TaskModelFixture : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    void open()
    {
        manager = adopt(new DataManager());
        ASSERT_NE(manager->init(str(folder.file("data.sqlite").c_str()).get()), nullptr)
            << manager->openError().message;
    }
    void reopen()
    {
        manager.reset();
        open();
    }

    ZCRDT::CRDTDatabase* db() const { return manager->database(); }
    TaskPool* pool() const { return manager->taskPool(); }
    bool commit() { return db()->commit(); }
    std::string sql(const std::string& text) { return DatabaseTest::dump(db(), text.c_str()); }

    // New objects, borrowed (the database or the pool keeps them).
    Task* task(const char* title = nullptr)
    {
        Task* task = pool()->createTask();
        if (task && title)
            task->setTitle(str(title).get());
        return task;
    }
    template <class T>
    T* create(ZDatabase::Entity* entity)
    {
        return dynamic_cast<T*>(db()->createObject(entity));
    }
    TaskList* list(const char* title, double weight)
    {
        auto* list = create<TaskList>(DataManager::listEntity());
        list->setTitle(str(title).get());
        list->setOrderWeight(weight);
        return list;
    }
    Tag* tag(const char* title, double weight = 0)
    {
        auto* tag = create<Tag>(DataManager::tagEntity());
        tag->setTitle(str(title).get());
        tag->setOrderWeight(weight);
        return tag;
    }
    // The link "source enables target", added to the pool (borrowed).
    ZDatabase::Edge* link(Task* source, Task* target)
    {
        auto edge = adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), source, target));
        if (edge)
            pool()->addEdge(edge.get());
        return edge.get();
    }

    TestClock clock;
    DatabaseTest::TempFolder folder;
    ObjPtr<DataManager> manager;
};

} // namespace TaskModelTest
