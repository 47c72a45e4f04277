/*
 * Holds the rows of a query, loaded on first read and kept in step with the database's commits.
 * Reads such as count and objectAtIndex go through fetchIfNeeded, which fills rows and sections
 * together; dropRows empties both, so the next read loads again. After a commit, databaseDidCommit
 * runs reload, reads the change flags and then changes the rows in place, drops them or leaves
 * them. Observers can read those flags only while _reportingChanges is set.
 */
#include "Graph/DBObjectsContainer.h"

#include "Database/DBObject.h"
#include "Database/DBStatement.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/Dictionary.h"
#include "Graph/QueryNames.h"

#include <algorithm>
#include <vector>

namespace ZDatabase {

ZF_DEFINE_CLASS(DBObjectsContainer, ZFoundation::Container)

using ZFoundation::adopt;
using ZFoundation::ContainerRecord;
using ZFoundation::Notification;
using ZFoundation::Object;

DBObjectsContainer::DBObjectsContainer() = default;

DBObjectsContainer::~DBObjectsContainer() = default;

// Returns null without a query or an entity, leaving the container as it was. Queries are compared
// by pointer, so passing the very String already held keeps the loaded rows.
DBObjectsContainer* DBObjectsContainer::initWithQuery(ZFoundation::String* query, Entity* entity, Database* database,
                                                      ZFoundation::Set* extraColumns)
{
    if (!query || !entity)
        return nullptr;
    // Must come before _database is replaced, because the observers are removed from the database
    // held there.
    if (database != _database)
        stopObservingDatabase();
    _entity = entity;
    _sectionKeyIsColumn = -1;
    _database = database;
    _extraColumns = extraColumns;
    // Being non-null marks that extra columns are wanted: readRows then skips its in-memory
    // sources and rowsOfChange gives no positions.
    _auxValues = extraColumns ? adopt(new ZFoundation::Array()) : nullptr;
    if (query != _query.get()) {
        _query = query;
        _queryNames.reset();
        invalidate();
    }
    observeDatabase();
    registerObservedEntities();
    return this;
}

void DBObjectsContainer::setQuery(ZFoundation::String* query)
{
    // An equal text in another String still drops the rows. With parameters bound, even the same
    // String goes on, since the parameters are removed.
    if (query == _query.get() && !_queryParameters)
        return;
    _query = query;
    _queryParameters.reset();
    _queryNames.reset();
    invalidate();
}

void DBObjectsContainer::setQuery(ZFoundation::String* query, ZFoundation::Array* parameters)
{
    _query = query;
    // An empty array is kept as null, so readRows takes the plain query path for it.
    _queryParameters = parameters && parameters->count() ? parameters : nullptr;
    _queryNames.reset();
    invalidate();
}

// Unlike setQuery, neither drops the rows nor posts: databaseDidCommit decides about both from the
// change flags once reload returns.
void DBObjectsContainer::replaceQueryInReload(ZFoundation::String* query)
{
    // Another query may order otherwise.
    _orderKept = _orderInMemory = false;
    _query = query;
    _queryParameters.reset();
    _queryNames.reset();
}

void DBObjectsContainer::setSectionKey(ZFoundation::String* key)
{
    _sectionKey = key;
    // -1 makes isSameSection find out again whether the key names a column.
    _sectionKeyIsColumn = -1;
    invalidate();
}

void DBObjectsContainer::addObservedEntity(Entity* entity)
{
    if (!entity)
        return;
    if (!_observedEntities)
        _observedEntities = std::make_unique<EntityTable>(10);
    _observedEntities->add(entity);
}

// Rows, extra values and sections go together, as they describe the same indexes. Posts nothing.
// The array of extra values is emptied rather than released, because its presence says that extra
// columns are wanted.
void DBObjectsContainer::dropRows()
{
    // The commit's row changes no longer describe the rows.
    _rowChangesKnown = false;
    _rows.reset();
    // A change still being reported no longer leads to these rows.
    _rowPositionsKnown = false;
    _rowsSorted = false;
    if (_auxValues)
        _auxValues->removeAllObjects();
    removeAllSections();
}

// The rows go before the post, so an observer that reads the container from its handler loads
// fresh ones.
void DBObjectsContainer::invalidate()
{
    dropRows();
    _reportingChanges = true;
    postChangeNotification();
    _reportingChanges = false;
}

void DBObjectsContainer::clearChangeFlags()
{
    _objectCountChanged = _objectContentChanged = _objectOrderChanged = _sectioningChanged = false;
}

void DBObjectsContainer::fetchIfNeeded()
{
    // An empty array counts as loaded, so a query without results is not run again on each read.
    if (_rows || !_database)
        return;
    if (_auxValues)
        _auxValues->removeAllObjects();
    _rows = adopt(_query ? readRows() : new ZFoundation::Array());
    // In the stored values' order: pending values are never compared.
    _rowsSorted = bool(_rows);
    // With _rows set by now, reads made from here or from didReload do not start a second fetch.
    if (supportsSectioning())
        updateSections();
    didReload();
}

// Tries the cheaper sources in turn, each answering null when it cannot supply the rows, and runs
// the query last. With extra columns the query is run at once, since that call is the one given
// the array for their values.
ZFoundation::Array* DBObjectsContainer::readRows()
{
    if (!_auxValues) {
        if (ZFoundation::Array* held = readRowsInMemory())
            return held;
        if (ZFoundation::Array* sorted = readCachedRowsSorted())
            return sorted;
        if (ZFoundation::Array* cached = readCachedRows())
            return cached;
    }
    if (_queryParameters)
        return _database->objectsForStatement(_entity.get(), queryStatement(_query.get()), _extraColumns.get(),
                                              _auxValues.get());
    return _database->objectsForQuery(_entity.get(), _query.get(), _extraColumns.get(), _auxValues.get());
}

uint64_t DBObjectsContainer::count()
{
    fetchIfNeeded();
    return _rows ? _rows->count() : 0;
}

Object* DBObjectsContainer::objectAtIndex(uint64_t index)
{
    fetchIfNeeded();
    return _rows && index < _rows->count() ? _rows->objectAtIndex(index) : nullptr;
}

int64_t DBObjectsContainer::indexOfObject(Object* object)
{
    fetchIfNeeded();
    if (!_rows)
        return -1;
    // Compares pointers one by one, so the cost grows with the number of rows.
    auto found = std::find(_rows->begin(), _rows->end(), object);
    return found == _rows->end() ? -1 : static_cast<int64_t>(found - _rows->begin());
}

Object* DBObjectsContainer::auxValue(uint64_t index, Object* key)
{
    fetchIfNeeded();
    if (!_auxValues || index >= _auxValues->count())
        return nullptr;
    auto* values = _auxValues->objectAtIndexAs<ZFoundation::Dictionary>(index);
    return values ? values->objectForKey(key) : nullptr;
}

// Outside a report these four answer false even if a flag is still set from an earlier one.
bool DBObjectsContainer::objectCountDidChange() { return _reportingChanges && _objectCountChanged; }
bool DBObjectsContainer::objectContentDidChange() { return _reportingChanges && _objectContentChanged; }
bool DBObjectsContainer::objectOrderDidChange() { return _reportingChanges && _objectOrderChanged; }
bool DBObjectsContainer::sectioningDidChange() { return _reportingChanges && _sectioningChanged; }
bool DBObjectsContainer::supportsSectioning() { return bool(_sectionKey); }

uint64_t DBObjectsContainer::sectionsCount()
{
    fetchIfNeeded();
    return Container::sectionsCount();
}

ZFoundation::TRange DBObjectsContainer::rangeForSectionAtIndex(uint64_t index)
{
    fetchIfNeeded();
    return Container::rangeForSectionAtIndex(index);
}

ZFoundation::Section* DBObjectsContainer::sectionAtIndex(uint64_t index) { return Container::sectionAtIndex(index); }

ZFoundation::IChangeObserving* DBObjectsContainer::changeObserving() { return &_commitObserving; }

// Appends to the vectors and retains nothing for the caller: _leftRows may be what keeps a
// departed row alive, and it is cleared after the notification.
bool DBObjectsContainer::rowChangesOfCommit(std::vector<DBObject*>& left, std::vector<DBObject*>& came) const
{
    if (!_rowChangesKnown)
        return false;
    for (const auto& row : _leftRows)
        left.push_back(row.get());
    for (const auto& row : _cameRows)
        came.push_back(row.get());
    return true;
}

bool DBObjectsContainer::rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came)
{
    // Stricter than rowChangesOfCommit: dropping the rows during the report or having extra
    // columns makes the positions unavailable.
    if (!_rowChangesKnown || !_rowPositionsKnown || _auxValues)
        return false;
    left = _leftPositions;
    came = _camePositions;
    return true;
}

