/*
 * Rows go into the database as INSERT statements stepped directly on the connection, between begin
 * and commit or rollBack. begin opens the savepoint and tries to set up a fast path for vertex
 * rows and one for links; where a check fails, that kind of row goes through a row object and
 * insert instead. Both paths end in run, which steps and resets the statement, and through fail
 * sets a flag that refuses later rows. _held keeps one statement for each kind, index 0 for vertex
 * rows and 1 for links.
 */
#include "Graph/GraphMLRowWriter.h"

#include "Database/Column.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/ExternalID.h"
#include "Database/Relationship.h"
#include "Graph/EdgeDBData.h"
#include "Graph/VertexDBData.h"

#include <sqlite3.h>

#include <typeinfo>

namespace ZDatabase {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {
// Update hook records kept before they are dropped.
constexpr size_t kRowChangesKept = 4096;
} // namespace

GraphMLRowWriter::GraphMLRowWriter(Database* database, Entity* vertexEntity, Entity* linkEntity)
    : _database(database), _vertexEntity(vertexEntity), _linkEntity(linkEntity)
{
}

GraphMLRowWriter::~GraphMLRowWriter()
{
    // Does nothing after a successful commit, so only an import left open is undone. The database
    // must outlive the writer, since the statements go back to it here.
    rollBack();
    for (Held& held : _held)
        giveBack(held);
}

bool GraphMLRowWriter::begin()
{
    if (_open || !_database || !_vertexEntity || !_linkEntity)
        return false;
    _open = _database->executeFormat("SAVEPOINT graphml_import;");
    // A savepoint that did not open counts as a failure too, so failed() reports it.
    _failed = !_open;
    if (_open) {
        bindFreshVertexRow();
        bindFreshLink();
    }
    return _open;
}

void GraphMLRowWriter::bindFreshVertexRow()
{
    // A subclass may fill a row (didCreate, not to be called for nothing) or
    // bind more (addSaveBindings).
    auto row = adopt(_database->newInstance(_vertexEntity, true));
    if (!row || typeid(*row) != typeid(VertexDBData))
        return;
    // Must come before makeSaveStatement, so that the values it fills are part of the INSERT.
    row->didCreate();
    row->makeSaveStatement(_freshVertexRow);
    // Every column and reference has its place, so no value set moves another.
    size_t places = _vertexEntity->columns().count() + _vertexEntity->relationships().count();
    // With 5 columns and 2 relationships the INSERT must have 7 places; with fewer, some column
    // would have no place to bind a value to.
    if (_freshVertexRow.kind() != RowStatement::Kind::Insert || _freshVertexRow.columnCount() != places)
        return;
    const ZFoundation::String* text = _texts.textFor(_freshVertexRow);
    sqlite3_stmt* prepared = text ? statementFor(text, false) : nullptr;
    // sqlite3_reset keeps bindings, so the values bound here stay in the statement from row to row
    // and each row need only replace its own.
    if (!prepared || !_freshVertexRow.bind(prepared))
        return;
    _vertexValues.resize(places);
    // Set last: each earlier return leaves it false, and the caller then uses newVertexRow and
    // insertVertex.
    _bindsVertexValues = true;
}

void GraphMLRowWriter::bindFreshLink()
{
    ExternalID* identity = _linkEntity->externalID();
    if (!identity || identity->count() != 2)
        return;
    // The object is kept even when a later check gives up; insertLink then writes through it.
    _link = adopt(_database->newInstance(_linkEntity, true));
    if (!_link || typeid(*_link) != typeid(EdgeDBData))
        return;
    // Any ids: only their places count.
    _link->setForeignKeyID(1, identity->components()[0]);
    _link->setForeignKeyID(1, identity->components()[1]);
    RowStatement statement;
    _link->makeSaveStatement(statement);
    if (statement.kind() != RowStatement::Kind::Insert)
        return;
    int source = -1, target = -1;
    for (size_t i = 0; i < statement.columnCount(); ++i) {
        const ZFoundation::String* name = statement.columnName(i);
        if (name->isEqual(identity->components()[0]->column()))
            source = static_cast<int>(i);
        else if (name->isEqual(identity->components()[1]->column()))
            target = static_cast<int>(i);
    }
    const ZFoundation::String* text = source >= 0 && target >= 0 ? _texts.textFor(statement) : nullptr;
    sqlite3_stmt* prepared = text ? statementFor(text, true) : nullptr;
    if (!prepared || !statement.bind(prepared))
        return;
    // A source index of 0 or more is insertLink's sign that _held[1] has a bound statement, so
    // both are set only once binding has succeeded.
    _linkSourceIndex = source;
    _linkTargetIndex = target;
}

int GraphMLRowWriter::vertexValueIndex(const ZFoundation::String* column) const
{
    // The setters ignore -1, so a caller may pass this result on without testing it.
    if (!_bindsVertexValues || !column)
        return -1;
    for (size_t i = 0; i < _freshVertexRow.columnCount(); ++i)
        if (_freshVertexRow.columnName(i)->isEqual(column))
            return static_cast<int>(i);
    return -1;
}

GraphMLRowWriter::VertexValue& GraphMLRowWriter::vertexValue(int index)
{
    VertexValue& value = _vertexValues[index];
    // Lists a place only on its first set, so text and then a number for place 3 lists 3 once and
    // the number wins. This relies on the caller setting the kind straight away.
    if (value.kind == VertexValue::Kind::Unset)
        _vertexValuesSet.push_back(index);
    return value;
}

void GraphMLRowWriter::setVertexText(int index, std::string_view text)
{
    // _vertexValues is empty unless the fast path is set up, so a value set without it is dropped
    // here.
    if (index < 0 || static_cast<size_t>(index) >= _vertexValues.size())
        return;
    VertexValue& value = vertexValue(index);
    value.kind = VertexValue::Kind::Text;
    value.text.assign(text);
    // The bound every text meets where it enters a row (a UTF-16 unit takes
    // at least one byte, so a shorter text always fits).
    if (text.size() > Column::kMinTextLimit)
        if (Column* column = _vertexEntity->columnNamed(_freshVertexRow.columnName(static_cast<size_t>(index))))
            if (auto fitted = adopt(column->fittedText(adopt(ZFoundation::String::fromUTF8(value.text)).get())))
                value.text = fitted->utf8();
}

void GraphMLRowWriter::setVertexNumber(int index, const GraphMLNumber& number)
{
    if (index < 0 || static_cast<size_t>(index) >= _vertexValues.size())
        return;
    VertexValue& value = vertexValue(index);
    value.kind = number.isInteger ? VertexValue::Kind::Integer : VertexValue::Kind::Real;
    value.integer = number.integer;
    value.real = number.real;
}

bool GraphMLRowWriter::bindVertexValue(sqlite3_stmt* prepared, int index) const
{
    const VertexValue& value = _vertexValues[index];
    switch (value.kind) {
    case VertexValue::Kind::Text:
        // SQLite counts parameters from 1. With SQLITE_STATIC it does not copy the text, so
        // value.text must stay unchanged until the statement has been stepped and the place bound
        // again.
        return sqlite3_bind_text64(prepared, index + 1, value.text.data(), value.text.size(), SQLITE_STATIC,
                                   SQLITE_UTF8) == SQLITE_OK;
    case VertexValue::Kind::Integer:
        return sqlite3_bind_int64(prepared, index + 1, value.integer) == SQLITE_OK;
    case VertexValue::Kind::Real:
        return sqlite3_bind_double(prepared, index + 1, value.real) == SQLITE_OK;
    default:
        return _freshVertexRow.bindColumn(prepared, static_cast<size_t>(index));
    }
}

int64_t GraphMLRowWriter::insertVertexValues()
{
    int64_t rowid = 0;
    bool inserted = false;
    sqlite3_stmt* prepared = _held[0].statement;
    if (!_failed && _open && _bindsVertexValues && prepared) {
        bool bound = true;
        // After one binding fails the rest are skipped, and run records the failure without
        // stepping.
        for (int index : _vertexValuesSet)
            bound = bound && bindVertexValue(prepared, index);
        inserted = run(prepared, bound, rowid);
    }
    // The fresh row's values again for the next row.
    for (int index : _vertexValuesSet) {
        // Done after a failed row as well, so no value leaks into the next row and the statement
        // keeps no pointer to this row's text. Only the kind is reset; the string keeps its buffer
        // for reuse.
        _vertexValues[index].kind = VertexValue::Kind::Unset;
        if (prepared)
            _freshVertexRow.bindColumn(prepared, static_cast<size_t>(index));
    }
    _vertexValuesSet.clear();
    return inserted ? rowid : 0;
}

ObjPtr<DBObject> GraphMLRowWriter::newVertexRow()
{
    auto row = adopt(_database->newInstance(_vertexEntity, true));
    if (row)
        row->didCreate();
    return row;
}

int64_t GraphMLRowWriter::insertVertex(DBObject* row)
{
    int64_t rowid = 0;
    return row && insert(row, rowid) ? rowid : 0;
}

bool GraphMLRowWriter::insertLink(int64_t source, int64_t target)
{
    ExternalID* identity = _linkEntity->externalID();
    // An id of 0 is what a failed vertex insert returns, and a source of 0 would look like an
    // empty slot in _links. Such a link is refused without failing the import.
    if (_failed || !_open || !identity || identity->count() != 2 || source <= 0 || target <= 0)
        return false;
    // After (3, 7) a second (3, 7) stops here and the import goes on, while (7, 3) is another link
    // and is written.
    if (!addLinkPair(source, target))
        return false;
    int64_t rowid = 0;
    if (_linkSourceIndex >= 0) {
        sqlite3_stmt* prepared = _held[1].statement;
        // Only the two ends change; the other places keep the fresh link's values.
        bool bound = sqlite3_bind_int64(prepared, _linkSourceIndex + 1, source) == SQLITE_OK &&
                     sqlite3_bind_int64(prepared, _linkTargetIndex + 1, target) == SQLITE_OK;
        return run(prepared, bound, rowid);
    }
    // A link object made by createLinkObject holds its ends; ids alone give
    // the same INSERT. Setting them records nothing, so one object serves
    // every link.
    if (!_link)
        _link = adopt(_database->newInstance(_linkEntity, true));
    if (!_link)
        return false;
    _link->setForeignKeyID(source, identity->components()[0]);
    _link->setForeignKeyID(target, identity->components()[1]);
    return insert(_link.get(), rowid);
}

bool GraphMLRowWriter::insert(DBObject* row, int64_t& rowid)
{
    if (_failed || !_open)
        return false;
    RowStatement statement;
    row->makeSaveStatement(statement);
    const ZFoundation::String* text =
        statement.kind() == RowStatement::Kind::Insert ? _texts.textFor(statement) : nullptr;
    sqlite3_stmt* prepared = text ? statementFor(text, row == _link.get()) : nullptr;
    // A row that gives no INSERT ends here too. There is no SQL to report, but the import still
    // fails.
    if (!prepared)
        return fail(nullptr);
    bool inserted = run(prepared, statement.bind(prepared), rowid);
    // This also wipes the values bound by bindFreshVertexRow, so insertVertex and
    // insertVertexValues must not be mixed in one import.
    sqlite3_clear_bindings(prepared);
    return inserted;
}

bool GraphMLRowWriter::run(sqlite3_stmt* prepared, bool bound, int64_t& rowid)
{
    // A failed binding is given a code other than SQLITE_DONE, so it takes the failure branch
    // without being stepped.
    int step = bound ? sqlite3_step(prepared) : SQLITE_MISUSE;
    sqlite3* connection = _database->connection();
    // An INSERT can finish without writing a row, and the last rowid would then belong to an
    // earlier one; the change count rules that out.
    bool inserted = step == SQLITE_DONE && sqlite3_changes(connection) == 1;
    if (inserted)
        rowid = sqlite3_last_insert_rowid(connection);
    else
        fail(sqlite3_sql(prepared));
    // SQLite refuses new bindings on a stepped statement until it is reset, so this has to precede
    // the rebinding in insertVertexValues.
    sqlite3_reset(prepared);
    dropRowChanges(false);
    return inserted;
}

sqlite3_stmt* GraphMLRowWriter::statementFor(const ZFoundation::String* text, bool link)
{
    Held& held = _held[link ? 1 : 0];
    // Compares addresses, not characters: _texts has to return the same string object for the same
    // column set, or the statement is taken anew for each row.
    if (held.text != text) {
        giveBack(held);
        held.statement = _database->prepareStatement(text);
        held.text = held.statement ? text : nullptr;
    }
    return held.statement;
}

void GraphMLRowWriter::giveBack(Held& held)
{
    if (held.statement)
        _database->recycleStatement(held.statement);
    held = Held();
}

bool GraphMLRowWriter::fail(const char* sql)
{
    // The first failure is the one to tell; later statements are not run.
    if (!_failed && sql)
        _database->noteSQLiteFailure(sql);
    _failed = true;
    return false;
}

void GraphMLRowWriter::dropRowChanges(bool now)
{
    // The 4096th row since the last drop empties the records, which bounds their memory however
    // large the import is.
    if (now || ++_writtenSinceDrop >= kRowChangesKept) {
        _database->takeRowChanges();
        _writtenSinceDrop = 0;
    }
}

uint64_t GraphMLRowWriter::LinkPairTraits::hashOf(const LinkPair& pair)
{
    // Only the source is multiplied, so (1, 2) and (2, 1) hash differently: the first value ends
    // in 7c17, the second in f82b. The unsigned product wraps harmlessly.
    uint64_t h = static_cast<uint64_t>(pair.source) * 0x9e3779b97f4a7c15ull ^ static_cast<uint64_t>(pair.target);
    h ^= h >> 29;
    h *= 0xbf58476d1ce4e5b9ull;
    return h ^ (h >> 32);
}

bool GraphMLRowWriter::addLinkPair(int64_t source, int64_t target)
{
    LinkPair pair{source, target};
    bool inserted = false;
    LinkPair& slot = _links.insert(
        LinkPairTraits::hashOf(pair),
        [&](const LinkPair& slot) { return slot.source == source && slot.target == target; }, inserted);
    // A new slot must be filled at once, because with a source of 0 the table would still take it
    // for empty.
    if (inserted)
        slot = pair;
    return inserted;
}

bool GraphMLRowWriter::commit()
{
    if (!_open)
        return false;
    dropRowChanges(true);
    if (_failed) {
        rollBack();
        return false;
    }
    // Releasing an outermost savepoint is a real commit and can fail. _open is still true at this
    // point, so rollBack does its work.
    if (!_database->executeFormat("RELEASE graphml_import;")) {
        rollBack();
        return false;
    }
    _open = false;
    return true;
}

void GraphMLRowWriter::rollBack()
{
    if (!_open)
        return;
    _open = false;
    // ROLLBACK TO undoes the rows but leaves the savepoint open; the RELEASE after it is what
    // closes it.
    _database->executeFormat("ROLLBACK TO graphml_import;");
    _database->executeFormat("RELEASE graphml_import;");
    dropRowChanges(true);
}

} // namespace ZDatabase
