// An object container's rows brought up to date by a commit's own changes.
// Guarantee: the rows (and their extra values) afterwards are those a fresh
// read of the query would give, in its order. The commit's deleted rows
// leave; its inserted and updated rows are tested with the query
// restricted to them (their ids bound, a group of them at a time), or, when
// they are very many and the rows carry no extra values, by the row ids of
// the whole query's order; the
// order is read again, as row ids alone, only when a row came, left, or
// changed a column the query names. A commit the rows cannot be told from (another entity the
// container follows changed, rows changed outside the change sets, a query
// that reads its own table twice) answers false, and the rows are read anew,
// unless the container names the rows such a commit may let in or out
// (addRowsTheCommitMayMove): their membership is then tested the same way.
// A container that can tell membership from the objects in memory
// (membershipInMemory) answers instead of the restricted query while no
// object is pending.
// Where the container's order is known in memory (rowOrderInMemory) and
// the rows stood in it before the commit, the rows that came or changed are
// put in their places by it instead of the order being read; the rows stay
// known to be in order only while every commit that may move one of them is
// applied so.
// Rows that only leave keep the sections of the others, when the subclass
// vouches for them (keepsSectionsThroughCommit); otherwise the sections are
// built again.

#include "Graph/DBObjectsContainer.h"

#include "Database/DBBindable.h"
#include "Database/DBObject.h"
#include "Database/DBStatement.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/QueryResult.h"
#include "Database/Relationship.h"
#include "Foundation/Dictionary.h"
#include "Graph/QueryNames.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::Object;
using ZFoundation::ObjPtr;
using ZFoundation::String;

namespace {

// A few rows are named by a parameter each: SQLite then tests them inside
// the query, even one that groups its rows, where a list read from
// json_each is tested only after the whole query has run.
constexpr size_t kRowsByParameter = 32;
// Up to this many such groups of changed rows are tested group by group
// before the whole query's order is read instead: a query that scans every
// row (a search) costs more than a few lookups by row id.
constexpr size_t kParameterGroups = 8;
// Up to this many rows leaving and coming are taken out and put in where
// the row array stands; more make a new array.
constexpr size_t kRowsPlacedWhereTheyStand = 16;

// The members of a change set, held.
std::vector<ObjPtr<DBObject>> membersOf(const Database::ObjectTable* table)
{
    std::vector<ObjPtr<DBObject>> members;
    if (!table)
        return members;
    std::lock_guard lock(table->mutex());
    for (DBObject* object : *table)
        members.emplace_back(object);
    return members;
}

} // namespace

const QueryNames& DBObjectsContainer::queryNames()
{
    if (!_queryNames)
        _queryNames = std::make_unique<QueryNames>(_query ? _query->utf8() : std::string());
    return *_queryNames;
}

bool DBObjectsContainer::changesMayMove(DBObject* row, bool beyondOrder)
{
    ZFoundation::Set* columns = row->committedChangedColumns();
    ZFoundation::Set* relationships = row->committedChangedRelationships();
    bool none = (!columns || columns->count() == 0) && (!relationships || relationships->count() == 0);
    // No record of what changed (a trigger's or cascade's update): anything may have.
    if (none || queryNames().ordersByPosition())
        return true;
    auto named = [&](const std::string& name) {
        return beyondOrder ? queryNames().mentionsBeyondOrder(name) : queryNames().mentions(name);
    };
    if (columns)
        for (Object* name : *columns)
            if (named(static_cast<String*>(name)->utf8()))
                return true;
    if (relationships)
        for (Object* o : *relationships)
            if (named(static_cast<Relationship*>(o)->column()->utf8()))
                return true;
    return false;
}