ContainerRecord DBObjectsContainer::recordAtIndex(uint64_t index) { return makeRecord(index); }

// Does not fetch: before the rows are loaded, or past their end, the record is empty.
ContainerRecord DBObjectsContainer::makeRecord(uint64_t index)
{
    ContainerRecord record;
    if (!_rows || index >= _rows->count())
        return record;
    record.object = _rows->objectAtIndex(index);
    if (_auxValues && index < _auxValues->count())
        record.auxValues = _auxValues->objectAtIndexAs<ZFoundation::Dictionary>(index);
    return record;
}

bool DBObjectsContainer::isRecordOutOfScope(const ContainerRecord& record)
{
    auto* row = dynamic_cast<DBObject*>(record.object.get());
    return row && (row->state() == DBObject::DeletionPending || row->state() == DBObject::Deleted);
}

bool DBObjectsContainer::isSameSection(const ContainerRecord& first, const ContainerRecord& other)
{
    if (!_sectionKey)
        return true;
    // Looked up once per section key: -1 is unknown, 1 a column of the entity, 0 a key into the
    // extra values.
    if (_sectionKeyIsColumn < 0)
        _sectionKeyIsColumn = _entity && _entity->columnNamed(_sectionKey.get()) ? 1 : 0;
    auto sectionValue = [this](const ContainerRecord& record) -> Object* {
        if (_sectionKeyIsColumn) {
            auto* row = dynamic_cast<DBObject*>(record.object.get());
            return row ? row->objectForKey(_sectionKey.get()) : nullptr;
        }
        return record.auxValues ? record.auxValues->objectForKey(_sectionKey.get()) : nullptr;
    };
    Object* a = sectionValue(first);
    Object* b = sectionValue(other);
    // Two rows without a value share a section; a row without one and a row with the value 3 do
    // not.
    if (!a || !b)
        return !a && !b;
    return a == b || b->isEqual(a);
}

