/*
 * Each adapter keeps its value until a statement asks for it, then hands it to SQLite under the
 * given parameter index and returns SQLite's result code unchanged. The two that hold an object
 * read it at bind time, so a change made after the setter still reaches the statement.
 */
#include "Database/CRDT/CRDTBindables.h"

#include "Database/CRDT/CRDTObject.h"

#include <sqlite3.h>

namespace ZCRDT {

using ZDatabase::DBBindable;

ZF_DEFINE_CLASS(BindableCRDTObjectTimestampAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableTimestampAdapter, DBBindable)
ZF_DEFINE_CLASS(BindableCRDTObjectUUIDAdapter, DBBindable)

BindableCRDTObjectTimestampAdapter::BindableCRDTObjectTimestampAdapter() = default;
// Defined here because the header only forward-declares CRDTObject, which the held pointer may
// need complete to release it.
BindableCRDTObjectTimestampAdapter::~BindableCRDTObjectTimestampAdapter() = default;

BindableCRDTObjectTimestampAdapter* BindableCRDTObjectTimestampAdapter::setObject(CRDTObject* object)
{
    _object = object;
    return this;
}

int BindableCRDTObjectTimestampAdapter::bind(sqlite3_stmt* statement, int index) const
{
    // Without an object the parameter becomes SQL NULL, and the bind still succeeds.
    if (!_object)
        return sqlite3_bind_null(statement, index);
    return sqlite3_bind_int64(statement, index, _object->timestamp());
}

BindableTimestampAdapter* BindableTimestampAdapter::setTimestamp(int64_t timestamp)
{
    _timestamp = timestamp;
    return this;
}

int BindableTimestampAdapter::bind(sqlite3_stmt* statement, int index) const
{
    // A double holds whole numbers exactly only up to 2^53: 9007199254740993 would be bound as
    // 9007199254740992.
    return sqlite3_bind_double(statement, index, static_cast<double>(_timestamp));
}

BindableCRDTObjectUUIDAdapter::BindableCRDTObjectUUIDAdapter() = default;
BindableCRDTObjectUUIDAdapter::~BindableCRDTObjectUUIDAdapter() = default;

BindableCRDTObjectUUIDAdapter* BindableCRDTObjectUUIDAdapter::setObject(CRDTObject* object)
{
    _object = object;
    return this;
}

int BindableCRDTObjectUUIDAdapter::bind(sqlite3_stmt* statement, int index) const
{
    if (!_object)
        return sqlite3_bind_null(statement, index);
    ZFoundation::UUID uuid = _object->uuid();
    // `uuid` is a local that ends with this call, while the statement reads the blob when stepped;
    // SQLITE_TRANSIENT makes SQLite copy the 16 bytes now.
    return sqlite3_bind_blob64(statement, index, uuid.bytes().data(), 16, SQLITE_TRANSIENT);
}

} // namespace ZCRDT
