// Lock order: the factory's cache lock may be held while the imaginary map's
// lock is taken, never the other way round. Wrappers are created outside
// both locks; wrappers dropped from a cache are released after its lock is
// let go, since a wrapper's end may release the last reference to a row.

#include "Model/Bridging/DatabaseWrapperFactory.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/Notification.h"
#include "Foundation/ObserverProxy.h"
#include "Foundation/Section.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Graph/ImaginaryEdge.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"
#include "Model/Location.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskDBData.h"
#include "Model/TaskList.h"

#include <vector>

using ZFoundation::adopt;
using ZFoundation::Object;
using ZFoundation::ObjPtr;

// Observes commits only when both the facade and its database exist. Otherwise the proxy dies with
// this constructor and _observerProxy stays null, which tells the destructor that there is nothing
// to undo.
DatabaseWrapperFactory::DatabaseWrapperFactory(DatabaseWrapper* database) : _database(database)
{
    auto proxy = adopt(new ZFoundation::ObserverProxy([this] { databaseDidChange(); }));
    if (ZCRDT::CRDTDatabase* db = database ? database->database() : nullptr) {
        db->didCommitNotification()->addObserver(proxy.get(), &ZFoundation::ObserverProxy::forward, nullptr);
        // Kept so that the destructor can name the same observer when it unregisters.
        _observerProxy = proxy.get();
    }
}

// Unregisters before emptying the caches, so that a later commit cannot call databaseDidChange()
// on a factory that is gone. A set _observerProxy also proves that _database was not null at
// construction, so it is used here without a check.
DatabaseWrapperFactory::~DatabaseWrapperFactory()
{
    if (_observerProxy)
        if (ZCRDT::CRDTDatabase* db = _database->database())
            db->didCommitNotification()->removeObserver(_observerProxy.get());
    deleteAllData();
}

// The result is borrowed: the local reference ends with this call, and the cache's own reference
// keeps the wrapper alive until a commit, a purge or deleteAllData() drops it.
ObjectWrapper* DatabaseWrapperFactory::wrapperForObject(Object* object)
{
    // Sections have to be caught here, because retainedWrapperForObject() returns the sole
    // reference to a section's wrapper, and that would end before the pointer reached the caller.
    if (dynamic_cast<ZFoundation::Section*>(object)) {
        // Not cached: the caller owns this one.
        return new ObjectWrapper(object);
    }
    return retainedWrapperForObject(object).get();
}

ObjPtr<ObjectWrapper> DatabaseWrapperFactory::retainedWrapperForObject(Object* object)
{
    if (!object)
        return {};
    if (auto* task = dynamic_cast<Task*>(object))
        return retainedTask(task);
    // A task row shares the wrapper of its task: the row is mapped to its vertex, and a vertex
    // that is missing or no Task gives null through lookUp().
    if (auto* row = dynamic_cast<TaskDBData*>(object))
        return retainedTask(dynamic_cast<Task*>(row->vertex()));
    if (auto* edge = dynamic_cast<ZDatabase::Edge*>(object))
        return retainedEdge(edge);
    if (auto* tag = dynamic_cast<Tag*>(object))
        return lookUp<TagWrapper>(Tags, tag, [&] { return new TagWrapper(tag, _database); });
    if (auto* list = dynamic_cast<TaskList*>(object))
        return lookUp<ListWrapper>(Lists, list, [&] { return new ListWrapper(list, _database); });
    if (auto* delegate = dynamic_cast<Delegate*>(object))
        return lookUp<DelegateWrapper>(Delegates, delegate, [&] { return new DelegateWrapper(delegate, _database); });
    if (auto* location = dynamic_cast<Location*>(object))
        return lookUp<LocationWrapper>(Locations, location, [&] { return new LocationWrapper(location, _database); });
    if (dynamic_cast<ZFoundation::Section*>(object))
        return adopt(new ObjectWrapper(object));
    return {};
}

