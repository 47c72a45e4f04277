/*
 * Reads row state by casting the wrapped object on each call, first to a database row and then to
 * a synced row. The accessors go through the virtual dbObject() and crdtObject(), so a subclass
 * that overrides one changes what they read. A failed cast yields a neutral value, not an error.
 */
#include "Model/Bridging/RowWrappers.h"

#include "Database/CRDT/CRDTObject.h"
#include "Database/DBObject.h"

ZF_DEFINE_CLASS(DBObjectWrapper, ObjectWrapper)
ZF_DEFINE_CLASS(CRDTObjectWrapper, DBObjectWrapper)
ZF_DEFINE_CLASS(ModelObjectWrapper, CRDTObjectWrapper)

ZDatabase::DBObject* DBObjectWrapper::dbObject() const { return dynamic_cast<ZDatabase::DBObject*>(object()); }

int64_t DBObjectWrapper::objectID() const
{
    ZDatabase::DBObject* row = dbObject();
    return row ? row->rowid() : 0;
}

ZFoundation::ForeignID DBObjectWrapper::foreignID() const
{
    ZDatabase::DBObject* row = dbObject();
    return row ? row->foreignID() : ZFoundation::ForeignID();
}

bool DBObjectWrapper::isCreated() const
{
    ZDatabase::DBObject* row = dbObject();
    // Also false without a row, so false does not prove that the row was stored.
    return row && row->state() == ZDatabase::DBObject::New;
}

bool DBObjectWrapper::isDeleted() const
{
    ZDatabase::DBObject* row = dbObject();
    return row && (row->state() == ZDatabase::DBObject::DeletionPending ||
                   row->state() == ZDatabase::DBObject::Deleted);
}

ZCRDT::CRDTObject* CRDTObjectWrapper::crdtObject() const { return dynamic_cast<ZCRDT::CRDTObject*>(dbObject()); }

ZFoundation::UUID CRDTObjectWrapper::uuid() const
{
    ZCRDT::CRDTObject* row = crdtObject();
    return row ? row->uuid() : ZFoundation::UUID::nullUUID();
}
