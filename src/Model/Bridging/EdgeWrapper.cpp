/*
 * Wraps a link between two tasks and reaches its row and end tasks through the edge on each call,
 * storing nothing of its own.
 */
#include "Model/Bridging/EdgeWrapper.h"

#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/ImaginaryEdge.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Task.h"

ZF_DEFINE_CLASS(EdgeWrapper, ModelObjectWrapper)

EdgeWrapper::EdgeWrapper(ZDatabase::Edge* edge, DatabaseWrapper* database) : ModelObjectWrapper(edge, database) {}

// The cast is unchecked and relies on the constructor, which accepts only an Edge.
ZDatabase::Edge* EdgeWrapper::edge() const { return static_cast<ZDatabase::Edge*>(object()); }

ZDatabase::DBObject* EdgeWrapper::dbObject() const { return isImaginary() ? nullptr : edge()->row(); }

// An end that is not a Task becomes null in the cast, and the factory answers null for it.
TaskWrapper* EdgeWrapper::from() const
{
    return database()->wrapperFactory()->wrapperForTask(dynamic_cast<Task*>(edge()->source()));
}

TaskWrapper* EdgeWrapper::to() const
{
    return database()->wrapperFactory()->wrapperForTask(dynamic_cast<Task*>(edge()->target()));
}

bool EdgeWrapper::isImaginary() const { return dynamic_cast<ZDatabase::ImaginaryEdge*>(edge()) != nullptr; }