// Searches under the lock, creates outside it, then locks again to store. If two threads miss on
// the same object, both make a wrapper, but emplace() keeps the one stored first and both calls
// return that one. The result is retained while the lock is still held.
template <class W, class M>
ObjPtr<W> DatabaseWrapperFactory::lookUp(Kind kind, Object* object, M make)
{
    if (!object)
        return {};
    ObjPtr<Object> key(object);
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        auto it = _caches[kind].find(key);
        // The downcast relies on each kind holding a single wrapper class, so a kind has to be
        // looked up with the same W everywhere.
        if (it != _caches[kind].end())
            return ObjPtr<W>(static_cast<W*>(it->second.get()));
    }
    ObjPtr<ObjectWrapper> made = adopt<ObjectWrapper>(make());
    // Declared after made and key, so it is released before them: a wrapper that lost the race
    // ends with the lock already let go.
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    auto [it, inserted] = _caches[kind].emplace(std::move(key), made);
    return ObjPtr<W>(static_cast<W*>(it->second.get()));
}

ObjPtr<TaskWrapper> DatabaseWrapperFactory::retainedTask(Task* task)
{
    return lookUp<TaskWrapper>(Tasks, task, [&] { return new TaskWrapper(task, _database); });
}

ObjPtr<EdgeWrapper> DatabaseWrapperFactory::retainedEdge(ZDatabase::Edge* edge)
{
    // Imaginary links go to a map of their own, keyed by address, and so bypass KeyHash and
    // KeyEqual.
    if (dynamic_cast<ZDatabase::ImaginaryEdge*>(edge))
        return imaginaryEdgeWrapper(edge);
    return lookUp<EdgeWrapper>(Edges, edge, [&] { return new EdgeWrapper(edge, _database); });
}

TaskWrapper* DatabaseWrapperFactory::wrapperForTask(Task* task) { return retainedTask(task).get(); }

EdgeWrapper* DatabaseWrapperFactory::wrapperForEdge(ZDatabase::Edge* edge) { return retainedEdge(edge).get(); }

// The static_cast holds because retainedWrapperForObject() picks the wrapper class by the object's
// dynamic type; null passes through as null. The list, delegate and location versions below work
// the same way.
TagWrapper* DatabaseWrapperFactory::wrapperForTag(Tag* tag)
{
    return static_cast<TagWrapper*>(retainedWrapperForObject(tag).get());
}

ListWrapper* DatabaseWrapperFactory::wrapperForList(TaskList* list)
{
    return static_cast<ListWrapper*>(retainedWrapperForObject(list).get());
}

DelegateWrapper* DatabaseWrapperFactory::wrapperForDelegate(Delegate* delegate)
{
    return static_cast<DelegateWrapper*>(retainedWrapperForObject(delegate).get());
}

LocationWrapper* DatabaseWrapperFactory::wrapperForLocation(Location* location)
{
    return static_cast<LocationWrapper*>(retainedWrapperForObject(location).get());
}

// Same find, create and store steps as lookUp(), with a raw address as the key. The address stays
// valid because the wrapper stored beside it holds a reference to the link.
ObjPtr<EdgeWrapper> DatabaseWrapperFactory::imaginaryEdgeWrapper(ZDatabase::Edge* edge)
{
    {
        std::lock_guard<std::mutex> lock(_imaginaryMutex);
        auto it = _imaginaryEdgeWrappers.find(edge);
        if (it != _imaginaryEdgeWrappers.end())
            return it->second;
    }
    auto made = adopt(new EdgeWrapper(edge, _database));
    std::lock_guard<std::mutex> lock(_imaginaryMutex);
    auto [it, inserted] = _imaginaryEdgeWrappers.emplace(edge, made);
    return it->second;
}

