// The task pool's maintenance of "orderIndex" and "groupIndex".
//
// Guarantees: after every change report outside loading, a task on a cycle
// has orderIndex -1 and the tasks below a changed link are shifted so that
// every link's target lies below its source, touching only the tasks below
// the changed links; after every report, the tasks of each component that a
// link change touched share one group number that no other component uses
// (numbers handed out but not yet committed count), and a task without links
// has -1. Values are only ever set on tasks that still belong to the pool:
// a deleted task's row is never written again. No walk recurses, so a chain
// of any length is safe on any thread's stack.

#include "Model/TaskPool.h"

#include "Database/Database.h"
#include "Database/DBObject.h"
#include "Database/Entity.h"
#include "Database/Model.h"
#include "Database/RowValues.h"
#include "Foundation/Array.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/GraphAlgorithms.h"
#include "Graph/Vertex.h"
#include "Graph/VertexDBData.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/LinkReplayView.h"
#include "Model/OrderWeights.h"
#include "Model/TaskModelKeys.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

using namespace ZDatabase;
using ZFoundation::adopt;
using ZFoundation::Array;
using ZFoundation::ObjPtr;
using ZFoundation::Set;
using ZFoundation::String;

ZF_DEFINE_CLASS(TaskPool, Graph)

namespace {

// Working tables per use: the bucket count only sizes them.
constexpr uint64_t kWorkingBuckets = 14336;

using EdgeIteratorPtr = std::unique_ptr<EdgeIterator>;

EdgeIteratorPtr outgoing(const IGraph& graph, const Vertex* task)
{
    return EdgeIteratorPtr(graph.hasOutgoingEdges(task) ? graph.outgoingEdgesIterator(task) : nullptr);
}

EdgeIteratorPtr incoming(const IGraph& graph, const Vertex* task)
{
    return EdgeIteratorPtr(graph.hasIncomingEdges(task) ? graph.incomingEdgesIterator(task) : nullptr);
}

bool hasLinks(const IGraph& graph, const Vertex* task)
{
    return graph.hasIncomingEdges(task) || graph.hasOutgoingEdges(task);
}

// Copies of the reported Sets: the step adds to them.
ObjPtr<Set> workingCopy(const Set* set) { return set ? adopt(set->copy()) : ObjPtr<Set>(); }

Set* orMake(ObjPtr<Set>& set)
{
    if (!set)
        set = adopt(new Set());
    return set.get();
}

bool nonEmpty(const Set* set) { return set && !set->isEmpty(); }

} // namespace

TaskPool::~TaskPool() = default;

TaskPool* TaskPool::initWithDatabase(Database* database)
{
    Entity* tasks = database && database->model() ? database->model()->entityNamedCString("task") : nullptr;
    if (!tasks)
        return nullptr;
    _vertexEntities = adopt(new ZFoundation::Dictionary(2));
    _vertexEntities->setObjectForKey(adopt(String::fromUTF8(Task::ownClass().name())).get(), tasks);
    Graph::initWithDatabase(database);
    _tasksOnCycles = adopt(currentTasksOnCycles(nullptr));
    return this;
}

Task* TaskPool::taskWithID(int64_t identifier) const { return dynamic_cast<Task*>(vertexWithId(identifier)); }

Task* TaskPool::createTask()
{
    auto task = adopt(createVertex(&Task::ownClass()));
    if (!task)
        return nullptr;
    addVertex(task.get());
    return dynamic_cast<Task*>(task.get());
}

void TaskPool::free()
{
    _vertexEntities.reset();
    Graph::free();
}

const ZFoundation::FoundationClass* TaskPool::defaultVertexClass() const { return &Task::ownClass(); }

void TaskPool::loadFromDatabase()
{
    _loading = true;
    Graph::loadFromDatabase();
    _loading = false;
}

void TaskPool::clearTables()
{
    Graph::clearTables();
    _tasksOnCycles.reset();
}

int32_t TaskPool::orderIndex(const Vertex* task) { return task->intForKey(TaskModelKeys::orderIndex()); }

void TaskPool::setOrderIndex(Vertex* task, int32_t value) { setNumber(task, TaskModelKeys::orderIndex(), value); }

int32_t TaskPool::groupIndex(const Vertex* task) { return task->intForKey(TaskModelKeys::groupIndex()); }

