#include "Model/Bridging/SyncController.h"

#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_ROOT_CLASS(SyncController)

SyncController::SyncController(ZCRDT::CRDTDatabase* database, DatabaseWrapper* facade)
    : _database(database), _facade(facade)
{
    if (_facade)
        _facade->addSyncStateObserver(this, &SyncController::syncStateDidChange);
}

void SyncController::stop()
{
    if (_facade)
        _facade->removeSyncStateObserver(this);
    _facade = nullptr;
}

void SyncController::syncStateDidChange(ZFoundation::Object* controller)
{
    ++static_cast<SyncController*>(controller)->_syncStateChanges;
}
