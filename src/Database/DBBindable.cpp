/*
 * Writes values into the parameters of a prepared SQLite statement. An adapter keeps its value
 * from the setter until bind() is called, and bind() hands SQLite's result code back to the
 * caller. The setters return the adapter itself, so that making and filling one fits in a single
 * expression. Texts and numbers go through bindString and bindValue, which work without an adapter
 * too; there, and for an object reference, a missing value becomes SQL NULL.
 */
#include "Database/DBBindable.h"

#include "Database/DBObject.h"

#include "Platform/Core/UnicodeText.h"

#include <sqlite3.h>

namespace ZDatabase {

using namespace ZFoundation;

ZF_DEFINE_ABSTRACT_ROOT_CLASS(DBBindable)
ZF_DEFINE_CLASS(BindableStringAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableUUIDAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableValueAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableObjectIDAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableDBObjectIDAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableNullAdapter, DBBindable)

BindableStringAdapter* BindableStringAdapter::setString(String* string)
{
    _string = string;
    return this;
}

int bindString(sqlite3_stmt* statement, int index, const String* string)
{
    if (!string)
        return sqlite3_bind_null(statement, index);
    // The full text, NULs included; SQLite keeps its own copy.
    std::string utf8 = Platform::utf16ToUTF8(string->text());
    // The size is in UTF-8 bytes, not UTF-16 units: "é" is one unit but two bytes. The copy is
    // needed because utf8 ends with this call.
    return sqlite3_bind_text64(statement, index, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

int bindValue(sqlite3_stmt* statement, int index, const Value* value)
{
    if (!value)
        return sqlite3_bind_null(statement, index);
    // Kinds 2 and 3 are stored as REAL and kind 1 as a 64-bit INTEGER; the rest pass through a
    // 32-bit int.
    switch (value->numberKind()) {
    case 2:
    case 3:
        return sqlite3_bind_double(statement, index, value->doubleValue().second);
    case 1:
        return sqlite3_bind_int64(statement, index, value->longLongValue());
    default:
        return sqlite3_bind_int(statement, index, value->intValue());
    }
}

int BindableStringAdapter::bind(sqlite3_stmt* statement, int index) const
{
    return bindString(statement, index, _string.get());
}

BindableUUIDAdapter* BindableUUIDAdapter::setUUID(const UUID& uuid)
{
    _uuid = uuid;
    return this;
}

int BindableUUIDAdapter::bind(sqlite3_stmt* statement, int index) const
{
    // Bound as the 16 raw bytes, so a lookup must bind a blob as well: SQLite never finds a blob
    // equal to a text. A null UUID is still a blob here, not NULL.
    return sqlite3_bind_blob64(statement, index, _uuid.bytes().data(), 16, SQLITE_TRANSIENT);
}

BindableValueAdapter* BindableValueAdapter::setValue(Value* value)
{
    _value = value;
    return this;
}

std::u16string BindableValueAdapter::description() const { return _value ? _value->description() : std::u16string(); }

int BindableValueAdapter::bind(sqlite3_stmt* statement, int index) const
{
    return bindValue(statement, index, _value.get());
}

BindableObjectIDAdapter* BindableObjectIDAdapter::setID(int64_t id)
{
    _id = id;
    return this;
}

int BindableObjectIDAdapter::bind(sqlite3_stmt* statement, int index) const
{
    return sqlite3_bind_int64(statement, index, _id);
}

BindableDBObjectIDAdapter::BindableDBObjectIDAdapter() = default;
BindableDBObjectIDAdapter::~BindableDBObjectIDAdapter() = default;

BindableDBObjectIDAdapter* BindableDBObjectIDAdapter::setObject(DBObject* object)
{
    _object = object;
    return this;
}

int BindableDBObjectIDAdapter::bind(sqlite3_stmt* statement, int index) const
{
    if (!_object)
        return sqlite3_bind_null(statement, index);
    // The row id is asked for at binding, not in setObject, so an id the object receives in
    // between is the one written.
    return sqlite3_bind_int64(statement, index, _object->boundRowid());
}

int BindableNullAdapter::bind(sqlite3_stmt* statement, int index) const { return sqlite3_bind_null(statement, index); }

} // namespace ZDatabase
