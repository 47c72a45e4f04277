#pragma once
// Writes the rows of a GraphML import straight into the database, inside
// one savepoint, without registering an object: each row is built by a
// fresh row object of its entity (its defaults, what didCreate fills, the
// values set on it), so the INSERT is the one a commit of that object
// would run; rows of one column set share one prepared statement, taken
// from the connection's statement cache and given back at the end. Rows of
// the plain row classes, whose INSERTs differ only in the values set, skip
// the object: the INSERT of one fresh row is bound once, and each row binds
// its own values over it (and the fresh row's back after it). Nothing in
// memory follows the rows: the caller reloads once they are committed.
// A failed statement is told once (Database::noteSQLiteFailure) and makes
// every later insert fail; the savepoint is rolled back unless committed.

#include "Foundation/FlatTable.h"
#include "Foundation/Object.h"
#include "Database/RowStatement.h"
#include "Graph/GraphMLValues.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace ZDatabase {

class Database;
class DBObject;
class Entity;

class GraphMLRowWriter {
public:
    // The vertex entity's rows and the link entity's rows (two identity
    // components: source, target).
    GraphMLRowWriter(Database* database, Entity* vertexEntity, Entity* linkEntity);
    ~GraphMLRowWriter();
    GraphMLRowWriter(const GraphMLRowWriter&) = delete;
    GraphMLRowWriter& operator=(const GraphMLRowWriter&) = delete;

    Entity* vertexEntity() const { return _vertexEntity; }
    // Opens the savepoint; false when it cannot be opened.
    bool begin();
    // A new, unregistered row of the vertex entity, as createObject makes
    // one; the caller sets its values and passes it to insertVertex.
    ZFoundation::ObjPtr<DBObject> newVertexRow();
    // The new row's id, or 0 when it could not be written.
    int64_t insertVertex(DBObject* row);

    // Whether vertex rows are written from values alone (after begin): then
    // setVertexText and setVertexNumber give the next row's values and
    // insertVertexValues writes it, in place of newVertexRow and insertVertex.
    bool bindsVertexValues() const { return _bindsVertexValues; }
    // The place of a column among the vertex row's values, or -1.
    int vertexValueIndex(const ZFoundation::String* column) const;
    // UTF-8 text, or a number (an integer or a double); the later value of
    // a place wins.
    void setVertexText(int index, std::string_view text);
    void setVertexNumber(int index, const GraphMLNumber& number);
    // The new row's id, or 0 when it could not be written; the values set go.
    int64_t insertVertexValues();

    // The link between two rows written by insertVertex. False for a second
    // link between the same rows (nothing written) or when it failed.
    bool insertLink(int64_t source, int64_t target);
    bool failed() const { return _failed; }
    // Releases the savepoint; false (everything rolled back) when a
    // statement failed or the release did.
    bool commit();
    void rollBack();

private:
    // A statement taken from the connection's cache for the rows of one text.
    struct Held {
        const ZFoundation::String* text = nullptr;
        sqlite3_stmt* statement = nullptr;
    };
    // A value of the next vertex row, bound in place of the fresh row's.
    struct VertexValue {
        enum class Kind : uint8_t { Unset, Text, Integer, Real };
        Kind kind = Kind::Unset;
        std::string text;
        int64_t integer = 0;
        double real = 0;
    };
    bool insert(DBObject* row, int64_t& rowid);
    // Steps the bound statement (unless binding failed) and resets it.
    bool run(sqlite3_stmt* prepared, bool bound, int64_t& rowid);
    // The fresh rows' INSERTs bound into the held statements, when their
    // classes are the plain ones.
    void bindFreshVertexRow();
    void bindFreshLink();
    VertexValue& vertexValue(int index);
    bool bindVertexValue(sqlite3_stmt* prepared, int index) const;
    // The held statement for vertex rows or links, taken again when the text changes.
    sqlite3_stmt* statementFor(const ZFoundation::String* text, bool link);
    void giveBack(Held& held);
    bool fail(const char* sql);
    // Drops the update hook's records of the import's inserts as they come
    // (the rows are read afresh afterwards; taken back, they never were).
    void dropRowChanges(bool now);
    // Enters the pair; false when it was there.
    bool addLinkPair(int64_t source, int64_t target);

    Database* _database;
    Entity* _vertexEntity;
    Entity* _linkEntity;
    ZFoundation::ObjPtr<DBObject> _link;
    RowStatementTexts _texts;
    Held _held[2];
    // Written links by (source, target); a source of 0 marks an empty slot.
    struct LinkPair {
        int64_t source = 0;
        int64_t target = 0;
    };
    struct LinkPairTraits {
        static bool isEmpty(const LinkPair& pair) { return pair.source == 0; }
        static uint64_t hashOf(const LinkPair& pair);
    };
    ZFoundation::FlatTable<LinkPair, LinkPairTraits> _links{1024};
    // The fresh vertex row's INSERT, and the values set over it.
    RowStatement _freshVertexRow;
    std::vector<VertexValue> _vertexValues;
    std::vector<int> _vertexValuesSet;
    bool _bindsVertexValues = false;
    // The places of a link's ends in the fresh link's INSERT; -1 when links
    // are written through their object.
    int _linkSourceIndex = -1;
    int _linkTargetIndex = -1;
    size_t _writtenSinceDrop = 0;
    bool _open = false;
    bool _failed = false;
};

} // namespace ZDatabase