bool DBObjectsContainer::readChangedRows(const std::vector<DBObject*>& changed, Array* rows, Array* auxValues)
{
    if (!auxValues && changed.size() > kRowsByParameter && changed.size() <= kRowsByParameter * kParameterGroups) {
        for (size_t from = 0; from < changed.size(); from += kRowsByParameter) {
            std::vector<DBObject*> group(changed.begin() + static_cast<std::ptrdiff_t>(from),
                                         changed.begin() + static_cast<std::ptrdiff_t>(
                                                               std::min(changed.size(), from + kRowsByParameter)));
            if (!readChangedRows(group, rows, nullptr))
                return false;
        }
        return true;
    }
    DBStatement statement;
    if (changed.size() <= kRowsByParameter) {
        std::string marks;
        std::vector<ObjPtr<BindableObjectIDAdapter>> ids;
        std::vector<const DBBindable*> bound;
        for (DBObject* row : changed) {
            marks += marks.empty() ? "?" : ",?";
            ids.push_back(adopt((new BindableObjectIDAdapter())->setID(row->rowid())));
            bound.push_back(ids.back().get());
        }
        auto sql = adopt(new String("SELECT * FROM (%@) WHERE rowid IN (%s)", _query.get(), marks.c_str()));
        statement = queryStatement(sql.get(), bound);
    } else {
        std::string list = "[";
        for (DBObject* row : changed) {
            if (list.size() > 1)
                list += ",";
            list += std::to_string(row->rowid());
        }
        list += "]";
        auto sql = adopt(new String("SELECT * FROM (%@) WHERE rowid IN (SELECT value FROM json_each(?))", _query.get()));
        auto text = adopt(String::fromUTF8(list));
        statement = queryStatement(sql.get(), {adopt((new BindableStringAdapter())->setString(text.get())).get()});
    }
    bool failed = false;
    auto result = adopt(_database->objectsForStatement(_entity.get(), statement, _extraColumns.get(), auxValues, &failed));
    if (!result || failed)
        return false;
    for (Object* row : *result)
        rows->addObject(row);
    return true;
}

DBStatement DBObjectsContainer::queryStatement(String* text, const std::vector<const DBBindable*>& extras) const
{
    DBStatement statement;
    DBStatement::Bindings bindings;
    if (_queryParameters)
        for (Object* parameter : *_queryParameters)
            if (auto* bindable = dynamic_cast<const DBBindable*>(parameter))
                bindings.append(bindable);
    for (const DBBindable* extra : extras)
        if (extra)
            bindings.append(extra);
    statement.init(text, bindings);
    return statement;
}

String* DBObjectsContainer::orderOnlyQuery() const
{
    // The sorter then carries row ids and sort keys, not every column: the
    // same rows in the same order, for ORDER BY and WHERE still see the
    // table's columns.
    std::string text = _query->utf8();
    static const std::string whole = "AS rowid, t.*, ";
    size_t at = text.find(whole);
    if (at != std::string::npos && text.find(whole, at + 1) == std::string::npos)
        text.replace(at, whole.size(), "AS rowid, ");
    return String::fromUTF8(text);
}

bool DBObjectsContainer::readRowOrder(std::vector<int64_t>& rowids)
{
    auto lean = adopt(orderOnlyQuery());
    auto result = adopt(_queryParameters ? _database->execute(queryStatement(lean.get()))
                                         : _database->prepare(lean.get()));
    if (!result)
        return false;
    int column = result->columnIndex(DBObject::rowidKey());
    if (column < 0)
        return false;
    while (result->step())
        rowids.push_back(result->longLongColumn(column));
    return result->isDone();
}

ZFoundation::Array* DBObjectsContainer::readCachedRows()
{
    if (!_entity || _entity->externalID())
        return nullptr;
    auto lean = adopt(orderOnlyQuery());
    if (lean->isEqual(_query.get()))
        return nullptr;
    auto result = adopt(_queryParameters ? _database->execute(queryStatement(lean.get()))
                                         : _database->prepare(lean.get()));
    int column = result ? result->columnIndex(DBObject::rowidKey()) : -1;
    if (column < 0)
        return nullptr;
    auto rows = adopt(new Array());
    // The first row without an object ends the attempt: the whole rows are
    // read then.
    while (result->step()) {
        DBObject* row = _database->cachedObject(result->longLongColumn(column), _entity.get());
        if (!row)
            return nullptr;
        rows->addObject(row);
    }
    return result->isDone() ? rows.leak() : nullptr;
}

