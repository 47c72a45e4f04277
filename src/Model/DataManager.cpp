// Opening the task model. Nothing is left half made: when the database or
// one of the seven entities is missing, init answers null and the manager
// holds no database, pool or location manager.

#include "Model/DataManager.h"

#include "Model/EntityContainers.h"

#include "Database/CRDT/CRDT.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTEdge.h"
#include "Database/Entity.h"
#include "Database/MigrationScheme.h"
#include "Database/Model.h"
#include "Foundation/Array.h"
#include "Foundation/FileManager.h"
#include "Foundation/String.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/Edge.h"
#include "Graph/Vertex.h"
#include "Model/LocationManager.h"
#include "Model/TaskPool.h"
#include "Platform/Core/Paths.h"

#include <cstdio>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using ZFoundation::String;

ZF_DEFINE_ROOT_CLASS(DataManager)

namespace {

// The order is shared by kEntityNames and s_entities, so a new entity needs the same position in
// both the enum and the name table. EntityCount stays last because it sizes the arrays and bounds
// the loops.
enum EntityIndex { TaskIndex, EdgeIndex, TagLinkIndex, TagIndex, ListIndex, DelegateIndex, LocationIndex, EntityCount };

const char* const kEntityNames[EntityCount] = {"task", "edge", "tag_link", "tag", "list", "delegate", "location"};

// Shared by the whole process and retained here, not by a manager. closeModel leaves the entries
// alone, so the static accessors keep answering after a manager closes; before the first
// successful open they give null.
ZDatabase::Entity* s_entities[EntityCount] = {};

// The result owns the new string. Used as text("x").get(), it lives until the end of the full
// expression, long enough for the call it is passed to.
ObjPtr<String> text(const char* utf8) { return adopt(String::fromUTF8(utf8)); }

// Every bundle resource of the type, read by `load` and entered under the
// version it declares; a later file with the same version replaces an earlier one.
template <class Map, class Load>
void readResources(const char* type, Map& map, Load load)
{
    auto paths = adopt(ZFoundation::FileManager::bundleResourcePaths(text(type).get()));
    // A null list of paths ends the loop at once and leaves the map as it was.
    for (size_t i = 0; paths && i < paths->count(); ++i)
        load(paths->objectAtIndexAs<String>(i), map);
}

} // namespace

DataManager::DataManager() = default;

DataManager::~DataManager() { closeModel(); }

void DataManager::releaseSharedContainers()
{
    _tags.reset();
    _lists.reset();
    _delegates.reset();
    _locations.reset();
    _edges.reset();
    _locationsWithTasks.reset();
}

void DataManager::closeModel()
{
    // Both registrations are undone while the database and the location manager still exist, since
    // the calls need them. Without a database only the resets below run, so calling this again, or
    // on a manager that never opened, does no harm.
    if (_database) {
        _database->unregisterContainer(actualLocationsKey());
        LocationManager::unregisterForDatabase(_database.get(), _locationManager.get());
    }
    // The monitor goes first: it holds the locations container without retaining it.
    _locationManager.reset();
    // The containers and the pool were built on the database, so they are let go before it.
    releaseSharedContainers();
    _taskPool.reset();
    _database.reset();
}

String* DataManager::actualLocationsKey()
{
    // Made once on first use and kept for the life of the process; callers borrow it.
    static String* key = String::fromUTF8("actualLocations");
    return key;
}

String* DataManager::databaseFilePath()
{
    auto container = adopt(ZFoundation::FileManager::applicationGroupContainerPath(text("9HPL20TQVC.com.zirt").get()));
    if (!container)
        return nullptr;
    auto folder = adopt(ZFoundation::joinPath(container.get(), text("Data").get()));
    if (!ZFoundation::FileManager::fileExists(folder.get()))
        Platform::makeDirectories(folder->utf8());
    return ZFoundation::joinPath(folder.get(), text("data.sqlite").get());
}

DataManager* DataManager::init(const String* path)
{
    DataManager* opened = open(path);
    if (!opened)
        std::fprintf(stderr, "Cannot open the task database: %s\n", _openError.message.c_str());
    return opened;
}

