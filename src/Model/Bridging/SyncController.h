#pragma once
// The facade's handle on the sync client: for now it follows the database's
// sync-state notification and nothing more. Main thread only.

#include "Foundation/FoundationClass.h"

#include <cstdint>

namespace ZCRDT {
class CRDTDatabase;
}

class DatabaseWrapper;

class SyncController : public ZFoundation::Object {
    ZF_CLASS(SyncController)
public:
    // Registers for the facade's sync-state notifications.
    SyncController(ZCRDT::CRDTDatabase* database, DatabaseWrapper* facade);

    ZCRDT::CRDTDatabase* database() const { return _database; }
    // Sync-state notifications seen so far.
    uint64_t syncStateChanges() const { return _syncStateChanges; }
    // Unregisters; the facade calls it before it lets go.
    void stop();

private:
    static void syncStateDidChange(ZFoundation::Object* controller);

    ZCRDT::CRDTDatabase* _database;
    DatabaseWrapper* _facade;
    uint64_t _syncStateChanges = 0;
};
