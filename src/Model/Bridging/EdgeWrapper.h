#pragma once
// The handle on one link between tasks: a stored link or an imaginary one
// (shown, never stored).

#include "Model/Bridging/RowWrappers.h"

namespace ZDatabase {
class Edge;
}

class TaskWrapper;

class EdgeWrapper : public ModelObjectWrapper {
    ZF_CLASS(EdgeWrapper)
public:
    EdgeWrapper(ZDatabase::Edge* edge, DatabaseWrapper* database);

    ZDatabase::Edge* edge() const;
    // The link's row; null for an imaginary link.
    ZDatabase::DBObject* dbObject() const override;
    // The enabling task and the task that depends on it, from the factory.
    TaskWrapper* from() const;
    TaskWrapper* to() const;
    bool isImaginary() const;
};
