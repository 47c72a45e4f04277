#pragma once
// The facade's handle on the sync client: for now it follows the database's
// sync-state notification, keeps the client's state and tells its state
// observers of changes. Until there is a sync server it stays logged out:
// with no access token there is nothing to verify and nothing to sync.
// Main thread only.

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
    // The client's states, in its numbering.
    enum State : int {
        LogoutFailed = 0,
        LoggedOut = 1,
        Idle = 2,
        ServerUnreachable = 3,
        Validating = 4,
        LoggingIn = 5,
        LoggingOut = 6,
        Registering = 7,
        Syncing = 8,
        ApplyingReceivedObjects = 9,
        Committing = 10,
    };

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

    int state() const { return _state; }
    // Tells the observers around the change; the same state tells nothing.
    void setState(int state);
    bool isLoggedIn() const { return _state != LoggedOut; }
    bool canChangeAuthenticationState() const { return _state == LogoutFailed || _state == LoggedOut || _state == Idle; }
    bool canStartSync() const { return _state == Idle; }
    bool isSyncing() const { return _state == Syncing || _state == ApplyingReceivedObjects || _state == Committing; }

    // Starts a sync; without an access token there is nothing to send.
    void sync();
    // Logs the account out.
    void logOut();
    // Without a stored access token: logged out.
    void verifyIfNeeded();

    // Unregisters; the facade calls it before it lets go.
    void stop();

private:
    void tellObservers(void (SyncControllerStateObserver::*call)(SyncController&));
    static void syncStateDidChange(ZFoundation::Object* controller);

    ZCRDT::CRDTDatabase* _database;
    DatabaseWrapper* _facade;
    uint64_t _syncStateChanges = 0;
    int _state = LoggedOut;
    std::vector<SyncControllerStateObserver*> _stateObservers;
};
