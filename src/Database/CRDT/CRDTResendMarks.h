#pragma once
// Links to send again whatever their timestamp. A link that waited for an
// end (CRDTParkedEntries) takes effect with the timestamp it arrived with,
// which is usually older than what this device has sent already, so an
// incremental message would never carry it and a device that lost the link
// another way would never hear of it again. Each such link is marked with a
// fresh tick of the clock; the next message carries it and reports the tick
// as its newest time, and a mark goes once a message starts after it (the
// one that carried it was confirmed). The table `_crdt_resend` is made on
// first use.

#include "Database/CRDT/ForeignUUID.h"

#include <cstdint>
#include <vector>

namespace ZCRDT {

class CRDT;
class CRDTDatabase;

class CRDTResendMarks {
public:
    struct Mark {
        CRDT* entity = nullptr;
        ForeignUUID ends;
        int64_t marked = 0;
    };

    explicit CRDTResendMarks(CRDTDatabase* database) : _database(database) {}

    bool mark(CRDT* entity, const ForeignUUID& ends);
    // Drops the marks a message from `since` on no longer needs, then reads
    // the others; false when the table cannot be read.
    bool takeMarksAfter(int64_t since, std::vector<Mark>& marks);

private:
    CRDTDatabase* _database;
};

} // namespace ZCRDT
