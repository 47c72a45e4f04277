/*
 * Decides a timestamp tie by content alone. The differences between entry and local object are
 * collected with their direction, and the first one in name order decides. Where two devices each
 * hold the other's edit, the same difference is found with opposite sign, so both keep the same
 * content.
 */
#include "Database/CRDT/CRDTTieBreak.h"

#include "Database/CRDT/CRDTMergeEntry.h"
#include "Database/CRDT/CRDTObject.h"
#include "Database/CRDT/CRDTRelationship.h"
#include "Database/Column.h"
#include "Foundation/Value.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace ZCRDT {

using namespace ZFoundation;
using ZDatabase::DBObject;

namespace {

template <class T>
int sign(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// 0 no value, 1 a number, 2 text.
int kind(const Object* value)
{
    if (dynamic_cast<const String*>(value))
        return 2;
    return dynamic_cast<const Value*>(value) ? 1 : 0;
}

int compareValues(const Object* a, const Object* b)
{
    // The kind decides before the content: the text "1" is greater than the number 9.
    if (int byKind = sign(kind(a), kind(b)))
        return byKind;
    switch (kind(a)) {
    case 2:
        return sign(static_cast<const String*>(a)->text(), static_cast<const String*>(b)->text());
    case 1:
        return sign(static_cast<const Value*>(a)->doubleValue().second, static_cast<const Value*>(b)->doubleValue().second);
    default:
        return 0;
    }
}

int compareUUIDs(const UUID& a, const UUID& b) { return sign(a.bytes(), b.bytes()); }

bool isLive(const DBObject* object)
{
    return object && object->state() != DBObject::Deleted && object->state() != DBObject::DeletionPending;
}

} // namespace

bool entryWinsTie(CRDTObject* local, const CRDTMergeEntry& entry)
{
    // (columns first, name) -> entry against local
    std::vector<std::pair<std::pair<int, std::u16string>, int>> differences;
    for (const auto& [column, value] : entry.values)
        if (int order = compareValues(value.get(), local->objectForKey(column->name())))
            differences.push_back({{0, column->name()->text()}, order});
    for (const auto& [relationship, uuid] : entry.references) {
        auto* related = dynamic_cast<CRDTObject*>(local->relatedObject(relationship));
        // A reference to a deleted object counts as none, so it equals a null UUID in the entry.
        UUID named = isLive(related) ? related->uuid() : UUID::nullUUID();
        if (int order = compareUUIDs(uuid, named))
            differences.push_back({{1, relationship->name()->text()}, order});
    }
    if (differences.empty())
        return true;
    // Columns carry 0 and references 1, so a column "b" comes before a reference "a". If "age" is
    // smaller in the entry and "name" greater, "age" decides and the entry loses.
    return std::min_element(differences.begin(), differences.end())->second > 0;
}

} // namespace ZCRDT
