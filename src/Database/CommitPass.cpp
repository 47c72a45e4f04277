#include "Database/CommitPass.h"

namespace ZDatabase {

void CommitPass::flushChangeSets()
{
    if (_unflushed.empty())
        return;
    // Each run of one table goes in with one call, in the order it was added.
    std::vector<DBObject*> elements;
    std::vector<uint64_t> hashes;
    for (size_t begin = 0; begin < _unflushed.size();) {
        ObjectTable* table = _unflushed[begin].table;
        elements.clear();
        hashes.clear();
        size_t end = begin;
        for (; end < _unflushed.size() && _unflushed[end].table == table; ++end) {
            elements.push_back(_unflushed[end].object);
            hashes.push_back(_unflushed[end].hash);
        }
        table->addHeldBy(elements.data(), hashes.data(), elements.size(), saved.get());
        begin = end;
    }
    _unflushed.clear();
}

} // namespace ZDatabase
