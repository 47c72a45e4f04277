#pragma once
// The order in which a commit pass saves its pending objects: each object
// after the pending objects it refers to. Among the objects ready to be
// saved, the order is the one the temporary in-memory graph of the pass
// gives (a vertex per object, numbered in the order the objects are reached,
// an edge from each referenced object to its referrer, ordered by
// Graph::topologicalOrder). The flat form below reproduces that order over
// arrays, without the graph; references that form a cycle are ordered
// through the graph itself, which drops an edge of each cycle.

#include "Foundation/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ZDatabase {

class DBObject;

// `collected`: the pending objects in the order the caches hold them.
std::vector<ZFoundation::ObjPtr<DBObject>> savingOrder(const std::vector<DBObject*>& collected);
// The same order, always through a temporary in-memory graph.
std::vector<ZFoundation::ObjPtr<DBObject>> savingOrderThroughGraph(const std::vector<DBObject*>& collected);

// Which references between two pending objects are NOT NULL: such a
// reference cannot be written as NULL first and set later.
class NotNullReferences {
public:
    void record(DBObject* referrer, DBObject* referenced, bool notNull);
    bool contains(DBObject* referrer, DBObject* referenced) const;

private:
    struct PairHash {
        size_t operator()(const std::pair<DBObject*, DBObject*>& p) const
        {
            return std::hash<const void*>()(p.first) * 31 + std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<DBObject*, DBObject*>, bool, PairHash> _references;
};

// The pending objects an object refers to (loading them when only their ids
// are known), in the order of the entity's relationships; records which
// references are NOT NULL.
std::vector<DBObject*> pendingReferences(DBObject* object, NotNullReferences& notNull);

// Whether the edge between two objects that refer to each other must be
// turned round so that `other` is saved first: only that keeps a NOT NULL
// reference from being written before its object has a row.
bool mustSaveOtherFirst(DBObject* object, DBObject* other, const NotNullReferences& notNull);

} // namespace ZDatabase
