#pragma once
// The facade's handle on the sync client: for now it follows the database's
// sync-state notification and tells its state observers of changes. Main thread only.

#include "Foundation/FoundationClass.h"

#include <cstdint>
#include <vector>

namespace ZCRDT {
class CRDTDatabase;
}

class DatabaseWrapper;
class SyncController;

// Told around each change of the sync controller's state.
class SyncControllerStateObserver {
public:
    virtual ~SyncControllerStateObserver() = default;
    virtual void syncControllerStateWillChange(SyncController& controller) = 0;
    virtual void syncControllerStateDidChange(SyncController& controller) = 0;
};

class SyncController : public ZFoundation::Object {
    ZF_CLASS(SyncController)
public:
    // Registers for the facade's sync-state notifications.
    SyncController(ZCRDT::CRDTDatabase* database, DatabaseWrapper* facade);

    ZCRDT::CRDTDatabase* database() const { return _database; }
    // Sync-state notifications seen so far.
    uint64_t syncStateChanges() const { return _syncStateChanges; }
    // Observers are not retained; each is told once per change even when
    // added twice. Removing one during a change stops its calls at once.
    void addStateChangeObserver(SyncControllerStateObserver* observer);
    void removeStateChangeObserver(SyncControllerStateObserver* observer);
    // Tells every observer that the state will change, then that it did.
    void postStateChange();

    // Unregisters; the facade calls it before it lets go.
    void stop();

private:
    static void syncStateDidChange(ZFoundation::Object* controller);

    ZCRDT::CRDTDatabase* _database;
    DatabaseWrapper* _facade;
    uint64_t _syncStateChanges = 0;
    std::vector<SyncControllerStateObserver*> _stateObservers;
};