Notification* DBObjectsContainer::changeObservingNotification()
{
    if (!_changeObservingNotification)
        _changeObservingNotification = std::make_unique<Notification>();
    return _changeObservingNotification.get();
}

void DBObjectsContainer::postChangeObservingNotification()
{
    // Nothing is posted until someone has asked for the notification, which creates it.
    if (_changeObservingNotification)
        _changeObservingNotification->post();
}

// Gives 2 for a deleted row, 1 for an updated one and 0 otherwise. Deletion is tested first, so a
// row in both tables gives 2.
int DBObjectsContainer::concernsObject(Object* object)
{
    auto* row = dynamic_cast<DBObject*>(object);
    if (!row || !_database)
        return 0;
    if (const auto* deleted = _database->deletedObjects(row->entity()); deleted && deleted->containsObject(row))
        return 2;
    if (const auto* updated = _database->updatedObjects(row->entity()); updated && updated->containsObject(row))
        return 1;
    return 0;
}

bool DBObjectsContainer::commitConcernsContainer() const
{
    const Database::EntityTable* touched = _database ? _database->touchedEntities() : nullptr;
    // Without a table of touched entities nothing can be ruled out, so the commit counts as
    // concerning the container.
    if (!touched || touched->containsObject(_entity.get()))
        return true;
    if (!_observedEntities)
        return false;
    // Walk the smaller table, look up in the other.
    const EntityTable* walked = _observedEntities.get();
    const EntityTable* searched = touched;
    // With 3 touched and 40 observed entities, the 3 are walked and looked up among the 40.
    if (touched->count() < _observedEntities->count())
        std::swap(walked, searched);
    // Copied under the lock so that the lookups in the other table run after it is released.
    std::vector<Entity*> members;
    {
        std::lock_guard lock(walked->mutex());
        for (Entity* entity : *walked)
            members.push_back(entity);
    }
    for (Entity* entity : members)
        if (searched->containsObject(entity))
            return true;
    return false;
}