bool DBObjectsContainer::applyCommitToRows()
{
    if (!_rows || !_database || !_query || !_entity || _entity->externalID())
        return false;
    const Database::EntityTable* touched = _database->touchedEntities();
    if (!touched || _database->hasUntrackedChanges(_entity.get()))
        return false;
    // Rows the subclass names besides the commit's own: only their
    // membership is in question.
    std::vector<DBObject*> others;
    bool namesOthers = addRowsTheCommitMayMove(others);
    if (!namesOthers && _observedEntities) {
        std::lock_guard lock(_observedEntities->mutex());
        for (Entity* entity : *_observedEntities)
            if (entity != _entity.get() && touched->containsObject(entity))
                return false;
    }
    if (!namesOthers && queryNames().sourceCount(_entity->tableName()->utf8()) != 1)
        return false;

    auto deleted = membersOf(_database->deletedObjects(_entity.get()));
    std::vector<DBObject*> changed;
    std::unordered_set<DBObject*> inserted;
    for (const auto& row : membersOf(_database->insertedObjects(_entity.get()))) {
        changed.push_back(row.get());
        inserted.insert(row.get());
    }
    auto updated = membersOf(_database->updatedObjects(_entity.get()));
    std::unordered_set<DBObject*> own(inserted);
    // Updated rows whose changes the query reads only to order them stay in
    // or out as they were, untested (their extra values, if any, might
    // change: then every changed row is tested).
    // Rows the subclass names are tested in any case.
    std::vector<DBObject*> keptMembership;
    std::unordered_set<const DBObject*> named(others.begin(), others.end());
    for (const auto& row : updated)
        if (own.insert(row.get()).second) {
            if (!_auxValues && !named.count(row.get()) && !changesMayMove(row.get(), true))
                keptMembership.push_back(row.get());
            else
                changed.push_back(row.get());
        }
    std::unordered_set<DBObject*> membershipOnly;
    std::unordered_set<const DBObject*> gone;
    for (const auto& row : deleted)
        gone.insert(row.get());
    for (DBObject* row : others)
        if (row && row->rowid() > 0 && !gone.count(row) && !own.count(row) && membershipOnly.insert(row).second)
            changed.push_back(row);

    // Where the changed rows stand: looked up row by row for a few changes;
    // for many, one pass over the rows notes the place of each of them.
    std::unordered_map<Object*, int64_t> positions;
    bool indexed = changed.size() + keptMembership.size() + deleted.size() > 16;
    auto indexPositions = [&] {
        for (auto& entry : positions)
            entry.second = -1;
        int64_t i = 0;
        for (Object* row : *_rows) {
            if (auto it = positions.find(row); it != positions.end())
                it->second = i;
            ++i;
        }
    };
    if (indexed) {
        positions.reserve(changed.size() + keptMembership.size() + deleted.size());
        for (const std::vector<DBObject*>* rows : {&changed, &keptMembership})
            for (DBObject* row : *rows)
                positions.emplace(row, -1);
        for (const auto& row : deleted)
            positions.emplace(row.get(), -1);
        indexPositions();
    }
    auto positionOf = [&](Object* row) -> int64_t {
        if (indexed) {
            auto it = positions.find(row);
            return it == positions.end() ? -1 : it->second;
        }
        auto found = std::find(_rows->begin(), _rows->end(), row);
        return found == _rows->end() ? -1 : static_cast<int64_t>(found - _rows->begin());
    };

    auto members = adopt(new Array());
    auto memberValues = _auxValues ? adopt(new Array()) : ObjPtr<Array>();
    // Very many changed rows without extra values: the query's whole order
    // tells which of them belong (they are the objects in hand), for less
    // than testing them group by group.
    std::vector<int64_t> order;
    bool orderRead = false;
    std::vector<char> belongs;
    if (!changed.empty() && !_auxValues && !_database->hasPendingObjects() && membershipInMemory(changed, belongs) &&
        belongs.size() == changed.size()) {
        for (size_t i = 0; i < changed.size(); ++i)
            if (belongs[i])
                members->addObject(changed[i]);
    } else if (!changed.empty() && !_auxValues && changed.size() > kRowsByParameter * kParameterGroups) {
        if (!readRowOrder(order))
            return false;
        orderRead = true;
        std::unordered_set<int64_t> shown(order.begin(), order.end());
        for (DBObject* row : changed)
            if (shown.count(row->rowid()))
                members->addObject(row);
    } else if (!changed.empty() && !readChangedRows(changed, members.get(), memberValues.get())) {
        return false;
    }
    for (DBObject* row : keptMembership)
        if (positionOf(row) >= 0)
            members->addObject(row);
    std::unordered_map<Object*, uint64_t> memberIndex;
    for (uint64_t i = 0; i < members->count(); ++i)
        memberIndex.emplace(members->objectAtIndex(i), i);
    changed.insert(changed.end(), keptMembership.begin(), keptMembership.end());

    bool readOrder = false;
    _leftRows.clear();
    _cameRows.clear();
    _rowPositionsKnown = false;
    _leftPositions.clear();
    _camePositions.clear();
    std::vector<int64_t> deletedPositions;
    for (const auto& row : deleted)
        if (int64_t position = positionOf(row.get()); position >= 0) {
            _leftRows.push_back(row);
            deletedPositions.push_back(position);
        }
    for (DBObject* row : changed) {
        int64_t position = positionOf(row);
        bool was = position >= 0;
        bool is = memberIndex.count(row) != 0;
        // A row that only leaves keeps the others' order as it was.
        if (was && !is) {
            _leftRows.emplace_back(row);
            deletedPositions.push_back(position);
        } else if (is && !was) {
            _cameRows.emplace_back(row);
        }
        if ((is && !was) || (is && !inserted.count(row) && !membershipOnly.count(row) && changesMayMove(row)))
            readOrder = true;
    }

    if (!readOrder) {
        // In place: the deleted rows and those that left go, the changed
        // ones keep their places and take their new extra values.
        std::sort(deletedPositions.begin(), deletedPositions.end());
        deletedPositions.erase(std::unique(deletedPositions.begin(), deletedPositions.end()), deletedPositions.end());
        std::vector<DBObject*> stayed;
        for (uint64_t i = 0; i < members->count(); ++i)
            stayed.push_back(static_cast<DBObject*>(members->objectAtIndex(i)));
        for (auto it = deletedPositions.rbegin(); it != deletedPositions.rend(); ++it) {
            _rows->removeObjectAtIndex(static_cast<size_t>(*it));
            if (_auxValues && static_cast<uint64_t>(*it) < _auxValues->count())
                _auxValues->removeObjectAtIndex(static_cast<size_t>(*it));
        }
        if (_auxValues && !deletedPositions.empty() && indexed)
            indexPositions(); // positions moved
        for (uint64_t i = 0; _auxValues && i < members->count(); ++i) {
            int64_t position = positionOf(members->objectAtIndex(i));
            if (position < 0 || static_cast<uint64_t>(position) >= _auxValues->count())
                return false;
            _auxValues->removeObjectAtIndex(static_cast<size_t>(position));
            _auxValues->insertObjectAtIndex(memberValues->objectAtIndex(i), static_cast<size_t>(position));
        }
        // The rows that stay keep their sections when the subclass says so:
        // only the places of the rows that left are looked at.
        std::vector<uint64_t> removed(deletedPositions.begin(), deletedPositions.end());
        _sectionsKept = supportsSectioning() && keepsSectionsThroughCommit(stayed);
        if (_sectionsKept && !removeRowsFromSections(removed))
            updateSectionsAfterChange(removed, {});
        if (!_sectionsKept)
            removeAllSections();
        _rowsSorted = _orderKept;
        _leftPositions.assign(deletedPositions.begin(), deletedPositions.end());
        _rowPositionsKnown = true;
        return true;
    }

    if (!orderRead && _orderInMemory) {
        // The others stand in order: the rows that left go, and every
        // changed row that belongs is put in its place again.
        std::vector<uint64_t> drop(deletedPositions.begin(), deletedPositions.end());
        for (uint64_t i = 0; i < members->count(); ++i)
            if (int64_t position = positionOf(members->objectAtIndex(i)); position >= 0)
                drop.push_back(static_cast<uint64_t>(position));
        std::sort(drop.begin(), drop.end());
        drop.erase(std::unique(drop.begin(), drop.end()), drop.end());
        // Rows that only moved, each within its own section, leave every
        // section as it stood.
        std::vector<uint64_t> placedAt;
        bool onlyMoved = deletedPositions.empty() && _cameRows.empty() && supportsSectioning();
        std::vector<uint64_t> wasAt;
        std::vector<DBObject*> moved;
        for (uint64_t i = 0; onlyMoved && i < members->count(); ++i) {
            int64_t position = positionOf(members->objectAtIndex(i));
            onlyMoved = position >= 0;
            wasAt.push_back(static_cast<uint64_t>(position));
            moved.push_back(static_cast<DBObject*>(members->objectAtIndex(i)));
        }
        placeRowsInMemory(drop, members.get(), memberValues.get(), onlyMoved ? &placedAt : nullptr);
        _sectionsKept = onlyMoved && keepsSectionsThroughCommit(moved) && rowsStayInTheirSections(wasAt, placedAt);
        // Otherwise every placed row left and came again: the rows not
        // placed are the ones the sections need vouching for.
        if (!_sectionsKept && supportsSectioning() && keepsSectionsThroughCommit({})) {
            updateSectionsAfterChange(_leftPositions, _camePositions);
            _sectionsKept = true;
        }
        if (!_sectionsKept)
            removeAllSections();
        _rowsSorted = true;
        _rowPositionsKnown = true;
        return true;
    }

    if (!orderRead && !readRowOrder(order))
        return false;
    // Every row that stands here or came, by row id.
    std::unordered_map<int64_t, std::pair<Object*, Object*>> byRowid; // row, extra values
    byRowid.reserve(_rows->count() + members->count());
    for (uint64_t i = 0; i < _rows->count(); ++i) {
        Object* row = _rows->objectAtIndex(i);
        byRowid[static_cast<DBObject*>(row)->rowid()] = {row, _auxValues ? _auxValues->objectAtIndex(i) : nullptr};
    }
    for (uint64_t i = 0; i < members->count(); ++i)
        byRowid[static_cast<DBObject*>(members->objectAtIndex(i))->rowid()] = {
            members->objectAtIndex(i), memberValues ? memberValues->objectAtIndex(i) : nullptr};
    auto rows = adopt(new Array());
    auto values = _auxValues ? adopt(new Array()) : ObjPtr<Array>();
    for (int64_t rowid : order) {
        auto it = byRowid.find(rowid);
        // A row that neither stood here nor changed: the rows cannot be told.
        if (it == byRowid.end())
            return false;
        rows->addObject(it->second.first);
        if (values)
            values->addObject(it->second.second);
    }
    _rows = rows;
    if (_auxValues) {
        _auxValues->removeAllObjects();
        for (Object* value : *values)
            _auxValues->addObject(value);
    }
    removeAllSections();
    _rowsSorted = true;
    return true;
}

