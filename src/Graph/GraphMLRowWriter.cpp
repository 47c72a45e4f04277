#include "Graph/GraphMLRowWriter.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/ExternalID.h"

#include <sqlite3.h>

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
    rollBack();
    for (Held& held : _held)
        giveBack(held);
}

bool GraphMLRowWriter::begin()
{
    if (_open || !_database || !_vertexEntity || !_linkEntity)
        return false;
    _open = _database->executeFormat("SAVEPOINT graphml_import;");
    _failed = !_open;
    return _open;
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
    if (_failed || !identity || identity->count() != 2 || source <= 0 || target <= 0)
        return false;
    if (!addLinkPair(source, target))
        return false;
    // A link object made by createLinkObject holds its ends; ids alone give
    // the same INSERT. Setting them records nothing, so one object serves
    // every link.
    if (!_link)
        _link = adopt(_database->newInstance(_linkEntity, true));
    if (!_link)
        return false;
    _link->setForeignKeyID(source, identity->components()[0]);
    _link->setForeignKeyID(target, identity->components()[1]);
    int64_t rowid = 0;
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
    if (!prepared)
        return fail(nullptr);
    bool bound = statement.bind(prepared);
    int step = bound ? sqlite3_step(prepared) : SQLITE_MISUSE;
    sqlite3* connection = _database->connection();
    bool inserted = step == SQLITE_DONE && sqlite3_changes(connection) == 1;
    if (inserted)
        rowid = sqlite3_last_insert_rowid(connection);
    else
        fail(sqlite3_sql(prepared));
    sqlite3_reset(prepared);
    sqlite3_clear_bindings(prepared);
    dropRowChanges(false);
    return inserted;
}

sqlite3_stmt* GraphMLRowWriter::statementFor(const ZFoundation::String* text, bool link)
{
    Held& held = _held[link ? 1 : 0];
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
    if (now || ++_writtenSinceDrop >= kRowChangesKept) {
        _database->takeRowChanges();
        _writtenSinceDrop = 0;
    }
}

uint64_t GraphMLRowWriter::LinkPairTraits::hashOf(const LinkPair& pair)
{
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
    _database->executeFormat("ROLLBACK TO graphml_import;");
    _database->executeFormat("RELEASE graphml_import;");
    dropRowChanges(true);
}

} // namespace ZDatabase
