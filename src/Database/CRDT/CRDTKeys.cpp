/*
 * Gives each shared key text an accessor that hands out the same String object on each call, so
 * callers need not make or release one.
 */
#include "Database/CRDT/CRDTKeys.h"

#include "Foundation/String.h"

namespace ZCRDT::Keys {

using ZFoundation::ConstString;
using ZFoundation::String;

// The static sits inside the function, so the first call builds it, even a call made while the
// globals of another source file are still being set up.
#define ZCRDT_KEY(function, text)                                                                                   \
    String* function()                                                                                           \
    {                                                                                                            \
        static ConstString s(text);                                                                              \
        return &s;                                                                                               \
    }

ZCRDT_KEY(timestampColumn, "_timestamp")
ZCRDT_KEY(uuidColumn, "_uuid")
ZCRDT_KEY(vals, "vals")
ZCRDT_KEY(refs, "refs")
ZCRDT_KEY(deleted, "deleted")
ZCRDT_KEY(entity, "entity")
ZCRDT_KEY(timestamp, "timestamp")
ZCRDT_KEY(uuid, "uuid")
ZCRDT_KEY(source, "source")
ZCRDT_KEY(target, "target")
ZCRDT_KEY(objects, "objects")
ZCRDT_KEY(clientUUID, "client_uuid")
ZCRDT_KEY(lastSyncTimestamp, "last_sync_timestamp")

#undef ZCRDT_KEY

} // namespace ZCRDT::Keys
