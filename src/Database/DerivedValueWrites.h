#pragma once
// Values a model derives from other rows (a task's layer, the number of its
// group) set on many stored rows at once. Each object holds its new value as
// stored from the moment it is set, without becoming modified; the next
// commit pass writes the rows of one column with one prepared statement,
// after the pass's own statements, and announces them as updated rows whose
// changed column is that column. Setting a row again before the pass keeps
// one write with the last value.

#include "Database/DBObject.h"
#include "Foundation/Object.h"
#include "Foundation/String.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ZDatabase {

class Entity;

class DerivedValueWrites {
public:
    struct Row {
        ZFoundation::ObjPtr<DBObject> object;
        ZFoundation::ObjPtr<ZFoundation::Object> value;
        // The pass's statement changed the row.
        bool written = false;
    };
    // The writes of one column of one entity, in the order first set.
    struct Column {
        Entity* entity = nullptr;
        ZFoundation::ObjPtr<const ZFoundation::String> name;
        int slot = 0;
        std::vector<Row> rows;
        std::unordered_map<const DBObject*, size_t> places;
    };

    // Queues the value for the object's column (its entity's column of that slot).
    void set(DBObject* object, const ZFoundation::String* column, int slot, ZFoundation::Object* value);
    bool contains(const DBObject* object, const ZFoundation::String* column) const;
    bool empty() const { return _columns.empty(); }
    void clear() { _columns.clear(); }
    // Hands the queued writes over, leaving none.
    std::vector<Column> take();
    // Puts writes handed over back in front of any queued since (a failed pass).
    void restore(std::vector<Column> columns);

private:
    Column* find(const Entity* entity, const ZFoundation::String* column);
    const Column* find(const Entity* entity, const ZFoundation::String* column) const;

    std::vector<Column> _columns;
};

} // namespace ZDatabase