void TaskPool::setGroupIndex(Vertex* task, int32_t value)
{
    setNumber(task, TaskModelKeys::groupIndex(), value);
    _handedOutGroupIndex = std::max(_handedOutGroupIndex, value);
}

void TaskPool::setNumber(Vertex* task, String* key, int32_t value)
{
    Database* db = database();
    if (db && task->row()) {
        if (!_lastNumber || _lastNumber->intValue() != value)
            _lastNumber = intValue(value);
        if (db->setDerivedValue(task->row(), key, _lastNumber.get()))
            return;
    }
    task->setInt(key, value);
}

ZFoundation::Array* TaskPool::tasksForQuery(const String* sql) const
{
    auto* tasks = new Array();
    Database* db = database();
    Entity* entity = db && db->model() ? db->model()->entityNamedCString("task") : nullptr;
    if (!entity)
        return tasks;
    auto rows = adopt(db->objectsForQuery(entity, sql, nullptr, nullptr));
    if (!rows)
        return tasks;
    for (ZFoundation::Object* object : *rows)
        if (auto* row = dynamic_cast<VertexDBData*>(object))
            if (Vertex* task = row->vertex())
                tasks->addObject(task);
    return tasks;
}

int32_t TaskPool::maxGroupIndex() const
{
    int32_t stored = 0;
    if (Database* db = database()) {
        stored = db->intForQuery("SELECT MAX(%@) FROM tasks", TaskModelKeys::groupIndex());
    } else {
        std::unique_ptr<VertexIterator> tasks(vertexIterator());
        while (tasks->next())
            stored = std::max(stored, groupIndex(tasks->current()));
    }
    return std::max(stored, _handedOutGroupIndex);
}

// -- Change reports -----------------------------------------------------

void TaskPool::graphDidChange(Set* insertedVertices, Set* removedVertices, Set* insertedEdges, Set* removedEdges)
{
    Graph::graphDidChange(insertedVertices, removedVertices, insertedEdges, removedEdges);
    if (!_loading)
        maintainOrderIndex(insertedVertices, removedVertices, insertedEdges, removedEdges);
    if (nonEmpty(insertedEdges))
        mergeGroups(insertedEdges);
    if (nonEmpty(insertedVertices))
        for (ZFoundation::Object* object : *insertedVertices) {
            auto* task = static_cast<Vertex*>(object);
            if (belongs(task) && !hasLinks(*this, task))
                setGroupIndex(task, -1);
        }
    if (nonEmpty(removedEdges))
        splitGroups(removedEdges);
}

// The tasks on strongly connected components of two or more tasks. When
// none were on a cycle before, a cycle now must run through an inserted
// link, so a reachability test per inserted link usually settles it.
Set* TaskPool::currentTasksOnCycles(const Set* insertedLinks) const
{
    // Past a few links one pass over the whole graph is cheaper.
    constexpr uint64_t kLinksWorthSearching = 16;
    if (_tasksOnCycles && _tasksOnCycles->isEmpty() &&
        (!insertedLinks || insertedLinks->count() <= kLinksWorthSearching)) {
        bool mayHaveCycle = false;
        if (insertedLinks)
            for (ZFoundation::Object* object : *insertedLinks) {
                auto* link = static_cast<Edge*>(object);
                if (belongs(link->source()) && belongs(link->target()) &&
                    isReachableThroughOutsideVertices(this, link->target(), link->source(), nullptr)) {
                    mayHaveCycle = true;
                    break;
                }
            }
        if (!mayHaveCycle)
            return new Set();
    }
    auto* tasks = new Set();
    auto components = adopt(stronglyConnectedComponents(this));
    for (ZFoundation::Object* component : *components)
        for (ZFoundation::Object* task : *static_cast<Set*>(component))
            tasks->addObject(task);
    return tasks;
}

void TaskPool::addBoundaryLinks(Vertex* task, const Set* cycles, Set* links) const
{
    for (EdgeIteratorPtr out = outgoing(*this, task); out && out->next();)
        if (!cycles->containsObject(out->current()->target()))
            links->addObject(out->current());
    for (EdgeIteratorPtr in = incoming(*this, task); in && in->next();)
        if (!cycles->containsObject(in->current()->source()))
            links->addObject(in->current());
}

