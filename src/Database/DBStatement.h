#pragma once
// SQL text with "?" placeholders and one binding per placeholder, in order.

#include "Database/DBBindable.h"
#include "Foundation/Map.h"
#include "Foundation/Vector.h"

#include <utility>
#include <vector>

struct sqlite3_stmt;

namespace ZDatabase {

class DBStatement {
public:
    using Bindings = ZFoundation::VectorTObject<const DBBindable>;
    using BindingsByColumn = ZFoundation::MapTObjectToTObject<const ZFoundation::String, const DBBindable>;

    DBStatement() = default;
    explicit DBStatement(ZFoundation::String* text) : _text(text) {}
    DBStatement(const DBStatement& other) { *this = other; }
    DBStatement& operator=(const DBStatement& other);

    // Takes the text and retains every binding, in order.
    void init(ZFoundation::String* text, const Bindings& bindings);
    // "INSERT INTO `table` (`c1`, `c2`) VALUES (?, ?);" over the map in its
    // iteration order. False, and no text, when a name is not a plain identifier.
    bool initInsert(const ZFoundation::String* table, const BindingsByColumn& bindings);
    // The same over columns already in the order to write them.
    using Column = std::pair<const ZFoundation::String*, const DBBindable*>;
    bool initInsert(const ZFoundation::String* table, const std::vector<Column>& columns);

    ZFoundation::String* text() const { return _text.get(); }
    const Bindings& bindings() const { return _bindings; }

    // Binds binding i to parameter i + 1. False when the number of bindings
    // differs from the statement's parameters or SQLite refuses a value.
    bool bind(sqlite3_stmt* statement) const;

private:
    ZFoundation::ObjPtr<ZFoundation::String> _text;
    Bindings _bindings;
};

} // namespace ZDatabase
