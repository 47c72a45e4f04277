#pragma once
// Bindable values of the sync store: a synced object's timestamp, a bare
// timestamp and a synced object's UUID.

#include "Database/DBBindable.h"

#include <cstdint>

namespace ZCRDT {

class CRDTObject;

// The object's timestamp as a 64-bit integer, read when bound.
class BindableCRDTObjectTimestampAdapter : public ZDatabase::DBBindable {
    ZF_CLASS(BindableCRDTObjectTimestampAdapter)
public:
    BindableCRDTObjectTimestampAdapter();
    ~BindableCRDTObjectTimestampAdapter() override;
    BindableCRDTObjectTimestampAdapter* setObject(CRDTObject* object);
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::ObjPtr<CRDTObject> _object;
};

// A timestamp, bound as a double like the `timestamp` columns store it.
class BindableTimestampAdapter : public ZDatabase::DBBindable {
    ZF_CLASS(BindableTimestampAdapter)
public:
    BindableTimestampAdapter* setTimestamp(int64_t timestamp);
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    int64_t _timestamp = 0;
};

// The object's uuid (never its foreignUUID) as a 16-byte blob, read when bound.
class BindableCRDTObjectUUIDAdapter : public ZDatabase::DBBindable {
    ZF_CLASS(BindableCRDTObjectUUIDAdapter)
public:
    BindableCRDTObjectUUIDAdapter();
    ~BindableCRDTObjectUUIDAdapter() override;
    BindableCRDTObjectUUIDAdapter* setObject(CRDTObject* object);
    int bind(sqlite3_stmt* statement, int index) const override;

private:
    ZFoundation::ObjPtr<CRDTObject> _object;
};

} // namespace ZCRDT
