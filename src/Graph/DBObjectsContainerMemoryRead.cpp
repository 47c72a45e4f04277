// An object container's rows taken from the database's cached objects
// instead of its query, when the objects are all the stored rows with their
// stored values and the subclass decides membership and order in memory as
// the query does: the query reads every row of a large table for what the
// objects already hold. Each row's sort keys are read once and sorted as
// numbers; a key that is no number, a key mixing integers and reals, or two
// rows that tie on every key leave the rows to the query.

#include "Graph/DBObjectsContainer.h"

#include "Database/DBObject.h"
#include "Database/Database.h"
#include "Database/Entity.h"
#include "Foundation/Array.h"
#include "Foundation/KVCSortDescriptor.h"
#include "Foundation/Value.h"
#include "Graph/OrderKeys.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace ZDatabase {

using ZFoundation::adopt;

ZFoundation::Array* DBObjectsContainer::readRowsInMemory()
{
    if (!_entity || !_database || _auxValues)
        return nullptr;
    ZFoundation::SortDescriptors order;
    if (!rowOrderInMemory(order) || order.count() == 0)
        return nullptr;
    std::vector<DBObject*> rows;
    if (!_database->cachedObjectsOfEveryRow(_entity.get(), rows))
        return nullptr;
    std::vector<char> belongs;
    if (!membershipInMemory(rows, belongs) || belongs.size() != rows.size())
        return nullptr;
    size_t kept = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (belongs[i])
            rows[kept++] = rows[i];
    rows.resize(kept);

    const size_t width = order.count();
    // A key of the row's own is read from its column's slot, found once.
    constexpr int kNotOwn = -2, kRowid = -3;
    std::vector<int> ownSlots(width, kNotOwn);
    for (size_t k = 0; k < width; ++k)
        if (const auto* kvc = dynamic_cast<const ZFoundation::KVCSortDescriptor*>(order[k]))
            ownSlots[k] = DBObject::idKey()->isEqual(kvc->key()) ? kRowid : _entity->columnSlots().indexOf(kvc->key());
    std::vector<uint64_t> keys;
    keys.reserve(kept * width);
    // A key holding both integers and reals is compared otherwise.
    std::vector<uint8_t> kinds(width, 0);
    for (DBObject* row : rows) {
        for (size_t k = 0; k < width; ++k) {
            const ZFoundation::SortDescriptor* descriptor = order[k];
            uint64_t key = 0;
            if (ownSlots[k] == kRowid) {
                kinds[k] |= 1;
                key = OrderKeys::integerKey(row->rowid());
                if (key == 0)
                    return nullptr;
            } else if (ZFoundation::Object* value = ownSlots[k] == kNotOwn ? descriptor->valueForObject(row)
                                                                           : row->objectInColumnSlot(ownSlots[k])) {
                const ZFoundation::Value* number = ZFoundation::asValue(value);
                if (!number)
                    return nullptr;
                if (number->isInteger()) {
                    kinds[k] |= 1;
                    key = OrderKeys::integerKey(number->longLongValue());
                    if (key == 0)
                        return nullptr;
                } else {
                    kinds[k] |= 2;
                    double real = number->doubleValue().second;
                    if (std::isnan(real))
                        return nullptr;
                    key = OrderKeys::realKey(real);
                }
            }
            if (kinds[k] == 3)
                return nullptr;
            keys.push_back(descriptor->isDescending() ? ~key : key);
        }
    }
    return rowsInKeyOrder(rows, keys, width);
}

ZFoundation::Array* DBObjectsContainer::rowsInKeyOrder(const std::vector<DBObject*>& rows,
                                                       const std::vector<uint64_t>& keys, size_t width)
{
    std::vector<size_t> positions;
    if (!OrderKeys::orderByKeys(keys, width, rows.size(), positions))
        return nullptr;
    std::vector<ZFoundation::Object*> sorted;
    sorted.reserve(rows.size());
    for (size_t index : positions)
        sorted.push_back(rows[index]);
    auto array = adopt(new ZFoundation::Array(rows.size()));
    array->addObjects(sorted.data(), sorted.size());
    return array.leak();
}

} // namespace ZDatabase
