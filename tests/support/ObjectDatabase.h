#pragma once
// A database over the object fixture model (lists, tasks, links, nodes) with
// shortcuts for its entities and relationships and a stored sample, a row
// class for tasks, and a statement counter. The classes are defined in
// ObjectDatabase.cpp.

#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "support/DatabaseTestSupport.h"

#include <sqlite3.h>

#include <functional>
#include <string>

namespace DatabaseTest {

// The row class of tasks: counts didCreate, gives every new task a title,
// and writes `stamp`, when set, into "big" with every save.
class TestTask : public ZDatabase::DBObject {
    ZF_CLASS(TestTask)
public:
    int created = 0;
    ZFoundation::ObjPtr<ZFoundation::Value> stamp;
    void didCreate() override
    {
        ++created;
        setObject(str("title").get(), str("untitled").get());
    }
    void addSaveBindings(ZDatabase::DBStatement::BindingsByColumn& bindings) const override
    {
        if (stamp)
            bindings.setValueForKey(str("big").get(),
                                    ZFoundation::adopt((new ZDatabase::BindableValueAdapter())->setValue(stamp.get())).get());
    }
};

class ObjectDatabase {
public:
    explicit ObjectDatabase(const std::string& path = ":memory:") : db(openFixture(path, "objects.xml")) {}

    ZDatabase::Entity* entity(const char* name) const { return db->model()->entityNamedCString(name); }
    ZDatabase::Entity* lists() const { return entity("list"); }
    ZDatabase::Entity* tasks() const { return entity("task"); }
    ZDatabase::Entity* links() const { return entity("link"); }
    ZDatabase::Entity* nodes() const { return entity("node"); }
    ZDatabase::Relationship* relationship(const char* entityName, const char* name) const
    {
        return entity(entityName)->relationshipNamed(str(name).get());
    }

    ZDatabase::DBObject* newList(const char* title)
    {
        ZDatabase::DBObject* list = db->createObject(lists());
        set(list, "title", title);
        return list;
    }
    ZDatabase::DBObject* newTask(const char* title, ZDatabase::DBObject* list = nullptr)
    {
        ZDatabase::DBObject* task = db->createObject(tasks());
        set(task, "title", title);
        if (list)
            task->setRelatedObject(list, relationship("task", "list"));
        return task;
    }

    static void set(ZDatabase::DBObject* object, const char* name, const char* text)
    {
        object->setObject(str(name).get(), str(text).get());
    }
    static std::string text(ZDatabase::DBObject* object, const char* name)
    {
        ZFoundation::String* s = object->stringForKey(str(name).get());
        return s ? s->utf8() : "<null>";
    }

    std::string rows(const char* sql) const { return dump(db.get(), sql); }

    // Stores lists 1 "Home" and 2 "Work", and tasks 5 "a" in list 1 and
    // 6 "b" in list 2, linked from 5 to 6.
    bool storeSample()
    {
        return db->executeFormat("INSERT INTO lists (id, title) VALUES (1, 'Home'), (2, 'Work');") &&
               db->executeFormat("INSERT INTO tasks (id, title, list_id) VALUES (5, 'a', 1), (6, 'b', 2);") &&
               db->executeFormat("INSERT INTO links (source_id, target_id) VALUES (5, 6);");
    }

    ZFoundation::ObjPtr<ZDatabase::Database> db;
};

// Runs a function whenever the notification is posted, until freed.
class NotificationHook : public ZFoundation::Object {
    ZF_CLASS(NotificationHook)
public:
    NotificationHook() = default;
    NotificationHook(ZFoundation::Notification* notification, std::function<void()> handler)
        : _notification(notification), _handler(std::move(handler))
    {
        _notification->addObserver(this, &deliver, nullptr);
    }

protected:
    void free() override
    {
        if (_notification)
            _notification->removeObserver(this);
        Object::free();
    }

private:
    static void deliver(ZFoundation::Object* observer, ZFoundation::Notification*, void*)
    {
        static_cast<NotificationHook*>(observer)->_handler();
    }
    ZFoundation::Notification* _notification = nullptr;
    std::function<void()> _handler;
};

inline ZFoundation::ObjPtr<NotificationHook> onNotification(ZFoundation::Notification* notification,
                                                            std::function<void()> handler)
{
    return ZFoundation::adopt(new NotificationHook(notification, std::move(handler)));
}

// Counts the statements SQLite starts on a connection while it lives.
class StatementCounter {
public:
    explicit StatementCounter(sqlite3* connection) : _connection(connection)
    {
        sqlite3_trace_v2(
            _connection, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void*, void*) {
                ++*static_cast<int*>(context);
                return 0;
            },
            &_count);
    }
    ~StatementCounter() { sqlite3_trace_v2(_connection, 0, nullptr, nullptr); }
    int count() const { return _count; }

private:
    sqlite3* _connection;
    int _count = 0;
};

} // namespace DatabaseTest
