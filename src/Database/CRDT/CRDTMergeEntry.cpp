#include "Database/CRDT/CRDTMergeEntry.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTKeys.h"
#include "Database/CRDT/CRDTModel.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Foundation/Array.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"

#include <algorithm>
#include <cmath>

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

bool readTimestamp(Object* object, int64_t& timestamp)
{
    auto* value = as<Value>(object);
    if (!value || value->storage() == Value::Storage::Bool)
        return false;
    if (value->isInteger()) {
        timestamp = value->longLongValue();
    } else {
        double number = value->doubleValue().second;
        if (!std::isfinite(number) || std::fabs(number) >= static_cast<double>(kMergeMaxTimestamp))
            return false;
        timestamp = static_cast<int64_t>(number);
    }
    return timestamp >= 0 && timestamp < kMergeMaxTimestamp;
}

// The value to store for a received column value in the column's own kind;
// null when the type does not fit. Null stands for itself (a clear).
ObjPtr<Object> columnValue(const Column* column, Object* received)
{
    if (isNull(received))
        return column->notNull() ? ObjPtr<Object>() : ObjPtr<Object>(received);
    if (column->type() == Column::Varchar) {
        auto* text = as<String>(received);
        size_t limit = std::max<size_t>(4 * static_cast<size_t>(std::max(column->length(), 0)), kMergeMinTextValueLimit);
        return text && text->length() <= limit ? ObjPtr<Object>(text) : ObjPtr<Object>();
    }
    auto* value = as<Value>(received);
    if (!value)
        return {};
    switch (column->type()) {
    case Column::Int:
        return value->isInteger() ? adopt<Object>(new Value(value->longLongValue())) : ObjPtr<Object>();
    case Column::Bool:
        return value->isInteger() ? adopt<Object>(new Value(value->longLongValue() != 0)) : ObjPtr<Object>();
    case Column::Double:
    case Column::Decimal: {
        auto [exact, number] = value->doubleValue();
        if (!std::isfinite(number) || (value->isInteger() && !exact))
            return {};
        return adopt<Object>(new Value(number));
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
        ObjPtr<Object> value = column ? columnValue(column, pair.value()) : ObjPtr<Object>();
        if (!value)
            return false;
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
        if (!relationship || entry.entity->isIdentityComponent(relationship))
            return false;
        UUID uuid = UUID::nullUUID();
        if (!isNull(pair.value()) && !readUUID(pair.value(), uuid))
            return false;
        entry.references.emplace_back(relationship, uuid);
    }
    return true;
}

bool readEntry(const CRDTModel* model, Object* object, CRDTMergeEntry& entry)
{
    auto* dictionary = as<Dictionary>(object);
    auto* name = dictionary ? as<String>(dictionary->objectForKey(Keys::entity())) : nullptr;
    entry.entity = name ? dynamic_cast<CRDT*>(model->entityNamed(name)) : nullptr;
    entry.raw = object;
    if (!entry.entity || !readTimestamp(dictionary->objectForKey(Keys::timestamp()), entry.timestamp))
        return false;
    if (Object* deleted = dictionary->objectForKey(Keys::deleted())) {
        auto* value = as<Value>(deleted);
        if (!value)
            return false;
        entry.deleted = value->isInteger() ? value->longLongValue() != 0 : value->doubleValue().second != 0;
    }
    std::vector<String*> keys = entry.entity->identityKeys();
    entry.isLink = keys.size() == 2;
    if (keys.size() == 1) {
        if (!readUUID(dictionary->objectForKey(keys[0]), entry.uuid))
            return false;
    } else if (keys.size() == 2) {
        UUID first = UUID::nullUUID();
        UUID second = UUID::nullUUID();
        if (!readUUID(dictionary->objectForKey(keys[0]), first) || !readUUID(dictionary->objectForKey(keys[1]), second))
            return false;
        entry.ends = ForeignUUID(first, second);
    } else {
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
    entries.resize(array->count());
    for (size_t i = 0; i < array->count(); ++i)
        if (!readEntry(model, array->objectAtIndex(i), entries[i])) {
            entries.clear();
            return false;
        }
    return true;
}

} // namespace ZCRDT
