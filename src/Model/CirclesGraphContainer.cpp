#include "Model/CirclesGraphContainer.h"

#include "Database/Database.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Model/CircleTasksContainer.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"

#include <memory>

using namespace ZDatabase;

ZF_DEFINE_CLASS(CirclesGraphContainer, ZDatabase::BaseGraphContainer)

CirclesGraphContainer::~CirclesGraphContainer() = default;

CirclesGraphContainer* CirclesGraphContainer::initWithSource(CircleTasksContainer* source)
{
    _source = source;
    initWithGraph(source ? source->taskPool() : nullptr);
    if (source)
        source->ZFoundation::Container::changeNotification()->addObserver<&CirclesGraphContainer::sourceDidChange>(this);
    return this;
}

void CirclesGraphContainer::free()
{
    if (_source && _source->hasChangeNotification())
        _source->ZFoundation::Container::changeNotification()->removeObserver(this);
    _source.reset();
    BaseGraphContainer::free();
}

void CirclesGraphContainer::sourceDidChange(ZFoundation::Notification*, void*)
{
    bool changed = reload(ReloadAll);
    // The same tasks in other lists: reload kept the sections.
    if (!changed && _source && _source->objectOrderDidChange()) {
        rebuildSections();
        postContentChangeIfMade();
    }
}

TaskList* CirclesGraphContainer::listWithKey(int64_t key) const
{
    Database* database = graph() ? graph()->database() : nullptr;
    Entity* lists = database && database->model() ? database->model()->entityNamedCString("list") : nullptr;
    return key > 0 && lists ? dynamic_cast<TaskList*>(database->objectWithID(key, lists)) : nullptr;
}

ZFoundation::String* CirclesGraphContainer::titleForSectionKey(int64_t key) const
{
    TaskList* list = listWithKey(key);
    return list ? list->displayTitle() : ZFoundation::String::emptyString();
}

int64_t CirclesGraphContainer::sectionKeyForVertex(const Vertex* vertex) const
{
    auto* task = dynamic_cast<const Task*>(vertex);
    TaskList* list = task ? task->list() : nullptr;
    return list ? list->rowid() : 0;
}

int CirclesGraphContainer::compareSectionKeys(int64_t a, int64_t b) const
{
    TaskList* first = listWithKey(a);
    TaskList* second = listWithKey(b);
    // The tasks without a list come first, as a null weight sorts first.
    if (!first || !second)
        return (first ? 1 : 0) - (second ? 1 : 0);
    double x = first->orderWeight();
    double y = second->orderWeight();
    return x < y ? -1 : (x > y ? 1 : 0);
}

bool CirclesGraphContainer::acceptsChangedColumns(const ZFoundation::Set* columns)
{
    if (!columns)
        return true;
    for (ZFoundation::Object* column : *columns)
        if (!column->isEqual(TaskModelKeys::orderIndex()) && !column->isEqual(TaskModelKeys::groupIndex()))
            return true;
    return false;
}

void CirclesGraphContainer::fillVertices(VertexMap& vertices)
{
    if (!_source)
        return;
    for (uint64_t i = 0, n = _source->taskCount(); i < n; ++i)
        if (Task* task = _source->taskAtIndex(i))
            vertices.setValueForKey(task->identifier(), task);
}

void CirclesGraphContainer::fillEdges(EdgeMap& edges)
{
    TaskPool* pool = _source ? _source->taskPool() : nullptr;
    if (!pool)
        return;
    auto keyOf = [](Edge* link) {
        EdgeDBData* row = link->row();
        return row && row->foreignID().count ? row->foreignID() : link->key();
    };
    auto take = [&](Edge* link, const Vertex* other) {
        if (_source->taskWithIdentifier(other->identifier()) == other && !edges.valueForKey(keyOf(link)))
            edges.setValueForKey(keyOf(link), link);
    };
    for (uint64_t i = 0, n = _source->taskCount(); i < n; ++i) {
        Task* task = _source->taskAtIndex(i);
        if (!task)
            continue;
        std::unique_ptr<EdgeIterator> in(pool->hasIncomingEdges(task) ? pool->incomingEdgesIterator(task) : nullptr);
        while (in && in->next())
            take(in->current(), in->current()->source());
        std::unique_ptr<EdgeIterator> out(pool->hasOutgoingEdges(task) ? pool->outgoingEdgesIterator(task) : nullptr);
        while (out && out->next())
            take(out->current(), out->current()->target());
    }
}
