/*
 * Counts the facade's sync-state notifications and tells a list of observers around each change of
 * state. The two flows are separate: a notification only raises the counter, while setState() and
 * postStateChange() reach the observers through tellObservers(). The constructor registers with
 * the facade and stop() undoes it.
 */
#include "Model/Bridging/SyncController.h"

#include "Model/Bridging/DatabaseWrapper.h"

#include <algorithm>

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
    // With the pointer cleared, a second stop() does nothing.
    _facade = nullptr;
}

void SyncController::syncStateDidChange(ZFoundation::Object* controller)
{
    ++static_cast<SyncController*>(controller)->_syncStateChanges;
}

void SyncController::addStateChangeObserver(SyncControllerStateObserver* observer)
{
    if (observer && std::find(_stateObservers.begin(), _stateObservers.end(), observer) == _stateObservers.end())
        _stateObservers.push_back(observer);
}

void SyncController::removeStateChangeObserver(SyncControllerStateObserver* observer)
{
    std::erase(_stateObservers, observer);
}

void SyncController::setState(int state)
{
    if (state == _state)
        return;
    // An observer may drop the last outside reference during a callback; this one keeps the
    // controller alive until both rounds are over.
    ZFoundation::ObjPtr<SyncController> keep(this);
    tellObservers(&SyncControllerStateObserver::syncControllerStateWillChange);
    // Assigned between the rounds, so observers read the old state in the first and the new one in
    // the second.
    _state = state;
    tellObservers(&SyncControllerStateObserver::syncControllerStateDidChange);
}

void SyncController::sync()
{
    // No access token: the client has nothing to send or fetch.
}

// From the initial LoggedOut this tells no one; from Idle it runs both rounds.
void SyncController::logOut() { setState(LoggedOut); }

void SyncController::verifyIfNeeded() { setState(LoggedOut); }

void SyncController::postStateChange()
{
    ZFoundation::ObjPtr<SyncController> keep(this);
    tellObservers(&SyncControllerStateObserver::syncControllerStateWillChange);
    tellObservers(&SyncControllerStateObserver::syncControllerStateDidChange);
}

void SyncController::tellObservers(void (SyncControllerStateObserver::*call)(SyncController&))
{
    // Loops over a copy, so a callback may add or remove observers without invalidating the
    // iteration. The search in the live list skips an observer removed earlier in the round; one
    // added during it waits for the next.
    for (SyncControllerStateObserver* observer : std::vector(_stateObservers))
        if (std::find(_stateObservers.begin(), _stateObservers.end(), observer) != _stateObservers.end())
            (observer->*call)(*this);
}
