/*
 * Turns the text of a received change message into checked merge entries, and writes such an entry
 * back as a tree. readMergeEntries streams the text through a MessageReader, which builds one
 * small tree per element of "objects" and hands it to readMergeEntry. That settles the entity
 * first, since identity keys, columns and relationships are all looked up through it, then the
 * timestamp, the deleted flag, the identity and finally values and references. A helper that
 * returns false drops the whole entry, while an unknown column or reference is only passed over.
 * Entries reach the caller's vector while the text is still being read, so a refusal has to empty
 * it again.
 */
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
#include "Foundation/JSONTreeBuilder.h"
#include "Foundation/Value.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <set>
#include <string>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::Column;

namespace {

// Checked downcast through the class objects. A null object or one of another class gives null, so
// it can wrap a lookup directly and the caller tests only once.
template <class T>
T* as(Object* object)
{
    return object && object->getClass()->isSubclassOf(&T::ownClass()) ? static_cast<T*>(object) : nullptr;
}

// An explicit null in a message is the shared Null object, compared by address. A C++ null pointer
// means that the key was absent, and is not a null here.
bool isNull(const Object* object) { return object == Null::null(); }

// UUID text in either case; the parsed UUID keeps the received text.
bool readUUID(Object* object, UUID& uuid)
{
    auto* text = as<String>(object);
    if (!text)
        return false;
    uuid = UUID(text);
    // A null UUID counts as unreadable, which leaves it free to mean a cleared reference in
    // readReferences.
    return !uuid.isNull();
}

// A whole number in any JSON form (7, 7.0, 7e0); false otherwise.
bool readWholeNumber(const Value* value, int64_t& number)
{
    // A JSON boolean is a Value too, so it is turned away here. Callers that accept booleans test
    // for them before they call.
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
    // The cast is in range: the magnitude is below 4.6e18 and int64_t reaches about 9.2e18. 7.0
    // becomes 7, while 7.5 was refused by the trunc test.
    number = static_cast<int64_t>(real);
    return true;
}

bool readTimestamp(Object* object, int64_t& timestamp)
{
    // The fixed bound is exclusive: 2^53 - 1 passes and 2^53 does not. `timestamp` can hold the
    // refused number afterwards, so look at the result before using it.
    if (!readWholeNumber(as<Value>(object), timestamp) || timestamp < 0 || timestamp >= kMergeMaxTimestamp)
        return false;
    return timestamp <= crdtLatestAcceptedTimestamp();
}

// Says once per kind and name what the merge leaves out.
void reportSkipped(const char* what, const String* name)
{
    // Kept for the life of the process: a second message with the same unknown column prints
    // nothing. The newline in the key keeps kind and name from running together.
    static std::set<std::string> reported;
    std::string key = std::string(what) + '\n' + (name ? name->utf8() : std::string());
    if (reported.insert(key).second)
        std::fprintf(stderr, "Merge: skipped %s \"%s\"\n", what, name ? name->utf8String() : "");
}

// The value to store for a received column value in the column's own kind;
// null when the type does not fit. Null stands for itself (a clear).
ObjPtr<Object> columnValue(const Column* column, Object* received)
{
    // Clearing a NOT NULL column gives the empty pointer, which readValues takes as a wrong type
    // and so drops the entry.
    if (isNull(received))
        return column->notNull() ? ObjPtr<Object>() : ObjPtr<Object>(received);
    if (column->type() == Column::Varchar) {
        auto* text = as<String>(received);
        if (!text)
            return {};
        // fittedText gives null when there is nothing to replace, and the received text is then
        // used as it is.
        ObjPtr<String> fitted = adopt(column->fittedText(text));
        return fitted ? ObjPtr<Object>(fitted.get()) : ObjPtr<Object>(text);
    }
    auto* value = as<Value>(received);
    if (!value)
        return {};
    int64_t number = 0;
    switch (column->type()) {
    case Column::Int:
        // A new Value is made so that the stored kind is the column's, not the message's: 7.0 is
        // stored as the integer 7, and 7.5 does not fit.
        return readWholeNumber(value, number) ? adopt<Object>(new Value(number)) : ObjPtr<Object>();
    case Column::Bool:
        if (value->storage() == Value::Storage::Bool)
            return adopt<Object>(new Value(value->boolValue()));
        // Any whole number other than 0 is true, so 2 is accepted here, unlike in readDeleted.
        return readWholeNumber(value, number) ? adopt<Object>(new Value(number != 0)) : ObjPtr<Object>();
    case Column::Double:
    case Column::Decimal: {
        auto [exact, real] = value->doubleValue();
        // An integer that has no exact double, such as 2^53 + 1, is refused instead of being
        // rounded silently.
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
    // Without "vals" the entry simply has no values. Anything else that is not an object, an
    // explicit null included, drops the entry.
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
        // One unfit value costs the whole entry. Values appended before it stay in `entry`, so
        // after a false result the entry must not be used.
        if (!value) {
            reportSkipped("an entry with a value of the wrong type for", name);
            return false;
        }
        // The Null object is turned into an empty pointer, the entry's form of a clear. The empty
        // pointer that means a wrong type was caught above, so the two cannot be confused.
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
        // Relationships that form the identity are read from the entry's identity keys. Taking
        // them from "refs" as well would give a link two sources for its ends.
        if (!relationship || entry.entity->isIdentityComponent(relationship)) {
            reportSkipped("an unknown reference", name);
            continue;
        }
        UUID uuid = UUID::nullUUID();
        // An explicit null skips the parsing and leaves the null UUID in place, which clears the
        // reference.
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
    // Booleans come first because readWholeNumber refuses them. A null `value` falls through to it
    // and gives false.
    if (value && value->storage() == Value::Storage::Bool) {
        deleted = value->boolValue();
        return true;
    }
    if (!readWholeNumber(value, number) || (number != 0 && number != 1))
        return false;
    deleted = number == 1;
    return true;
}

} // namespace

// Expects a newly made `entry`: values and references are appended and an absent "deleted" leaves
// the flag alone, so nothing from an earlier use would be reset. After false the entry may be
// partly filled.
bool readMergeEntry(const CRDTModel* model, Object* object, CRDTMergeEntry& entry)
{
    auto* dictionary = as<Dictionary>(object);
    auto* name = dictionary ? as<String>(dictionary->objectForKey(Keys::entity())) : nullptr;
    if (!dictionary) {
        reportSkipped("an entry that is not an object", nullptr);
        return false;
    }
    // An entity that is in the model but is not a CRDT is treated like an unknown one.
    entry.entity = name ? dynamic_cast<CRDT*>(model->entityNamed(name)) : nullptr;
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
    // The number of identity keys decides the form: one key is the row's own UUID, two are the
    // ends of a link. With any other number `identified` stays false and the entry is skipped.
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

namespace {

// Reads {"objects": [entry, ...], ...} event by event. Each entry is built
// as a small tree of its own, read into a merge entry and let go, so that
// the message is never held as one tree. The server's own keys are passed
// over. As with a tree, a later "objects" replaces an earlier one.
class MessageReader final : public Platform::JSONHandler {
public:
    // Holds a reference to the caller's vector and fills it during the read, so the vector must
    // outlive the reader.
    MessageReader(const CRDTModel* model, std::vector<CRDTMergeEntry>& entries) : _model(model), _entries(entries) {}

    // Whether the text was a message the merge takes.
    bool accepted() const { return _where == Where::Done && !_objectsRefused; }

    bool null() override { return _where == Where::Entry ? _entry->null() : scalar(); }
    bool boolean(bool value) override { return _where == Where::Entry ? _entry->boolean(value) : scalar(); }
    bool integer(int64_t value) override { return _where == Where::Entry ? _entry->integer(value) : scalar(); }
    bool number(double value) override { return _where == Where::Entry ? _entry->number(value) : scalar(); }
    bool string(std::string&& utf8) override
    {
        return _where == Where::Entry ? _entry->string(std::move(utf8)) : scalar();
    }
    bool key(std::string&& utf8) override
    {
        if (_where == Where::Entry)
            return _entry->key(std::move(utf8));
        // Only keys of the outermost object set the flag. A key called "objects" inside a skipped
        // value arrives in the Skipping state and changes nothing.
        if (_where == Where::Message)
            _valueIsObjects = utf8 == "objects";
        return true;
    }
    bool startObject() override { return open(true); }
    bool startArray() override { return open(false); }
    bool endObject() override { return close(true); }
    bool endArray() override { return close(false); }

private:
    // The position in the text. For {"objects": [{...}], "x": [1]} it runs Outside, Message,
    // Objects, Entry, Objects, Message, Skipping, Message, Done.
    enum class Where { Outside, Message, Objects, Entry, Skipping, Done };

    bool scalar()
    {
        switch (_where) {
        case Where::Message:
            if (_valueIsObjects)
                refuseObjects();
            return true;
        case Where::Objects:
            // A bare scalar in the array still counts as an element. The null pointer makes
            // readMergeEntry report it as not an object.
            take(nullptr);
            return true;
        case Where::Skipping:
            return true;
        default:
            return false; // the text is no JSON object
        }
    }
    bool open(bool isObject)
    {
        switch (_where) {
        case Where::Outside:
            _where = Where::Message;
            return isObject;
        case Where::Message:
            if (_valueIsObjects && !isObject) {
                // Everything the earlier "objects" left behind goes, its refusal included, so a
                // usable later array makes the message acceptable again.
                _entries.clear();
                _count = 0;
                _objectsRefused = false;
                _where = Where::Objects;
                return true;
            }
            if (_valueIsObjects)
                refuseObjects();
            return skip(Where::Message);
        case Where::Objects:
            // Once the array is refused, its remaining objects and arrays are stepped over without
            // building trees for them.
            if (_objectsRefused)
                return skip(Where::Objects);
            // Nulls have to be kept in the tree: without them a cleared column or reference would
            // look the same as one that was not sent.
            _entry.emplace(JSONNulls::Keep);
            _where = Where::Entry;
            return isObject ? _entry->startObject() : _entry->startArray();
        case Where::Entry:
            return isObject ? _entry->startObject() : _entry->startArray();
        case Where::Skipping:
            // Counts open brackets inside the skipped value. skip() starts at 1 for the outermost,
            // so [[1],2] goes 1, 2, 1, 0 and the reader then returns to _afterSkip.
            ++_skipDepth;
            return true;
        default:
            return false;
        }
    }
    bool close(bool isObject)
    {
        switch (_where) {
        case Where::Entry:
            if (!(isObject ? _entry->endObject() : _entry->endArray()))
                return false;
            if (!_entry->isOpen()) {
                // The entry is read before the reset, because the tree belongs to the builder. The
                // builder is no longer open once the element's outermost bracket has closed.
                take(_entry->root.get());
                _entry.reset();
                _where = Where::Objects;
            }
            return true;
        case Where::Skipping:
            if (--_skipDepth == 0)
                _where = _afterSkip;
            return true;
        case Where::Objects:
            _where = Where::Message;
            return true;
        case Where::Message:
            _where = Where::Done;
            return true;
        default:
            return false;
        }
    }
    bool skip(Where after)
    {
        _afterSkip = after;
        _skipDepth = 1;
        _where = Where::Skipping;
        return true;
    }
    void take(Object* element)
    {
        // Elements are counted before they are read, so skipped ones use up the limit too. The
        // 1,000,000th is still read; the next one refuses the whole array.
        if (++_count > kMergeMaxEntries) {
            refuseObjects();
            return;
        }
        CRDTMergeEntry entry;
        if (readMergeEntry(_model, element, entry))
            _entries.push_back(std::move(entry));
    }
    void refuseObjects()
    {
        _objectsRefused = true;
        _entries.clear();
        // clear() alone would keep the memory, and the rest of the text is still to be read.
        _entries.shrink_to_fit();
    }

    const CRDTModel* _model;
    std::vector<CRDTMergeEntry>& _entries;
    Where _where = Where::Outside;
    Where _afterSkip = Where::Message;
    size_t _skipDepth = 0;
    size_t _count = 0;
    bool _valueIsObjects = false;
    bool _objectsRefused = false;
    std::optional<JSONTreeBuilder> _entry;
};

} // namespace

bool readMergeEntries(const CRDTModel* model, const String* text, std::vector<CRDTMergeEntry>& entries)
{
    entries.clear();
    if (!model || !text)
        return false;
    std::string utf8 = text->utf8();
    // Measured in UTF-8 bytes, and before any parsing. Exactly 256 MiB still passes.
    if (utf8.size() > kMergeMaxTextBytes)
        return false;
    MessageReader reader(model, entries);
    // The reader judges the JSON itself and accepted() the shape of the message. A syntax error
    // near the end comes after entries were already added, hence the clear.
    if (!Platform::JSONReader::read(utf8, reader) || !reader.accepted()) {
        entries.clear();
        return false;
    }
    return true;
}

ObjPtr<Dictionary> mergeEntryTree(const CRDTMergeEntry& entry)
{
    if (!entry.entity)
        return {};
    auto tree = adopt(new Dictionary(6));
    tree->setObjectForKey(Keys::entity(), entry.entity->name());
    tree->setObjectForKey(Keys::timestamp(), adopt(new Value(entry.timestamp)).get());
    // Written only for a tombstone, since readMergeEntry takes a missing "deleted" as false.
    if (entry.deleted)
        tree->setObjectForKey(Keys::deleted(), adopt(new Value(int64_t(1))).get());
    std::vector<String*> keys = entry.entity->identityKeys();
    if (keys.size() == 1) {
        tree->setObjectForKey(keys[0], entry.uuid.string());
    } else if (keys.size() == 2) {
        tree->setObjectForKey(keys[0], entry.ends.first.string());
        tree->setObjectForKey(keys[1], entry.ends.second.string());
    }
    if (!entry.values.empty()) {
        auto vals = adopt(new Dictionary(entry.values.size()));
        // Reverses the step in readValues: an empty pointer is written as an explicit null, so
        // that reading it again clears the column instead of missing it.
        for (const auto& [column, value] : entry.values)
            vals->setObjectForKey(column->name(), value ? value.get() : Null::null());
        tree->setObjectForKey(Keys::vals(), vals.get());
    }
    if (!entry.references.empty()) {
        auto refs = adopt(new Dictionary(entry.references.size()));
        for (const auto& [relationship, uuid] : entry.references)
            refs->setObjectForKey(relationship->name(), uuid.isNull() ? static_cast<Object*>(Null::null()) : uuid.string());
        tree->setObjectForKey(Keys::refs(), refs.get());
    }
    return tree;
}

} // namespace ZCRDT