void DBObjectsContainer::placeRowsInMemory(const std::vector<uint64_t>& drop, Array* placed, Array* placedValues,
                                           std::vector<uint64_t>* placedAt)
{
    auto before = [this](Object* a, Object* b) { return ZFoundation::SortDescriptor::compareObjects(a, b, _order) < 0; };
    // The placed rows in order, each with the kept row it goes before.
    std::vector<uint64_t> byOrder(placed->count());
    for (uint64_t i = 0; i < byOrder.size(); ++i)
        byOrder[i] = i;
    std::stable_sort(byOrder.begin(), byOrder.end(), [&](uint64_t a, uint64_t b) {
        return before(placed->objectAtIndex(a), placed->objectAtIndex(b));
    });
    if (placedAt)
        placedAt->assign(placed->count(), 0);
    const uint64_t n = _rows->count();
    if (drop.size() + byOrder.size() <= kRowsPlacedWhereTheyStand) {
        // A few rows: taken out and put in where the array stands, every
        // other row left as it is.
        _leftPositions.insert(_leftPositions.end(), drop.begin(), drop.end());
        for (auto it = _leftPositions.rbegin(); it != _leftPositions.rend(); ++it) {
            _rows->removeObjectAtIndex(static_cast<size_t>(*it));
            if (_auxValues)
                _auxValues->removeObjectAtIndex(static_cast<size_t>(*it));
        }
        size_t from = 0;
        for (uint64_t index : byOrder) {
            Object* row = placed->objectAtIndex(index);
            size_t at = static_cast<size_t>(
                std::upper_bound(_rows->begin() + static_cast<std::ptrdiff_t>(from), _rows->end(), row, before) -
                _rows->begin());
            _rows->insertObjectAtIndex(row, at);
            if (_auxValues)
                _auxValues->insertObjectAtIndex(placedValues->objectAtIndex(index), at);
            if (placedAt)
                (*placedAt)[index] = at;
            _camePositions.push_back(at);
            from = at + 1;
        }
        return;
    }
    std::vector<Object*> kept;
    std::vector<Object*> keptValues;
    kept.reserve(n);
    for (uint64_t i = 0, nextDrop = 0; i < n; ++i)
        if (nextDrop < drop.size() && drop[nextDrop] == i) {
            ++nextDrop;
            _leftPositions.push_back(i);
        } else {
            kept.push_back(_rows->objectAtIndex(i));
            if (_auxValues)
                keptValues.push_back(_auxValues->objectAtIndex(i));
        }
    std::vector<Object*> rows;
    std::vector<Object*> values;
    rows.reserve(kept.size() + byOrder.size());
    if (_auxValues)
        values.reserve(kept.size() + byOrder.size());
    size_t next = 0;
    for (uint64_t index : byOrder) {
        Object* row = placed->objectAtIndex(index);
        size_t at = static_cast<size_t>(
            std::upper_bound(kept.begin() + static_cast<std::ptrdiff_t>(next), kept.end(), row, before) - kept.begin());
        rows.insert(rows.end(), kept.begin() + static_cast<std::ptrdiff_t>(next),
                    kept.begin() + static_cast<std::ptrdiff_t>(at));
        if (_auxValues)
            values.insert(values.end(), keptValues.begin() + static_cast<std::ptrdiff_t>(next),
                          keptValues.begin() + static_cast<std::ptrdiff_t>(at));
        next = at;
        if (placedAt)
            (*placedAt)[index] = rows.size();
        _camePositions.push_back(rows.size());
        rows.push_back(row);
        if (_auxValues)
            values.push_back(placedValues->objectAtIndex(index));
    }
    rows.insert(rows.end(), kept.begin() + static_cast<std::ptrdiff_t>(next), kept.end());
    if (_auxValues)
        values.insert(values.end(), keptValues.begin() + static_cast<std::ptrdiff_t>(next), keptValues.end());
    auto fresh = adopt(new Array());
    fresh->addObjects(rows.data(), rows.size());
    _rows = fresh;
    if (_auxValues) {
        auto held = adopt(new Array());
        held->addObjects(values.data(), values.size());
        _auxValues->removeAllObjects();
        _auxValues->addObjects(values.data(), values.size());
    }
}

