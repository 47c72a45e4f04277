#pragma once
// The row-wrapper chain below ObjectWrapper: row access (DBObjectWrapper),
// synced identity (CRDTObjectWrapper) and the facade a domain object's
// wrapper reaches the model through (ModelObjectWrapper). Wrappers change
// rows in memory only; callers group and commit through the facade.

#include "Foundation/ForeignID.h"
#include "Foundation/UUID.h"
#include "Model/Bridging/ObjectWrapper.h"

#include <cstdint>

namespace ZCRDT {
class CRDTObject;
}
namespace ZDatabase {
class DBObject;
}

class DatabaseWrapper;

class DBObjectWrapper : public ObjectWrapper {
    ZF_CLASS(DBObjectWrapper)
public:
    explicit DBObjectWrapper(ZFoundation::Object* object = nullptr) : ObjectWrapper(object) {}

    // The wrapped row, or null when it is not a row. Borrowed.
    virtual ZDatabase::DBObject* dbObject() const;
    // Negative while the row was never stored; 0 without a row.
    int64_t objectID() const;
    ZFoundation::ForeignID foreignID() const;
    // Never stored.
    bool isCreated() const;
    // Deletion pending or deleted.
    virtual bool isDeleted() const;
};

class CRDTObjectWrapper : public DBObjectWrapper {
    ZF_CLASS(CRDTObjectWrapper)
public:
    explicit CRDTObjectWrapper(ZFoundation::Object* object = nullptr) : DBObjectWrapper(object) {}

    virtual ZCRDT::CRDTObject* crdtObject() const;
    // The null UUID without a synced row.
    ZFoundation::UUID uuid() const;
};

class ModelObjectWrapper : public CRDTObjectWrapper {
    ZF_CLASS(ModelObjectWrapper)
public:
    ModelObjectWrapper(ZFoundation::Object* object, DatabaseWrapper* database)
        : CRDTObjectWrapper(object), _database(database)
    {
    }

    // The facade; it outlives every wrapper.
    DatabaseWrapper* database() const { return _database; }

private:
    DatabaseWrapper* _database;
};