void TaskPool::maintainOrderIndex(Set* insertedVertices, Set* removedVertices, Set* insertedEdges,
                                  Set* removedEdges)
{
    ObjPtr<Set> inserted = workingCopy(insertedVertices);
    ObjPtr<Set> removed = workingCopy(removedVertices);
    ObjPtr<Set> added = workingCopy(insertedEdges);
    ObjPtr<Set> cut = workingCopy(removedEdges);

    auto cycles = adopt(currentTasksOnCycles(insertedEdges));
    // Tasks that joined a cycle leave the layering; their links to the rest
    // are replayed as removed.
    for (ZFoundation::Object* object : *cycles) {
        auto* task = static_cast<Vertex*>(object);
        if (orderIndex(task) != -1) {
            orMake(removed)->addObject(task);
            addBoundaryLinks(task, cycles.get(), orMake(cut));
        }
    }
    // Tasks that left every cycle come back at the top; their links to the
    // rest are replayed as inserted.
    if (_tasksOnCycles)
        for (ZFoundation::Object* object : *_tasksOnCycles) {
            auto* task = static_cast<Vertex*>(object);
            if (!cycles->containsObject(task) && belongs(task) && orderIndex(task) == -1) {
                orMake(inserted)->addObject(task);
                addBoundaryLinks(task, cycles.get(), orMake(added));
            }
        }
    if (added && cut)
        added->minusSet(cut.get());
    _tasksOnCycles = cycles;

    if (inserted)
        for (ZFoundation::Object* object : *inserted)
            if (belongs(static_cast<Vertex*>(object)))
                setOrderIndex(static_cast<Vertex*>(object), 1);

    if (nonEmpty(cut.get()) || nonEmpty(added.get())) {
        // The graph as it was before the change, then the change replayed
        // on it one link at a time.
        LinkReplayView before(*this, added.get(), cut.get());
        if (cut)
            for (ZFoundation::Object* object : *cut) {
                before.removeLink(static_cast<Edge*>(object));
                applyRemovalRule(static_cast<Edge*>(object), before);
            }
        if (added)
            for (ZFoundation::Object* object : *added) {
                before.insertLink(static_cast<Edge*>(object));
                applyInsertionRule(static_cast<Edge*>(object), before);
            }
    }

    for (ZFoundation::Object* object : *cycles)
        setOrderIndex(static_cast<Vertex*>(object), -1);
}

void TaskPool::applyRemovalRule(Edge* link, const LinkReplayView& graph)
{
    Vertex* source = link->source();
    Vertex* target = link->target();
    if (!belongs(target))
        return;
    int32_t difference = orderIndex(source) - orderIndex(target);
    if (difference != 1 && difference != -1)
        return;
    if (!graph.hasLinks(target)) {
        setOrderIndex(target, 1);
        return;
    }
    if (orderIndex(target) < 2 || graph.hasIncomingLinks(target))
        return;
    shiftOrderIndex(target, 1 - orderIndex(target), graph);
}

void TaskPool::applyInsertionRule(Edge* link, const LinkReplayView& graph)
{
    int32_t difference = orderIndex(link->source()) - orderIndex(link->target());
    if (difference < 0)
        return;
    shiftOrderIndex(link->target(), difference + 1, graph);
}

// Moves the task and every task below it by the amount, each once, without
// passing through a task on a cycle or one that left the pool. The tasks
// are moved enablers first, and none lands at or above an enabler that did
// not move: a task lifted with one enabler may still hang below another.
void TaskPool::shiftOrderIndex(Vertex* task, int32_t amount, const LinkReplayView& graph)
{
    auto moves = [this](Vertex* current) { return belongs(current) && orderIndex(current) != -1; };
    // The tasks to move, each with the number of links into it from others
    // to move.
    std::unordered_map<Vertex*, uint32_t> enablersToMove;
    std::vector<Vertex*> pending{task}, targets;
    if (!moves(task))
        return;
    enablersToMove.emplace(task, 0);
    while (!pending.empty()) {
        Vertex* current = pending.back();
        pending.pop_back();
        targets.clear();
        graph.appendTargets(current, targets);
        for (Vertex* target : targets) {
            if (!moves(target))
                continue;
            auto [entry, fresh] = enablersToMove.emplace(target, 0);
            ++entry->second;
            if (fresh)
                pending.push_back(target);
        }
    }
    std::vector<Vertex*> sources;
    auto move = [&](Vertex* current) {
        int32_t layer = std::max(1, orderIndex(current) + amount);
        sources.clear();
        graph.appendSources(current, sources);
        for (Vertex* source : sources)
            if (moves(source))
                layer = std::max(layer, orderIndex(source) + 1);
        setOrderIndex(current, layer);
    };
    std::vector<Vertex*> ready{task};
    enablersToMove.erase(task);
    while (!ready.empty()) {
        Vertex* current = ready.back();
        ready.pop_back();
        move(current);
        targets.clear();
        graph.appendTargets(current, targets);
        for (Vertex* target : targets) {
            auto entry = enablersToMove.find(target);
            if (entry != enablersToMove.end() && --entry->second == 0) {
                enablersToMove.erase(entry);
                ready.push_back(target);
            }
        }
    }
    // What is left lies on a cycle that this change closes; it leaves the
    // layering once the change is replayed.
    for (auto& [current, count] : enablersToMove)
        setOrderIndex(current, std::max(1, orderIndex(current) + amount));
}