bool DBObjectsContainer::commitLeftRowsOutOfOrder()
{
    if (!_database || !_entity || _database->hasUntrackedChanges(_entity.get()) || !_rows)
        return true;
    std::vector<Object*> moving;
    for (const auto& row : membersOf(_database->updatedObjects(_entity.get())))
        if (changesMayMove(row.get()))
            moving.push_back(row.get());
    if (moving.empty())
        return false;
    // Pending values are not the stored ones to compare.
    if (!_orderInMemory)
        return true;
    // The rows stood in order and only these changed: they are in order
    // still when each stands in order beside its neighbours. A few are
    // looked up one by one, many in one pass over the rows.
    const Array& rows = *_rows;
    const size_t n = rows.count();
    auto outOfOrder = [&](size_t i) {
        Object* row = rows.objectAtIndex(i);
        return (i > 0 && ZFoundation::SortDescriptor::compareObjects(rows.objectAtIndex(i - 1), row, _order) > 0) ||
               (i + 1 < n && ZFoundation::SortDescriptor::compareObjects(row, rows.objectAtIndex(i + 1), _order) > 0);
    };
    if (moving.size() <= kRowsPlacedWhereTheyStand) {
        for (Object* row : moving)
            if (auto found = std::find(rows.begin(), rows.end(), row);
                found != rows.end() && outOfOrder(static_cast<size_t>(found - rows.begin())))
                return true;
        return false;
    }
    std::unordered_set<const Object*> many(moving.begin(), moving.end());
    for (size_t i = 0; i < n; ++i)
        if (many.count(rows.objectAtIndex(i)) && outOfOrder(i))
            return true;
    return false;
}

} // namespace ZDatabase
