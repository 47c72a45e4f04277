#pragma once
// One wrapper per model object at a time. Wrappers are cached by model
// object equality; a commit drops the wrappers of the tasks, links, tags
// and lists it deleted (delegates and locations stay), so asking again
// later gives a new wrapper. Wrappers of imaginary links are cached by the
// link's address and dropped once nothing but their wrapper holds the link.
//
// Safe from any thread: the layout asks for task and link wrappers on its
// workers while the main thread commits. Creating a wrapper touches no
// cache; a racing creation of the same object keeps the first one stored.

#include "Model/Bridging/WrapperFactory.h"

#include "Foundation/FoundationClass.h"

#include <mutex>
#include <unordered_map>

namespace ZDatabase {
class Edge;
}

class DatabaseWrapper;
class Delegate;
class DelegateWrapper;
class EdgeWrapper;
class ListWrapper;
class Location;
class LocationWrapper;
class Tag;
class TagWrapper;
class Task;
class TaskList;
class TaskWrapper;

class DatabaseWrapperFactory : public WrapperFactory {
public:
    // Observes the facade's database commits until it goes away.
    explicit DatabaseWrapperFactory(DatabaseWrapper* database);
    ~DatabaseWrapperFactory() override;

    ObjectWrapper* wrapperForObject(ZFoundation::Object* object) override;
    ZFoundation::ObjPtr<ObjectWrapper> retainedWrapperForObject(ZFoundation::Object* object) override;

    // Borrowed, or null for null.
    TaskWrapper* wrapperForTask(Task* task);
    EdgeWrapper* wrapperForEdge(ZDatabase::Edge* edge);
    TagWrapper* wrapperForTag(Tag* tag);
    ListWrapper* wrapperForList(TaskList* list);
    DelegateWrapper* wrapperForDelegate(Delegate* delegate);
    LocationWrapper* wrapperForLocation(Location* location);

    // Forgets every cached wrapper.
    void deleteAllData();
    // Drops the imaginary-link wrappers whose link nothing else holds.
    void purgeImaginaryEdgeWrappers();
    // Cached wrappers of every kind, for tests and diagnostics.
    size_t cachedWrapperCount() const;

private:
    struct KeyHash {
        size_t operator()(const ZFoundation::ObjPtr<ZFoundation::Object>& key) const { return key->hash(); }
    };
    struct KeyEqual {
        bool operator()(const ZFoundation::ObjPtr<ZFoundation::Object>& a,
                        const ZFoundation::ObjPtr<ZFoundation::Object>& b) const
        {
            return a == b || a->isEqual(b.get());
        }
    };
    using Cache = std::unordered_map<ZFoundation::ObjPtr<ZFoundation::Object>, ZFoundation::ObjPtr<ObjectWrapper>,
                                     KeyHash, KeyEqual>;
    enum Kind { Tasks, Edges, Tags, Lists, Delegates, Locations, KindCount };

    // The cached wrapper of `object`, made by `make` on a miss.
    // Held while the cache's lock is, so a commit on another thread cannot
    // drop it first.
    template <class W, class M>
    ZFoundation::ObjPtr<W> lookUp(Kind kind, ZFoundation::Object* object, M make);
    ZFoundation::ObjPtr<TaskWrapper> retainedTask(Task* task);
    ZFoundation::ObjPtr<EdgeWrapper> retainedEdge(ZDatabase::Edge* edge);
    ZFoundation::ObjPtr<EdgeWrapper> imaginaryEdgeWrapper(ZDatabase::Edge* edge);
    void databaseDidChange();

    DatabaseWrapper* _database;
    ZFoundation::ObjPtr<ZFoundation::Object> _observerProxy;
    mutable std::recursive_mutex _mutex;
    Cache _caches[KindCount];
    mutable std::mutex _imaginaryMutex;
    std::unordered_map<const ZDatabase::Edge*, ZFoundation::ObjPtr<EdgeWrapper>> _imaginaryEdgeWrappers;
};