DataManager* DataManager::open(const String* path)
{
    // Cleared first, so that a reason left by an earlier attempt is not reported for this one.
    _openError = {};
    auto description = adopt(ZFoundation::FileManager::bundleResourcePath(text("main").get(), text("crdt").get()));
    if (!description) {
        _openError = {ZDatabase::FailureReason::Other, 0, "the sync model resource \"main.crdt\" is missing"};
        return nullptr;
    }
    ObjPtr<String> file = path ? adopt(path->copy()) : adopt(databaseFilePath());
    if (!file) {
        _openError = {ZDatabase::FailureReason::Other, 0, "there is no application group container"};
        return nullptr;
    }
    auto database = adopt(new ZCRDT::CRDTDatabase());
    if (path) {
        database->init(file.get(), description.get());
    } else {
        ZDatabase::Database::ModelsByVersion models;
        ZDatabase::Database::MigrationSchemes schemes;
        readResources("model", models, [](String* resource, ZDatabase::Database::ModelsByVersion& map) {
            auto model = adopt(new ZDatabase::Model());
            // A model file that does not load is left out of the map without ending the open.
            if (model->loadFromFile(resource))
                map.setValueForKey(model->version(), model.get());
        });
        readResources(ZDatabase::kMigrationResourceType, schemes,
                      [](String* resource, ZDatabase::Database::MigrationSchemes& map) {
                          // Schemes are keyed by the version they lead to, not the one they start
                          // from.
                          auto scheme = adopt(ZDatabase::MigrationScheme::loadFromFile(resource));
                          if (scheme)
                              map.setValueForKey(scheme->target(), scheme.get());
                      });
        database->init(file.get(), description.get(), &models, &schemes);
    }
    if (!database->isOpen()) {
        // The reason is copied into the manager because the local reference to the database ends
        // with this return.
        _openError = database->lastError();
        if (!_openError.failed())
            _openError = {ZDatabase::FailureReason::Other, 0, "the database could not be opened"};
        return nullptr;
    }
    // A manager opened again gives up everything it held first.
    closeModel();
    // Set before resolveEntities, which reads the model through this member. The failures above
    // return before closeModel, so they leave a model opened earlier in place; from here on the
    // old one is gone.
    _database = database;
    if (!resolveEntities()) {
        // Nothing else has been built on the new database yet, so dropping it is the whole
        // cleanup.
        _database.reset();
        return nullptr;
    }
    _taskPool = adopt(new TaskPool());
    _taskPool->initWithDatabase(_database.get());
    // The location manager receives this manager, so the database and the pool are already in
    // place when it is built.
    _locationManager = std::make_unique<LocationManager>(this);
    LocationManager::registerForDatabase(_database.get(), _locationManager.get());
    _database->registerContainer(actualLocationsKey(), _locationManager->activeLocationsContainer());
    return this;
}

bool DataManager::resolveEntities()
{
    // Entities are gathered here first, so a failure at the last name leaves s_entities as it was.
    ZDatabase::Entity* found[EntityCount] = {};
    for (int i = 0; i < EntityCount; ++i) {
        ZDatabase::Entity* entity = _database->model()->entityNamedCString(kEntityNames[i]);
        // A cast of null gives null, so a missing entity fails the same test as one that is not
        // synced. Only "edge" may be a CRDTEdge: for "task" (index 0) a CRDTEdge makes isEdge true
        // against false, and the open fails.
        bool isEdge = dynamic_cast<ZCRDT::CRDTEdge*>(entity) != nullptr;
        bool isSynced = dynamic_cast<ZCRDT::CRDT*>(entity) != nullptr;
        if (!isSynced || isEdge != (i == EdgeIndex)) {
            _openError = {ZDatabase::FailureReason::Other, 0,
                          std::string("the model has no synced entity \"") + kEntityNames[i] + "\""};
            return false;
        }
        found[i] = entity;
    }
    for (int i = 0; i < EntityCount; ++i) {
        // Retained before the old entry is released, in case both are the same object.
        found[i]->retain();
        ZFoundation::releaseObject(s_entities[i]);
        s_entities[i] = found[i];
    }
    return true;
}

ZDatabase::Entity* DataManager::taskEntity() { return s_entities[TaskIndex]; }
ZDatabase::Entity* DataManager::edgeEntity() { return s_entities[EdgeIndex]; }
ZDatabase::Entity* DataManager::tagLinkEntity() { return s_entities[TagLinkIndex]; }
ZDatabase::Entity* DataManager::tagEntity() { return s_entities[TagIndex]; }
ZDatabase::Entity* DataManager::listEntity() { return s_entities[ListIndex]; }
ZDatabase::Entity* DataManager::delegateEntity() { return s_entities[DelegateIndex]; }
ZDatabase::Entity* DataManager::locationEntity() { return s_entities[LocationIndex]; }

ZDatabase::DBObjectsContainer* DataManager::edgesContainer()
{
    // Kept only when its query succeeds: after a failure the member stays empty, null is returned,
    // and the next request tries again. Without an open database nothing is made.
    if (!_edges && _database) {
        auto container = adopt(new ZDatabase::DBObjectsContainer());
        // SQLite's * does not include the implicit rowid, so it is selected by name.
        auto query = adopt(new String("SELECT rowid AS rowid, * FROM %@", edgeEntity()->tableName()));
        if (container->initWithQuery(query.get(), edgeEntity(), _database.get(), nullptr))
            _edges = container;
    }
    return _edges.get();
}

ZDatabase::DBObjectsContainer* DataManager::locationsWithAssignedTasksContainer()
{
    // Cached by the same rule as edgesContainer, though this class needs only the database to set
    // itself up.
    if (!_locationsWithTasks && _database) {
        auto container = adopt(new LocationsWithAssignedTasksContainer());
        if (container->initWithDatabase(_database.get()))
            _locationsWithTasks = container;
    }
    return _locationsWithTasks.get();
}