// -- Groups -------------------------------------------------------------

template <typename Visit>
void TaskPool::walkComponent(Vertex* task, VertexHashTable& visited, Visit&& visit) const
{
    std::vector<Vertex*> pending{task};
    while (!pending.empty()) {
        Vertex* current = pending.back();
        pending.pop_back();
        if (visited.containsObject(current))
            continue;
        visited.add(current);
        visit(current);
        for (EdgeIteratorPtr in = incoming(*this, current); in && in->next();)
            pending.push_back(in->current()->source());
        for (EdgeIteratorPtr out = outgoing(*this, current); out && out->next();)
            pending.push_back(out->current()->target());
    }
}

void TaskPool::collectComponent(Vertex* task, VertexHashTable& component) const
{
    walkComponent(task, component, [](Vertex*) {});
}

void TaskPool::mergeGroups(const Set* insertedLinks)
{
    std::vector<std::unique_ptr<VertexHashTable>> pending;
    for (ZFoundation::Object* object : *insertedLinks) {
        auto* link = static_cast<Edge*>(object);
        Vertex* source = link->source();
        Vertex* target = link->target();
        int32_t group = groupIndex(source);
        if (group == groupIndex(target) && group != -1 && group != 0)
            continue;
        VertexHashTable* found = nullptr;
        for (auto& component : pending)
            if (component->containsObject(source) || component->containsObject(target)) {
                found = component.get();
                break;
            }
        if (!found) {
            pending.push_back(std::make_unique<VertexHashTable>(kWorkingBuckets));
            found = pending.back().get();
            collectComponent(source, *found);
            collectComponent(target, *found);
        }
        found->add(source);
        found->add(target);
    }
    if (pending.empty())
        return;
    int32_t highest = maxGroupIndex();
    int32_t number = highest == -1 ? 1 : highest + 1;
    for (auto& component : pending) {
        for (Vertex* task : *component)
            if (belongs(task))
                setGroupIndex(task, number);
        ++number;
    }
}

void TaskPool::splitGroups(const Set* removedLinks)
{
    std::vector<Vertex*> representatives;
    VertexHashTable isRepresentative(kWorkingBuckets);
    for (ZFoundation::Object* object : *removedLinks) {
        auto* link = static_cast<Edge*>(object);
        for (Vertex* end : {link->source(), link->target()}) {
            if (!belongs(end) || isRepresentative.containsObject(end))
                continue;
            bool joined = std::any_of(representatives.begin(), representatives.end(), [&](Vertex* other) {
                return isReachableAvoiding(this, end, other, nullptr);
            });
            if (!joined) {
                representatives.push_back(end);
                isRepresentative.add(end);
            }
        }
    }
    if (representatives.empty())
        return;
    int32_t number = maxGroupIndex();
    for (Vertex* task : representatives) {
        if (!hasLinks(*this, task)) {
            setGroupIndex(task, -1);
            continue;
        }
        floodGroupIndex(task, ++number);
    }
}

void TaskPool::floodGroupIndex(Vertex* task, int32_t number)
{
    std::vector<Vertex*> pending{task};
    while (!pending.empty()) {
        Vertex* current = pending.back();
        pending.pop_back();
        if (groupIndex(current) == number)
            continue;
        setGroupIndex(current, number);
        // Pushed in reverse so that targets are walked before sources.
        for (EdgeIteratorPtr in = incoming(*this, current); in && in->next();)
            pending.push_back(in->current()->source());
        for (EdgeIteratorPtr out = outgoing(*this, current); out && out->next();)
            pending.push_back(out->current()->target());
    }
}

