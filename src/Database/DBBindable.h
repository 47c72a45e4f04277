#pragma once
// A value that binds itself to one "?" parameter of a prepared statement,
// and the adapters for the kinds of value the database writes.

#include "Foundation/String.h"
#include "Foundation/UUID.h"
#include "Foundation/Value.h"

#include <cstdint>

struct sqlite3_stmt;

namespace ZDatabase {

class DBObject;

// Text (all of it, NULs included, copied by SQLite) or NULL for no string.
int bindString(sqlite3_stmt* statement, int index, const ZFoundation::String* string);
// A number by its kind: floats as doubles, 64-bit integers as int64,
// smaller integers and booleans as int; NULL for no value.
int bindValue(sqlite3_stmt* statement, int index, const ZFoundation::Value* value);

class DBBindable : public ZFoundation::Object {
    ZF_CLASS(DBBindable)
public:
    // Binds to the 1-based parameter `index`; answers SQLite's result code.
    virtual int bind(sqlite3_stmt* statement, int index) const = 0;
};

// Text, copied by SQLite when bound (the String may change afterwards).
class BindableStringAdapter : public DBBindable {
    ZF_CLASS(BindableStringAdapter)
public:
    BindableStringAdapter* setString(ZFoundation::String* string);
    ZFoundation::String* string() const { return _string.get(); }
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::ObjPtr<ZFoundation::String> _string;
};

// The 16 bytes of a UUID as a blob.
class BindableUUIDAdapter : public DBBindable {
    ZF_CLASS(BindableUUIDAdapter)
public:
    BindableUUIDAdapter* setUUID(const ZFoundation::UUID& uuid);
    const ZFoundation::UUID& uuid() const { return _uuid; }
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::UUID _uuid = ZFoundation::UUID::nullUUID();
};

// A number by its kind: floats as doubles, 64-bit integers as int64,
// smaller integers and booleans as int.
class BindableValueAdapter : public DBBindable {
    ZF_CLASS(BindableValueAdapter)
public:
    BindableValueAdapter* setValue(ZFoundation::Value* value);
    ZFoundation::Value* value() const { return _value.get(); }
    std::u16string description() const override;
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::ObjPtr<ZFoundation::Value> _value;
};

// A row id.
class BindableObjectIDAdapter : public DBBindable {
    ZF_CLASS(BindableObjectIDAdapter)
public:
    BindableObjectIDAdapter* setID(int64_t id);
    int64_t id() const { return _id; }
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    int64_t _id = 0;
};

// The row id of a row object, read when the statement is bound: an object
// inserted earlier in the same commit binds its final id.
class BindableDBObjectIDAdapter : public DBBindable {
    ZF_CLASS(BindableDBObjectIDAdapter)
public:
    BindableDBObjectIDAdapter();
    ~BindableDBObjectIDAdapter() override;
    BindableDBObjectIDAdapter* setObject(DBObject* object);
    DBObject* object() const { return _object.get(); }
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::ObjPtr<DBObject> _object;
};

class BindableNullAdapter : public DBBindable {
    ZF_CLASS(BindableNullAdapter)
public:
    int bind(sqlite3_stmt* statement, int index) const override;
};

} // namespace ZDatabase
