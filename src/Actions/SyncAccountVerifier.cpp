/*
 * Keeps the process-wide verifier as a plain pointer, null until one is set.
 */
#include "Actions/SyncAccountVerifier.h"

namespace {
SyncAccountVerifier* s_verifier = nullptr;
}

void SyncAccountVerifier::setShared(SyncAccountVerifier* verifier) { s_verifier = verifier; }
SyncAccountVerifier* SyncAccountVerifier::shared() { return s_verifier; }
