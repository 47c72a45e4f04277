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
#include <vector>

namespace ZDatabase {

class DBObject;
class PendingObjects;

// `collected`: the pending objects in the order the caches hold them, each
// once. `pending`, when given, is the database's list of them: the objects
// are then numbered by their place in it instead of by a hash.
std::vector<ZFoundation::ObjPtr<DBObject>> savingOrder(const std::vector<DBObject*>& collected,
                                                       const PendingObjects* pending = nullptr);
// The same order, always through a temporary in-memory graph.
std::vector<ZFoundation::ObjPtr<DBObject>> savingOrderThroughGraph(const std::vector<DBObject*>& collected);

// Whether `referrer` holds `referenced` through a NOT NULL reference: such
// a reference cannot be written as NULL first and set later. Asked only of
// objects whose references were followed already, so nothing is loaded.
bool isNotNullReference(DBObject* referrer, DBObject* referenced);

// The pending objects an object refers to (loading them when only their ids
// are known), in the order of the entity's relationships, into `related`.
void pendingReferences(DBObject* object, std::vector<DBObject*>& related);

// Whether the edge between two objects that refer to each other must be
// turned round so that `other` is saved first: only that keeps a NOT NULL
// reference from being written before its object has a row.
bool mustSaveOtherFirst(DBObject* object, DBObject* other);

} // namespace ZDatabase
