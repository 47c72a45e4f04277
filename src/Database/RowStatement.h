#pragma once
// The statement that writes or removes one row, kept as its shape (kind,
// table, column names in order) and its values rather than as text and
// binding objects: rows of one shape share one text (RowStatementTexts) and
// one prepared statement, and their values are bound straight into it.

#include "Foundation/Object.h"
#include "Foundation/String.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3_stmt;

namespace ZDatabase {

class DBBindable;
class DBObject;
class DBStatement;

class RowStatement {
public:
    // Select reads the row back, rowid first.
    enum class Kind : uint8_t { None, Insert, Update, Delete, Select };

    // One value to bind: NULL, a String or Value, a row id, the id a row
    // object has when bound, or a binding object of a subclass.
    struct Item {
        enum class Type : uint8_t { Null, Text, Number, ID, Row, Bindable };
        Type type = Type::Null;
        int64_t id = 0;
        ZFoundation::ObjPtr<ZFoundation::Object> object;

        static Item of(Type type, ZFoundation::Object* object)
        {
            Item item;
            item.type = type;
            item.object = object;
            return item;
        }
        static Item ofID(int64_t id)
        {
            Item item;
            item.type = Type::ID;
            item.id = id;
            return item;
        }
    };

    void reset(Kind kind, const ZFoundation::String* table);
    void reserve(size_t columns);
    // A column of the INSERT, or an item of the UPDATE's SET.
    void addColumn(const ZFoundation::String* name, Item value);
    // A "`name` = ?" of the WHERE condition (joined by AND).
    void addCondition(const ZFoundation::String* name, int64_t id);
    Kind kind() const { return _kind; }
    size_t columnCount() const { return _columns.size(); }
    const ZFoundation::String* columnName(size_t i) const { return _columns[i].get(); }

    // The SQL text; null when there is nothing to write or a name is not a
    // plain identifier.
    ZFoundation::String* makeText() const;
    // Binds every value in order; false when the count differs from the
    // statement's parameters or SQLite refuses a value.
    bool bind(sqlite3_stmt* statement) const;
    // Binds the value of column i alone (parameter i + 1); false when SQLite refuses it.
    bool bindColumn(sqlite3_stmt* statement, size_t i) const;
    // The same as text and binding objects.
    DBStatement statement() const;

private:
    friend class RowStatementTexts;
    Kind _kind = Kind::None;
    ZFoundation::ObjPtr<const ZFoundation::String> _table;
    std::vector<ZFoundation::ObjPtr<const ZFoundation::String>> _columns;
    std::vector<ZFoundation::ObjPtr<const ZFoundation::String>> _conditions;
    std::vector<Item> _values;
    std::vector<int64_t> _conditionIDs;
};

// The texts of the row statements made so far, by shape.
class RowStatementTexts {
public:
    // Borrowed; null when the statement has no text.
    const ZFoundation::String* textFor(const RowStatement& statement);
    void clear() { _texts.clear(); }

private:
    // The table, the columns, a null, the conditions.
    struct Entry {
        RowStatement::Kind kind;
        std::vector<ZFoundation::ObjPtr<const ZFoundation::String>> names;
        ZFoundation::ObjPtr<ZFoundation::String> text;
    };
    // Shapes kept at most; past this the cache starts again.
    static constexpr size_t kCapacity = 1024;
    static uint64_t hashOf(const RowStatement& statement);
    static bool matches(const Entry& entry, const RowStatement& statement);
    std::unordered_multimap<uint64_t, Entry> _texts;
};

} // namespace ZDatabase