void DBObjectsContainer::observeDatabase()
{
    if (!_database)
        return;
    _database->closeNotification()->addObserver<&DBObjectsContainer::databaseWillClose>(this, this);
    _database->didCommitNotification()->addObserver<&DBObjectsContainer::databaseDidCommit>(this, this);
    _database->willResetNotification()->addObserver<&DBObjectsContainer::databaseWillReset>(this, this);
    _database->didResetNotification()->addObserver<&DBObjectsContainer::databaseDidReset>(this, this);
}

void DBObjectsContainer::stopObservingDatabase()
{
    if (!_database)
        return;
    _database->closeNotification()->removeObserver(this);
    _database->didCommitNotification()->removeObserver(this);
    _database->willResetNotification()->removeObserver(this);
    _database->didResetNotification()->removeObserver(this);
}

void DBObjectsContainer::databaseWillClose(Notification*, void*)
{
    stopObservingDatabase();
    // Rows already loaded stay readable, but fetchIfNeeded loads no more.
    _database = nullptr;
}

// A commit on unrelated entities leaves the rows alone. Otherwise reload runs with reporting
// switched on, since the DidChange methods would answer false without it, and the flags pick the
// path: count or order changes are applied to the rows or, failing that, invalidate them; content
// changes only notify.
void DBObjectsContainer::databaseDidCommit(Notification*, void*)
{
    ZFoundation::ObjPtr<Object> keep(this); // an observer may drop the last reference
    ZFoundation::SortDescriptors order;
    if (!commitConcernsContainer()) {
        // The rows stay, but can no longer be taken as sorted once their order cannot be had in
        // memory.
        if (_rowsSorted && !rowOrderInMemory(order))
            _rowsSorted = false;
        postChangeObservingNotification();
        didDeliverCommit();
        return;
    }
    // The rows are in order after this commit only where it is applied
    // knowing so.
    _orderKept = _rows && _rowsSorted && rowOrderInMemory(order);
    // Stricter than _orderKept: pending objects rule it out even when the order is known.
    _orderInMemory = _orderKept && !_database->hasPendingObjects();
    _order = _orderKept ? order : ZFoundation::SortDescriptors();
    // Withdrawn until a path below shows that the order still holds.
    _rowsSorted = false;
    _reportingChanges = true;
    _reportingCommit = true;
    reload();
    if (objectCountDidChange() || objectOrderDidChange()) {
        // Still false after applyCommitToRows means the sections must be rebuilt from the changed
        // rows.
        _sectionsKept = false;
        if (_rows && applyCommitToRows()) {
            if (supportsSectioning() && !_sectionsKept)
                updateSections();
            _sectionsKept = false;
            // didReload may read the row changes too.
            _rowChangesKnown = true;
            didReload();
            postChangeNotification();
            // The row changes are valid for this one report; clearing the lists also lets go of
            // the rows that left.
            _rowChangesKnown = false;
            _leftRows.clear();
            _cameRows.clear();
            _rowPositionsKnown = false;
            _leftPositions.clear();
            _camePositions.clear();
        } else {
            invalidate();
        }
    } else {
        // Rows the commit changed stay where they were.
        _rowsSorted = _orderKept && !commitLeftRowsOutOfOrder();
        if (objectContentDidChange()) {
            if (supportsSectioning() && sectioningDidChange())
                updateSections();
            postChangeNotification();
        } else {
            postChangeObservingNotification();
        }
    }
    _orderKept = _orderInMemory = false;
    _order = ZFoundation::SortDescriptors();
    _reportingChanges = false;
    _reportingCommit = false;
    // Runs after the reporting flags are cleared, so the DidChange methods answer false in it.
    didDeliverCommit();
}

// Silent: observers hear at did-reset, when a read can load the new rows.
void DBObjectsContainer::databaseWillReset(Notification*, void*) { dropRows(); }

void DBObjectsContainer::databaseDidReset(Notification*, void*)
{
    // Set by hand, as no reload runs here to work them out.
    _objectContentChanged = true;
    _objectCountChanged = true;
    _reportingChanges = true;
    postChangeNotification();
    _reportingChanges = false;
}

void DBObjectsContainer::free()
{
    // Comes first, while _database is still set, so that no notification reaches the container
    // afterwards.
    stopObservingDatabase();
    _database = nullptr;
    _rows.reset();
    _auxValues.reset();
    _observedEntities.reset();
    _changeObservingNotification.reset();
    Container::free();
}

} // namespace ZDatabase
