#pragma once
// What deleting all data asks of the sync client: that a logged-in account
// re-checks its access token against the now empty database. The sync
// client installs itself; without one nothing is checked.

class DatabaseWrapper;

class SyncAccountVerifier {
public:
    virtual ~SyncAccountVerifier() = default;
    virtual void verifyIfNeeded(DatabaseWrapper* database) = 0;

    // Not owned; null removes it.
    static void setShared(SyncAccountVerifier* verifier);
    static SyncAccountVerifier* shared();
};
