// Payloads come from any process: only the exact form is read, at its
// exact length, with a decimal row id that fits 64 bits.

#include "Model/Bridging/PasteboardPayload.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/RowWrappers.h"

#include <charconv>

namespace PasteboardPayload {

namespace {
constexpr size_t kUUIDLength = 36;
}

std::string make(const ZFoundation::UUID& client, int64_t rowid)
{
    if (client.isNull())
        return {};
    // The canonical text, whatever form the database stored.
    return ZFoundation::UUID(client.bytes()).string()->utf8() + " " + std::to_string(rowid);
}

std::string of(const ModelObjectWrapper& object)
{
    ZCRDT::CRDTDatabase* database = object.database() ? object.database()->database() : nullptr;
    return database ? make(database->clientUUID(), object.objectID()) : std::string();
}

std::optional<int64_t> rowID(std::string_view payload, const ZFoundation::UUID& client)
{
    if (client.isNull() || payload.size() < kUUIDLength + 2 || payload.size() > kUUIDLength + 21 ||
        payload[kUUIDLength] != ' ')
        return std::nullopt;
    std::u16string uuidText(payload.begin(), payload.begin() + kUUIDLength);
    ZFoundation::UUID::Bytes bytes;
    if (!ZFoundation::UUID::parse(uuidText, bytes) || bytes != client.bytes())
        return std::nullopt;
    std::string_view digits = payload.substr(kUUIDLength + 1);
    int64_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

} // namespace PasteboardPayload
