#pragma once
// A commit pass's objects in saving order, held as one object: the pass's
// change sets keep their elements alive through it (one reference per
// table, not one per element), and the pass's records of its objects need
// no reference of their own.

#include "Database/DBObject.h"
#include "Foundation/FoundationClass.h"
#include "Foundation/Object.h"

#include <vector>

namespace ZDatabase {

class CommitPassObjects : public ZFoundation::Object {
    ZF_CLASS(CommitPassObjects)
public:
    CommitPassObjects() = default;
    explicit CommitPassObjects(std::vector<ZFoundation::ObjPtr<DBObject>> objects) : _objects(std::move(objects)) {}

    const std::vector<ZFoundation::ObjPtr<DBObject>>& objects() const { return _objects; }
    bool empty() const { return _objects.empty(); }

private:
    std::vector<ZFoundation::ObjPtr<DBObject>> _objects;
};

} // namespace ZDatabase