// A link held by a graph and by its wrapper counts 2 and stays; once the graph lets go it counts 1
// and its wrapper is dropped.
void DatabaseWrapperFactory::purgeImaginaryEdgeWrappers()
{
    // Declared before the lock, so the wrappers and the links they hold are released after it.
    std::vector<ObjPtr<EdgeWrapper>> dropped;
    std::lock_guard<std::mutex> lock(_imaginaryMutex);
    for (auto it = _imaginaryEdgeWrappers.begin(); it != _imaginaryEdgeWrappers.end();) {
        // The wrapper's own reference is the last one: no graph shows the link.
        if (it->first->retainCount() <= 1) {
            // Moved out before erase(), so that destroying the map entry releases no wrapper under
            // the lock.
            dropped.push_back(std::move(it->second));
            it = _imaginaryEdgeWrappers.erase(it);
        } else {
            ++it;
        }
    }
}

void DatabaseWrapperFactory::databaseDidChange()
{
    ZCRDT::CRDTDatabase* db = _database->database();
    if (!db)
        return;
    // Outlives the locked scope below, so the dropped wrappers end after the cache lock and the
    // table locks are released.
    std::vector<ObjPtr<Object>> dropped;
    auto forget = [&](Kind kind, Object* object) {
        if (!object)
            return;
        auto it = _caches[kind].find(ObjPtr<Object>(object));
        if (it == _caches[kind].end())
            return;
        // Takes a reference before erase() destroys the cache's key and value; otherwise the
        // wrapper could end right here, under the lock.
        dropped.emplace_back(it->second.get());
        _caches[kind].erase(it);
    };
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        const std::pair<ZDatabase::Entity*, Kind> entities[] = {{DataManager::taskEntity(), Tasks},
                                                                {DataManager::edgeEntity(), Edges},
                                                                {DataManager::tagEntity(), Tags},
                                                                {DataManager::listEntity(), Lists}};
        for (auto [entity, kind] : entities) {
            const ZDatabase::Database::ObjectTable* deleted = entity ? db->deletedObjects(entity) : nullptr;
            if (!deleted)
                continue;
            // The table is locked inside the cache lock, so code that holds a table's lock must
            // not ask this factory for a wrapper, or the two threads could block each other.
            std::lock_guard tableLock(deleted->mutex());
            for (ZDatabase::DBObject* row : *deleted) {
                // Tasks and links are cached under the vertex or edge object and not under their
                // row, so the row is translated first. Tags and lists are looked up by the row
                // itself.
                if (kind == Tasks) {
                    auto* taskRow = dynamic_cast<TaskDBData*>(row);
                    forget(kind, taskRow ? taskRow->vertex() : nullptr);
                } else if (kind == Edges) {
                    auto* edgeRow = dynamic_cast<ZDatabase::EdgeDBData*>(row);
                    forget(kind, edgeRow ? edgeRow->edge() : nullptr);
                } else {
                    forget(kind, row);
                }
            }
        }
    }
    purgeImaginaryEdgeWrappers();
}

// Swaps the caches with empty locals, which keeps the work under the locks short. The old contents
// are destroyed on return, when both locks are already free.
void DatabaseWrapperFactory::deleteAllData()
{
    Cache dropped[KindCount];
    std::unordered_map<const ZDatabase::Edge*, ObjPtr<EdgeWrapper>> droppedImaginary;
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        for (int kind = 0; kind < KindCount; ++kind)
            dropped[kind].swap(_caches[kind]);
    }
    std::lock_guard<std::mutex> lock(_imaginaryMutex);
    droppedImaginary.swap(_imaginaryEdgeWrappers);
}

// The two parts are counted under their own locks, one after the other, so while other threads add
// or drop wrappers the sum need not match a single moment.
size_t DatabaseWrapperFactory::cachedWrapperCount() const
{
    size_t count = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(_mutex);
        for (const Cache& cache : _caches)
            count += cache.size();
    }
    std::lock_guard<std::mutex> lock(_imaginaryMutex);
    return count + _imaginaryEdgeWrappers.size();
}
