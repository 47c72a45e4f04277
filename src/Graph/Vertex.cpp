/*
 * Keeps a vertex's values in one of two places and sends each typed read or write there: to the
 * bound row if there is one, else to a property dictionary made on the first write that needs it.
 * Binding a row is one-way and drops the dictionary. Hashing and equality rest on the identifier
 * fixed at binding, while content comparison uses the current identifier and the values, so it
 * also works between a stored and an in-memory vertex.
 */
#include "Graph/Vertex.h"

#include "Foundation/DictionaryUniversalStorageAdapter.h"
#include "Graph/VertexDBData.h"

namespace ZDatabase {

using ZFoundation::Dictionary;
using ZFoundation::DictionaryUniversalStorageAdapter;
using ZFoundation::Object;
using ZFoundation::ObjPtr;

ZF_DEFINE_ROOT_CLASS(Vertex)

namespace {
// Typed access to a property dictionary that may not exist yet.
DictionaryUniversalStorageAdapter over(Dictionary* properties) { return DictionaryUniversalStorageAdapter(properties); }
} // namespace

Vertex::~Vertex()
{
    // The row decides which member of the union is live: with a row it holds a number, which must
    // not be released as a dictionary. The back reference is cleared before the release, which may
    // destroy the row, and only if it still names this vertex, as the row may have been given to
    // another one.
    if (_row) {
        if (_row->vertex() == this)
            _row->setVertex(nullptr);
        _row->release();
    } else if (_properties) {
        _properties->release();
    }
}

void Vertex::free() { ZFoundation::BatchArena::freeObject(this, _inBatch); }

Vertex* Vertex::initWithRow(VertexDBData* row)
{
    // A null row or a second binding changes nothing.
    if (!row || _row)
        return this;
    // From here on every value is the row's: properties set before are never read.
    if (_properties)
        _properties->release();
    // The dictionary pointer and the hash identifier share storage, so the dictionary has to be
    // released before the hash identifier is written. Binding switches the hash from the stored
    // identifier to the rowid; if the two differ, a vertex already in a hash table would no longer
    // be found in its bucket.
    row->retain();
    _row = row;
    setIdentifier(row->rowid());
    _rowHashIdentifier = row->rowid();
    return this;
}

// A negative identifier wraps to a large unsigned value, so -1 hashes to 2^64 - 1; equal
// identifiers still give equal hashes.
uint64_t Vertex::hash() const { return static_cast<uint64_t>(hashIdentifier()); }

bool Vertex::isEqual(const Object* other) const
{
    if (other == this)
        return true;
    auto* v = dynamic_cast<const Vertex*>(other);
    // A vertex bound at rowid -5 and committed as 42 keeps hash identifier -5. It therefore
    // differs here from an in-memory vertex 42 with the same values, though hasSameContent finds
    // the two alike.
    return v && v->hashIdentifier() == hashIdentifier() && hasSameContent(v);
}

bool Vertex::hasSameContent(const Vertex* other) const
{
    if (other == this)
        return true;
    if (!other || other->identifier() != identifier())
        return false;
    // Without rows the property dictionaries are compared as they stand.
    if (!_row && !other->_row) {
        uint64_t mine = _properties ? _properties->count() : 0;
        uint64_t theirs = other->_properties ? other->_properties->count() : 0;
        // A dictionary never made counts as an empty one. Past this test both counts are above
        // zero, so both pointers are non-null.
        if (mine == 0 || theirs == 0)
            return mine == theirs;
        return _properties->isEqual(other->_properties);
    }
    // With a row on either side, both sides are brought to the same form, a new dictionary, which
    // adopt releases on return.
    auto mine = ZFoundation::adopt(allValues());
    auto theirs = ZFoundation::adopt(other->allValues());
    return mine->isEqual(theirs.get());
}

Vertex* Vertex::copy(bool withValues) const
{
    // Made through the class object, so a subclass yields its own kind; the result is null if the
    // instance is no Vertex.
    auto* copy = dynamic_cast<Vertex*>(getClass()->newInstance());
    if (!copy)
        return nullptr;
    copy->initInMemory();
    copy->setIdentifier(identifier());
    if (withValues) {
        auto values = ZFoundation::adopt(allValues());
        // The copy has no row, so these values land in its own property dictionary.
        for (const auto& entry : values->entries())
            copy->setObject(entry.key(), entry.value());
    }
    return copy;
}

Dictionary* Vertex::allValues() const
{
    if (_row)
        return _row->columnValues();
    auto* values = new Dictionary();
    if (_properties)
        for (const auto& entry : _properties->entries())
            values->setObjectForKey(entry.key(), entry.value());
    return values;
}

int64_t Vertex::identifier() const
{
    // A rowid of 0 counts as no identifier yet, and the stored one is used instead.
    if (_row) {
        int64_t rowid = _row->rowid();
        if (rowid != 0)
            return rowid;
    }
    return storedIdentifier();
}

Dictionary* Vertex::propertyDictionary()
{
    if (!_properties)
        _properties = new Dictionary();
    return _properties;
}

bool Vertex::hasValue(Object* key) const { return _row ? _row->hasValue(key) : over(_properties).hasValue(key); }

Object* Vertex::objectForKey(Object* key) const
{
    return _row ? _row->objectForKey(key) : over(_properties).objectForKey(key);
}

ObjPtr<Object> Vertex::retainedObjectForKey(Object* key) const
{
    return _row ? _row->retainedObjectForKey(key) : over(_properties).retainedObjectForKey(key);
}

void Vertex::setObject(Object* key, Object* value)
{
    // Setting null on a vertex that has no dictionary does nothing, which spares making one just
    // to hold no value. The setters for numbers and booleans make it every time.
    if (_row)
        _row->setObject(key, value);
    else if (value || _properties)
        over(propertyDictionary()).setObject(key, value);
}

ZFoundation::String* Vertex::stringForKey(Object* key) const
{
    return _row ? _row->stringForKey(key) : over(_properties).stringForKey(key);
}

bool Vertex::boolForKey(Object* key) const { return _row ? _row->boolForKey(key) : over(_properties).boolForKey(key); }

void Vertex::setBool(Object* key, bool value)
{
    if (_row)
        _row->setBool(key, value);
    else
        over(propertyDictionary()).setBool(key, value);
}

int32_t Vertex::intForKey(Object* key) const { return _row ? _row->intForKey(key) : over(_properties).intForKey(key); }

void Vertex::setInt(Object* key, int32_t value)
{
    if (_row)
        _row->setInt(key, value);
    else
        over(propertyDictionary()).setInt(key, value);
}

int64_t Vertex::longLongForKey(Object* key) const
{
    return _row ? _row->longLongForKey(key) : over(_properties).longLongForKey(key);
}

void Vertex::setLongLong(Object* key, int64_t value)
{
    if (_row)
        _row->setLongLong(key, value);
    else
        over(propertyDictionary()).setLongLong(key, value);
}

std::pair<bool, double> Vertex::doubleForKey(Object* key) const
{
    return _row ? _row->doubleForKey(key) : over(_properties).doubleForKey(key);
}

void Vertex::setDouble(Object* key, double value)
{
    if (_row)
        _row->setDouble(key, value);
    else
        over(propertyDictionary()).setDouble(key, value);
}

} // namespace ZDatabase
