#pragma once
// Owns the task model: opens (or creates) the task database, resolves the
// seven entities, builds the task pool and the location manager, registers
// the active locations under "actualLocations" for the actual-tasks query,
// and hands out the shared containers. Main thread only.
//
// A file that cannot be opened (no database, damaged, newer, unwritable
// where tables are missing) is left as it is: init answers null and the
// reason stays readable in openError().

#include "Database/DatabaseError.h"
#include "Foundation/FoundationClass.h"

#include <memory>

namespace ZCRDT {
class CRDTDatabase;
}
namespace ZDatabase {
class DBObjectsContainer;
class Entity;
} // namespace ZDatabase
namespace ZFoundation {
class String;
}

class DelegatesContainer;
class ListsContainer;
class LocationManager;
class LocationsContainer;
class TagsContainer;
class TaskPool;

class DataManager : public ZFoundation::Object {
    ZF_CLASS(DataManager)
public:
    DataManager();

    // Opens `path` with the current sync model only, or, without a path, the
    // file at databaseFilePath() with the bundle's versioned models and
    // migrations. This manager when everything is in place, else null.
    DataManager* init(const ZFoundation::String* path = nullptr);

    // <group container>/Data/data.sqlite, the folder made (0700, with its
    // parents) when missing. New String; null without a group container.
    static ZFoundation::String* databaseFilePath();

    ZCRDT::CRDTDatabase* database() const { return _database.get(); }
    TaskPool* taskPool() const { return _taskPool.get(); }
    LocationManager* locationManager() const { return _locationManager.get(); }
    // Why the last init failed.
    const ZDatabase::DatabaseError& openError() const { return _openError; }

    // Shared containers, made on first request, borrowed. The first four
    // are defined with the entity container classes.
    TagsContainer* tagsContainer();
    ListsContainer* listsContainer();
    DelegatesContainer* delegatesContainer();
    LocationsContainer* locationsContainer();
    ZDatabase::DBObjectsContainer* edgesContainer();
    ZDatabase::DBObjectsContainer* locationsWithAssignedTasksContainer();

    // The entities of the last manager opened; borrowed, never released.
    static ZDatabase::Entity* taskEntity();
    static ZDatabase::Entity* edgeEntity();
    static ZDatabase::Entity* tagLinkEntity();
    static ZDatabase::Entity* tagEntity();
    static ZDatabase::Entity* listEntity();
    static ZDatabase::Entity* delegateEntity();
    static ZDatabase::Entity* locationEntity();

    // The key the active locations are registered under.
    static ZFoundation::String* actualLocationsKey();

protected:
    ~DataManager() override;

private:
    // The steps of init, without the report.
    DataManager* open(const ZFoundation::String* path);
    bool resolveEntities();
    void releaseSharedContainers();
    // Drops the location manager, the containers, the pool and the database.
    void closeModel();

    ZFoundation::ObjPtr<ZCRDT::CRDTDatabase> _database;
    ZFoundation::ObjPtr<TaskPool> _taskPool;
    std::unique_ptr<LocationManager> _locationManager;
    ZDatabase::DatabaseError _openError;
    ZFoundation::ObjPtr<ZFoundation::Object> _tags;
    ZFoundation::ObjPtr<ZFoundation::Object> _lists;
    ZFoundation::ObjPtr<ZFoundation::Object> _delegates;
    ZFoundation::ObjPtr<ZFoundation::Object> _locations;
    ZFoundation::ObjPtr<ZDatabase::DBObjectsContainer> _edges;
    ZFoundation::ObjPtr<ZDatabase::DBObjectsContainer> _locationsWithTasks;
};
