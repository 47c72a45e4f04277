/*
 * Groups queued values by entity and column, so that one pass can take them all and write each
 * group together. set() finds or opens the group, then the object's row in it. take() leaves the
 * queue empty, and restore() puts a taken batch back and replays through set() whatever was queued
 * meanwhile.
 */
#include "Database/DerivedValueWrites.h"

#include "Database/Entity.h"

namespace ZDatabase {

using ZFoundation::Object;
using ZFoundation::String;

DerivedValueWrites::Column* DerivedValueWrites::find(const Entity* entity, const String* column)
{
    for (Column& candidate : _columns)
        if (candidate.entity == entity && (candidate.name.get() == column || candidate.name->isEqual(column)))
            return &candidate;
    return nullptr;
}

const DerivedValueWrites::Column* DerivedValueWrites::find(const Entity* entity, const String* column) const
{
    return const_cast<DerivedValueWrites*>(this)->find(entity, column);
}

void DerivedValueWrites::set(DBObject* object, const String* column, int slot, Object* value)
{
    Column* writes = find(object->entity(), column);
    if (!writes) {
        writes = &_columns.emplace_back();
        writes->entity = object->entity();
        writes->name = column;
        writes->slot = slot;
    }
    // The index offered is where a new row would land, which keeps places and rows in step. An
    // object already present keeps its index, so just its value is replaced.
    auto [place, added] = writes->places.try_emplace(object, writes->rows.size());
    if (added)
        writes->rows.push_back({object, value});
    else
        writes->rows[place->second].value = value;
}

bool DerivedValueWrites::contains(const DBObject* object, const String* column) const
{
    const Column* writes = find(object->entity(), column);
    return writes && writes->places.count(object);
}

std::vector<DerivedValueWrites::Column> DerivedValueWrites::take()
{
    std::vector<Column> columns;
    columns.swap(_columns);
    return columns;
}

void DerivedValueWrites::restore(std::vector<Column> columns)
{
    std::vector<Column> later = take();
    _columns = std::move(columns);
    for (Column& column : _columns)
        for (Row& row : column.rows)
            row.written = false;
    // Replaying after the older batch lets the later value win: 1 restored and 2 queued since
    // leave one row holding 2.
    for (Column& column : later)
        for (Row& row : column.rows)
            set(row.object.get(), column.name.get(), column.slot, row.value.get());
}

} // namespace ZDatabase