// -- Full recomputations --------------------------------------------------

void TaskPool::reorderTasks()
{
    renumberLayers();
    if (Database* db = database())
        db->commit();
}

void TaskPool::renumberLayers()
{
    auto levels = adopt(topologicalLevels());
    int32_t level = 1;
    for (ZFoundation::Object* object : *levels) {
        for (ZFoundation::Object* member : *static_cast<Set*>(object))
            if (Vertex* task = vertexWithId(static_cast<Vertex*>(member)->identifier()))
                setOrderIndex(task, level);
        ++level;
    }
}

void TaskPool::regroupTasks()
{
    Database* db = database();
    if (!db)
        return;
    auto linked = adopt(tasksForQuery(adopt(String::fromUTF8(
        "SELECT t.id AS rowid, t.* FROM tasks AS t LEFT OUTER JOIN edges AS e1 ON e1.source_id=t.id LEFT OUTER JOIN "
        "edges AS e2 ON e2.target_id=t.id WHERE e1.source_id NOT NULL OR e2.source_id NOT NULL GROUP BY t.id"))
                                             .get()));
    // Every linked task is numbered afresh. The walk keeps its own table of
    // numbered tasks instead of clearing the stored values first, so a task
    // whose number stays the same is not written.
    auto pending = adopt(new Set(linked.get()));
    VertexHashTable numbered(kWorkingBuckets);
    _handedOutGroupIndex = 0;
    int32_t number = 1;
    while (auto* first = static_cast<Vertex*>(pending->anyObject())) {
        walkComponent(first, numbered, [&](Vertex* task) {
            pending->removeObject(task);
            setGroupIndex(task, number);
        });
        ++number;
    }
    auto unlinked = adopt(tasksForQuery(adopt(String::fromUTF8(
        "SELECT t.id AS rowid, t.* FROM tasks AS t LEFT OUTER JOIN edges AS e1 ON e1.source_id=t.id LEFT OUTER JOIN "
        "edges AS e2 ON e2.target_id=t.id WHERE e1.source_id IS NULL AND e2.source_id IS NULL"))
                                               .get()));
    for (ZFoundation::Object* task : *unlinked)
        setGroupIndex(static_cast<Vertex*>(task), -1);
    db->commit();
}

// Before a GraphML import's commit: the imported tasks without a list go
// into a list named after the file; then, unless there is a cycle, layers
// and groups are renumbered over the graph in memory (as reorderTasks and
// regroupTasks would after the commit), so that the new tasks' numbers are
// written with their rows and the others' by the same commit.
void TaskPool::willCommitGraphMLImport(const String* path, std::vector<ObjPtr<DBObject>>& made)
{
    Database* db = database();
    if (!db)
        return;
    auto title = adopt(adopt(path->lastPathComponent())->stringByDeletingPathExtension());
    Entity* lists = db->model() ? db->model()->entityNamedCString("list") : nullptr;
    TaskList* list = nullptr;
    std::unique_ptr<VertexIterator> tasks(vertexIterator());
    while (lists && tasks->next()) {
        auto* task = dynamic_cast<Task*>(tasks->current());
        if (!task || task->list())
            continue;
        if (!list) {
            // Made only when a task needs it, after the last list.
            double last = db->doubleForQuery("SELECT MAX(orderWeight) FROM %@", lists->tableName());
            list = dynamic_cast<TaskList*>(db->createObject(lists));
            if (!list)
                break;
            list->setTitle(title.get());
            list->setOrderWeight(OrderWeights::weightAfter(last));
            made.emplace_back(list);
        }
        task->setList(list);
    }
    if (!containsCycle())
        renumberInMemory();
}

void TaskPool::renumberInMemory()
{
    renumberLayers();
    // Every linked task numbered afresh from 1 by its connected part, the
    // others -1; a task whose number stays the same is not written.
    VertexHashTable numbered(kWorkingBuckets);
    _handedOutGroupIndex = 0;
    int32_t number = 1;
    std::unique_ptr<VertexIterator> tasks(vertexIterator());
    while (tasks->next()) {
        Vertex* first = tasks->current();
        if (numbered.containsObject(first))
            continue;
        if (!hasLinks(*this, first)) {
            setGroupIndex(first, -1);
            continue;
        }
        walkComponent(first, numbered, [&](Vertex* task) { setGroupIndex(task, number); });
        ++number;
    }
}
