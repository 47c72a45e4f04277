#include "Database/CRDT/CRDTMergeEntry.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Database/CRDT/CRDTTimestamp.h"
#include "Foundation/JSONBridge.h"
#include "Foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;

namespace {

template <class T>
T* as(Object* object)
{
    return object && object->getClass()->isSubclassOf(&T::ownClass()) ? static_cast<T*>(object) : nullptr;
}

bool isNull(const Object* object) { return object == Null::null(); }

// UUID text in either case; the parsed UUID keeps the received text.
bool readUUID(Object* object, UUID& uuid)
{
    auto* text = as<String>(object);
    if (!text)
        return false;
    uuid = UUID(text);
    return !uuid.isNull();
}

// A whole number in any JSON form (7, 7.0, 7e0); false otherwise.
bool readWholeNumber(const Value* value, int64_t& number)
{
    if (!value || value->storage() == Value::Storage::Bool)
        return false;
    if (value->isInteger()) {
        number = value->longLongValue();
        return true;
    }
    double real = value->doubleValue().second;
    // Past 2^62 no bound below needs the exact value.
    if (!std::isfinite(real) || std::fabs(real) >= 4.6e18 || real != std::trunc(real))
        return false;
    number = static_cast<int64_t>(real);
    return true;
}

bool readTimestamp(Object* object, int64_t& timestamp)
{
    if (!readWholeNumber(as<Value>(object), timestamp) || timestamp < 0 || timestamp >= kMergeMaxTimestamp)
        return false;
    return timestamp <= crdtLatestAcceptedTimestamp();
}

// Says once per kind and name what the merge leaves out.
void reportSkipped(const char* what, const String* name)
{
    static std::set<std::string> reported;
    std::string key = std::string(what) + '\n' + (name ? name->utf8() : std::string());
    if (reported.insert(key).second)
        std::fprintf(stderr, "Merge: skipped %s \"%s\"\n", what, name ? name->utf8String() : "");
}

// The value to store for a received column value in the column's own kind;
// null when the type does not fit. Null stands for itself (a clear).
ObjPtr<Object> columnValue(const Column* column, Object* received)
{
    if (isNull(received))
        return column->notNull() ? ObjPtr<Object>() : ObjPtr<Object>(received);
    if (column->type() == Column::Varchar) {
        auto* text = as<String>(received);
        if (!text)
            return {};
        ObjPtr<String> fitted = adopt(column->fittedText(text));
        return fitted ? ObjPtr<Object>(fitted.get()) : ObjPtr<Object>(text);
    }
    auto* value = as<Value>(received);
    if (!value)
        return {};
    int64_t number = 0;
    switch (column->type()) {
    case Column::Int:
        return readWholeNumber(value, number) ? adopt<Object>(new Value(number)) : ObjPtr<Object>();
    case Column::Bool:
        if (value->storage() == Value::Storage::Bool)
            return adopt<Object>(new Value(value->boolValue()));
        return readWholeNumber(value, number) ? adopt<Object>(new Value(number != 0)) : ObjPtr<Object>();
    case Column::Double:
    case Column::Decimal: {
        auto [exact, real] = value->doubleValue();
        if (value->storage() == Value::Storage::Bool || !std::isfinite(real) || (value->isInteger() && !exact))
            return {};
        return adopt<Object>(new Value(real));
    }
    default:
        return {}; // blobs never travel
    }
}

bool readValues(CRDTMergeEntry& entry, Object* object)
{
    if (!object)
        return true;
    auto* vals = as<Dictionary>(object);
    if (!vals)
        return false;
    for (const auto& pair : vals->entries()) {
        auto* name = as<String>(pair.key());
        Column* column = name ? entry.entity->columnNamed(name) : nullptr;
        if (!column || column->type() == Column::Blob) {
            reportSkipped("a value of an unknown column", name);
            continue;
        }
        if (entry.entity->isLocalColumn(column->name()))
            continue; // every device computes it itself
        ObjPtr<Object> value = columnValue(column, pair.value());
        if (!value) {
            reportSkipped("an entry with a value of the wrong type for", name);
            return false;
        }
        entry.values.emplace_back(column, isNull(value.get()) ? nullptr : value);
    }
    return true;
}

bool readReferences(CRDTMergeEntry& entry, Object* object)
{
    if (!object)
        return true;
    auto* refs = as<Dictionary>(object);
    if (!refs)
        return false;
    for (const auto& pair : refs->entries()) {
        auto* name = as<String>(pair.key());
        auto* relationship = name ? dynamic_cast<CRDTRelationship*>(entry.entity->relationshipNamed(name)) : nullptr;
        if (!relationship || entry.entity->isIdentityComponent(relationship)) {
            reportSkipped("an unknown reference", name);
            continue;
        }
        UUID uuid = UUID::nullUUID();
        if (!isNull(pair.value()) && !readUUID(pair.value(), uuid)) {
            reportSkipped("an entry whose reference is not a UUID:", name);
            return false;
        }
        entry.references.emplace_back(relationship, uuid);
    }
    return true;
}

// 0 or 1 in any number form, or a JSON boolean.
bool readDeleted(Object* object, bool& deleted)
{
    auto* value = as<Value>(object);
    int64_t number = 0;
    if (value && value->storage() == Value::Storage::Bool) {
        deleted = value->boolValue();
        return true;
    }
    if (!readWholeNumber(value, number) || (number != 0 && number != 1))
        return false;
    deleted = number == 1;
    return true;
}

bool readEntry(const CRDTModel* model, Object* object, CRDTMergeEntry& entry)
{
    auto* dictionary = as<Dictionary>(object);
    auto* name = dictionary ? as<String>(dictionary->objectForKey(Keys::entity())) : nullptr;
    if (!dictionary) {
        reportSkipped("an entry that is not an object", nullptr);
        return false;
    }
    entry.entity = name ? dynamic_cast<CRDT*>(model->entityNamed(name)) : nullptr;
    entry.raw = object;
    if (!entry.entity) {
        reportSkipped("an entry of an unknown entity", name);
        return false;
    }
    if (!readTimestamp(dictionary->objectForKey(Keys::timestamp()), entry.timestamp)) {
        reportSkipped("an entry without a timestamp from 0 up to a day ahead of the clock, of", name);
        return false;
    }
    if (Object* deleted = dictionary->objectForKey(Keys::deleted()); deleted && !readDeleted(deleted, entry.deleted)) {
        reportSkipped("an entry whose \"deleted\" is neither 0 nor 1, of", name);
        return false;
    }
    std::vector<String*> keys = entry.entity->identityKeys();
    entry.isLink = keys.size() == 2;
    bool identified = false;
    if (keys.size() == 1) {
        identified = readUUID(dictionary->objectForKey(keys[0]), entry.uuid);
    } else if (keys.size() == 2) {
        UUID first = UUID::nullUUID();
        UUID second = UUID::nullUUID();
        identified = readUUID(dictionary->objectForKey(keys[0]), first) &&
                     readUUID(dictionary->objectForKey(keys[1]), second);
        entry.ends = ForeignUUID(first, second);
        // A row linked to itself: the task graph takes no such link.
        if (identified && entry.entity->identityTarget(0) == entry.entity->identityTarget(1) && first == second) {
            reportSkipped("a link of a row to itself, of", name);
            return false;
        }
    }
    if (!identified) {
        reportSkipped("an entry without its identity, of", name);
        return false;
    }
    if (entry.deleted)
        return true; // a tombstone's values are not read
    return readValues(entry, dictionary->objectForKey(Keys::vals())) &&
           readReferences(entry, dictionary->objectForKey(Keys::refs()));
}

} // namespace

bool readMergeEntries(const CRDTModel* model, const String* text, std::vector<CRDTMergeEntry>& entries)
{
    entries.clear();
    if (!model || !text)
        return false;
    std::string utf8 = text->utf8();
    if (utf8.size() > kMergeMaxTextBytes)
        return false;
    auto root = adopt(objectFromJSONText(utf8, JSONNulls::Keep));
    auto* message = as<Dictionary>(root.get());
    if (!message)
        return false;
    Object* objects = message->objectForKey(Keys::objects());
    if (!objects)
        return true;
    auto* array = as<Array>(objects);
    if (!array || array->count() > kMergeMaxEntries)
        return false;
    entries.reserve(array->count());
    for (size_t i = 0; i < array->count(); ++i) {
        CRDTMergeEntry entry;
        if (readEntry(model, array->objectAtIndex(i), entry))
            entries.push_back(std::move(entry));
    }
    return true;
}

} // namespace ZCRDT
