// The facade changes the model in memory and commits only when asked
// (commitChanges, reorderTasks, regroupTasks). Observers are kept by
// identity and never retained: each one removes itself before it goes.

#include "Model/Bridging/MainDataProvider.h"

#include "Model/EntityContainers.h"

#include "Graph/DBObjectsContainer.h"

#include "Foundation/ContainerDecorator.h"

#include "Model/Bridging/DataOverrides.h"
#include "Model/XMLDataImport.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/Array.h"
#include "Foundation/Notification.h"
#include "Foundation/ObserverProxy.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/VertexDBData.h"
#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/ContactsProvider.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Model/Bridging/ContainerCatalogue.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/SyncController.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/DataManager.h"
#include "Model/ModelQueries.h"
#include "Model/Tag.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/SourceTree.h"
#include "Platform/Core/UserDefaults.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sys/stat.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using ZFoundation::String;

namespace {

const char kDefaultListKey[] = "DefaultList";

// An empty function means that no replacement is set, and start-up then uses the XML import. The
// local static is made on first use, so the setter can run before anything else here.
MainDataProvider::DataFileImporter& dataFileImporter()
{
    static MainDataProvider::DataFileImporter importer;
    return importer;
}

// Where "$(PROJECT_DIR)" points: the source tree's model folder in debug
// builds, the bundle resources otherwise.
std::string projectDirectory()
{
#if !defined(NDEBUG)
    return Platform::sourceTreeModelDirectory();
#else
    return Platform::bundleResourceDirectory();
#endif
}

// Covers both a deletion waiting for the commit and one already carried out. A null row counts as
// not pending, so callers that need a row test for it themselves.
bool isPendingDeletion(ZDatabase::DBObject* row)
{
    return row && (row->state() == ZDatabase::DBObject::DeletionPending ||
                   row->state() == ZDatabase::DBObject::Deleted);
}

} // namespace

MainDataProvider::MainDataProvider() = default;

// The order matters. Import runs are cancelled first; they are held weakly, so only those still
// alive are reached. Reminders and sync go next, as both were given this object. The observers are
// removed while the database still exists, because its notifications are needed to find them. The
// data manager is the first member declared and so the last one destroyed, after everything that
// reaches the database through it.
MainDataProvider::~MainDataProvider()
{
    for (const auto& held : _graphMLImports)
        if (auto run = held.lock())
            run->cancel();
    _notifications.reset();
    if (_syncController)
        _syncController->stop();
    _changeObservers.removeAll(database() ? database()->didCommitNotification() : nullptr);
    _syncStateObservers.removeAll(syncStateNotification());
    // Containers first: their wrappers reach the factory and the database.
    _catalogue.reset();
    _wrapperFactory.reset();
}

// An empty list and nullopt differ: overrides in force without files give an empty list, and init
// still opens a temporary database for it. Nullopt leads to the default database.
std::optional<std::vector<std::string>> MainDataProvider::dataOverrides(const std::vector<std::string>& arguments)
{
    DataOverrides overrides = DataOverrides::fromArguments(arguments, projectDirectory());
    if (!overrides.inForce)
        return std::nullopt;
    return overrides.files;
}

void MainDataProvider::setDataFileImporter(DataFileImporter importer) { dataFileImporter() = std::move(importer); }

// Reminders start only after the default database has opened, since the manager is handed this
// object and may need its data.
bool MainDataProvider::init()
{
    if (auto paths = dataOverrides(Platform::processArguments()))
        return initWithDataOverrides(*paths);
    if (!open(nullptr))
        return false;
    startReminders();
    return true;
}

namespace {

// Allocated once and not destroyed, so the factory stays usable while other statics are torn down
// at exit.
std::function<std::unique_ptr<Notifier>()>& notifierFactory()
{
    static auto* factory = new std::function<std::unique_ptr<Notifier>()>();
    return *factory;
}

} // namespace

void MainDataProvider::setNotifierFactory(std::function<std::unique_ptr<Notifier>()> factory)
{
    notifierFactory() = std::move(factory);
}

// Without a factory, or when the factory returns null, no manager is made and
// notificationsManager() stays null.
void MainDataProvider::startReminders()
{
    if (!notifierFactory())
        return;
    if (std::unique_ptr<Notifier> notifier = notifierFactory()())
        _notifications = std::make_unique<NotificationsManager>(this, std::move(notifier));
}

// Each start gets its own file, named by a fresh UUID, with its mode set to 0600 so that only the
// owner can read or write it. The result of an import is not looked at: a file that cannot be
// imported does not stop the ones after it, and the method still returns true.
bool MainDataProvider::initWithDataOverrides(const std::vector<std::string>& paths)
{
    std::optional<std::string> folder = Platform::privateTemporaryDirectory();
    if (!folder)
        return false;
    ZFoundation::UUID uuid;
    std::string name = uuid.string()->utf8();
    // The parameter is unsigned char because toupper is undefined for negative values other than
    // EOF.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    std::string path = *folder + "/" + name + ".sqlite";
    _usesDataOverrides = true;
    // Must come before the imports: until the database is open, taskPool() is null.
    if (!open(&path))
        return false;
    ::chmod(path.c_str(), 0600);
    for (const std::string& file : paths) {
        if (dataFileImporter())
            dataFileImporter()(file, taskPool());
        else
            importDataFromXMLFile(adopt(String::fromUTF8(file)).get(), taskPool());
    }
    return true;
}

// A null path means the default database file. The path is recorded before the attempt, so
// openedPath() can name the file after a failure too.
bool MainDataProvider::open(const std::string* path)
{
    auto manager = adopt(new DataManager());
    auto pathString = path ? adopt(String::fromUTF8(*path)) : ObjPtr<String>();
    if (path) {
        _openedPath = *path;
    } else if (auto file = adopt(DataManager::databaseFilePath())) {
        _openedPath = file->utf8();
    } else {
        _openedPath.clear();
    }
    if (!manager->init(pathString.get())) {
        _openError = manager->openError();
        return false;
    }
    _openError = {};
    // Assigned only once init has succeeded, so after a failed first open database() and
    // taskPool() still return null.
    _dataManager = manager;
    return true;
}

// While there is no database nothing is made and null is returned; a call after a successful open
// makes the controller.
SyncController* MainDataProvider::syncController()
{
    if (!_syncController && database())
        _syncController = adopt(new SyncController(database(), this));
    return _syncController.get();
}

void MainDataProvider::setContactsProvider(std::unique_ptr<ContactsProvider> provider)
{
    _contacts = std::move(provider);
}

// The provider set by the caller wins. Setting a null one brings the shared store back.
ContactsProvider* MainDataProvider::contactsProvider()
{
    return _contacts ? _contacts.get() : ContactUtilities::sharedStore();
}

DelegateFactory* MainDataProvider::delegateFactory()
{
    if (!_delegateFactory)
        _delegateFactory = std::make_unique<DelegateFactory>(this);
    return _delegateFactory.get();
}

LocationFactory* MainDataProvider::locationFactory()
{
    if (!_locationFactory)
        _locationFactory = std::make_unique<LocationFactory>(this);
    return _locationFactory.get();
}

// Null until a database has been opened. Methods such as createNewTag and commitChanges use it
// without a check, so they may be called only after a successful init.
ZCRDT::CRDTDatabase* MainDataProvider::database() const
{
    return _dataManager ? _dataManager->database() : nullptr;
}

TaskPool* MainDataProvider::taskPool() const { return _dataManager ? _dataManager->taskPool() : nullptr; }

DatabaseWrapperFactory* MainDataProvider::wrapperFactory()
{
    if (!_wrapperFactory)
        _wrapperFactory = std::make_unique<DatabaseWrapperFactory>(this);
    return _wrapperFactory.get();
}

// This getter and those down to containerForTag forward to the catalogue and return null, or an
// empty pointer, until the data manager exists.
TasksContainerWrapper* MainDataProvider::containerAllTasks()
{
    return catalogue() ? catalogue()->containerAllTasks() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerDelegatedTasks()
{
    return catalogue() ? catalogue()->containerDelegatedTasks() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerActualTasks()
{
    return catalogue() ? catalogue()->containerActualTasks() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerDueSoon()
{
    return catalogue() ? catalogue()->containerDueSoon() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerDueToday()
{
    return catalogue() ? catalogue()->containerDueToday() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerAnytime()
{
    return catalogue() ? catalogue()->containerAnytime() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerCompleteTasks()
{
    return catalogue() ? catalogue()->containerCompleteTasks() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerCircleTasks()
{
    return catalogue() ? catalogue()->containerCircleTasks() : nullptr;
}
TasksContainerWrapper* MainDataProvider::containerOverdueTasks()
{
    return catalogue() ? catalogue()->containerOverdueTasks() : nullptr;
}
SearchResultsContainerWrapper* MainDataProvider::searchResultsContainer()
{
    return catalogue() ? catalogue()->searchResultsContainer() : nullptr;
}
ContainerWrapper* MainDataProvider::containerTags() { return catalogue() ? catalogue()->containerTags() : nullptr; }
ContainerWrapper* MainDataProvider::containerDelegates()
{
    return catalogue() ? catalogue()->containerDelegates() : nullptr;
}
ContainerWrapper* MainDataProvider::containerLocations()
{
    return catalogue() ? catalogue()->containerLocations() : nullptr;
}
ContainerWrapper* MainDataProvider::containerActiveLocations()
{
    return catalogue() ? catalogue()->containerActiveLocations() : nullptr;
}
ListsContainerWrapper* MainDataProvider::containerLists()
{
    return catalogue() ? catalogue()->containerLists() : nullptr;
}

TaskGraphContainerWrapper* MainDataProvider::graphContainerCircles()
{
    return catalogue() ? catalogue()->graphContainerCircles() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerActual()
{
    return catalogue() ? catalogue()->graphContainerActual() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerDelegated()
{
    return catalogue() ? catalogue()->graphContainerDelegated() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerCompleted()
{
    return catalogue() ? catalogue()->graphContainerCompleted() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerOverdue()
{
    return catalogue() ? catalogue()->graphContainerOverdue() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerDueToday()
{
    return catalogue() ? catalogue()->graphContainerDueToday() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerDueSoon()
{
    return catalogue() ? catalogue()->graphContainerDueSoon() : nullptr;
}
TaskGraphContainerWrapper* MainDataProvider::graphContainerAnytime()
{
    return catalogue() ? catalogue()->graphContainerAnytime() : nullptr;
}

// Returned as an owning pointer, unlike the plain pointers of the getters above, so the caller
// holds a reference for as long as it uses the view.
ObjPtr<TaskGraphContainerWrapper> MainDataProvider::graphContainerForTag(TagWrapper* tag)
{
    return catalogue() ? catalogue()->graphContainerForTag(tag) : ObjPtr<TaskGraphContainerWrapper>();
}

ObjPtr<TasksContainerWrapper> MainDataProvider::containerForTag(TagWrapper* tag)
{
    return catalogue() ? catalogue()->containerForTag(tag) : ObjPtr<TasksContainerWrapper>();
}

// The catalogue receives a plain pointer to the data manager, so it must not outlive it; the
// destructor resets it explicitly. Before a successful open nothing is built, and the next call
// tries again.
ContainerCatalogue* MainDataProvider::catalogue()
{
    if (!_catalogue && _dataManager)
        _catalogue = std::make_unique<ContainerCatalogue>(this, _dataManager.get());
    return _catalogue.get();
}

// Tries the stored choice first, then the lists in their order, and last the stub. A stored UUID
// may name a list that is deleted or absent from this database; it is then passed over, and the
// stored value is left as it is.
ListWrapper* MainDataProvider::defaultList()
{
    if (auto stored = Platform::UserDefaults::standard().stringForKey(kDefaultListKey)) {
        ZFoundation::UUID uuid(adopt(String::fromUTF8(*stored)).get());
        // A stored value that gives a null UUID is not looked up at all.
        if (ListWrapper* list = uuid.isNull() ? nullptr : listWithUUID(uuid))
            if (!list->isDeleted())
                return list;
    }
    ListsContainerWrapper* lists = containerLists();
    if (!lists)
        return nullptr;
    // The first list by order that is not about to go, else the stub.
    for (uint64_t i = 0, n = lists->objectsCount(); i < n; ++i) {
        auto* list = dynamic_cast<ListWrapper*>(lists->objectAtIndex(i).get());
        // A stub is accepted without asking whether it is deleted; a real list must not be
        // deleted.
        if (list && (list->isStub() || !list->isDeleted()))
            return list;
    }
    return lists->defaultListStub();
}

// A stub is not a real list yet, so it cannot be the stored choice. Null and stubs leave the
// earlier choice in place.
void MainDataProvider::setDefaultList(ListWrapper* list)
{
    if (!list || list->isStub())
        return;
    ZFoundation::UUID uuid = list->uuid();
    std::string value = uuid.string()->utf8();
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    Platform::UserDefaults::standard().setString(kDefaultListKey, value);
}

// Both ends must be given, and the pool may still decline to make the edge; in either case null is
// returned and nothing is added. The local reference keeps the edge alive until its wrapper has
// been obtained.
EdgeWrapper* MainDataProvider::createNewEdge(TaskWrapper* from, TaskWrapper* to)
{
    if (!from || !to)
        return nullptr;
    auto edge = adopt(taskPool()->createEdge(&ZDatabase::Edge::ownClass(), from->task(), to->task()));
    if (!edge)
        return nullptr;
    taskPool()->addEdge(edge.get());
    return wrapperFactory()->wrapperForEdge(edge.get());
}

// Asking for a task in the default list's stub first turns the stub into a real list, so this call
// can create a list as well as a task.
TaskWrapper* MainDataProvider::createNewTaskInList(ListWrapper* list)
{
    // Keeps the wrapper alive while the stub is transformed, whatever references that step gives
    // up.
    ObjPtr<ListWrapper> held(list);
    if (auto* stub = dynamic_cast<DefaultListStubWrapper*>(list))
        stub->transformIntoRealOne();
    // Checked after the transformation and before the task is made: a stub that could not become
    // real ends here and leaves no task without a list.
    if (!list || !list->list() || list->isStub())
        return nullptr;
    Task* task = taskPool()->createTask();
    if (!task)
        return nullptr;
    task->setList(list->list());
    return wrapperFactory()->wrapperForTask(task);
}

// Puts the new tag last by giving it the largest weight plus one. The query sees only stored rows,
// so tags made since then are compared as well. With a stored maximum of 4, the first new tag gets
// 5; the second finds 4 in the table but 5 among the made ones and gets 6. Without that second
// look both would get 5.
TagWrapper* MainDataProvider::createNewTag()
{
    ZDatabase::Entity* tags = DataManager::tagEntity();
    double largest =
        ModelQueries::doubleResult(database(), ModelQueries::statement("SELECT MAX(orderWeight) FROM %@", tags, {}));
    // Tags that are no longer new are dropped, as a stored tag's weight is found by the query.
    // Entries that are not tags go too, which lets the loop below use the cast without a check.
    std::erase_if(_madeTags, [](const ZFoundation::ObjPtr<ZFoundation::Object>& made) {
        auto* tag = dynamic_cast<Tag*>(made.get());
        return !tag || tag->state() != ZDatabase::DBObject::New;
    });
    for (const ZFoundation::ObjPtr<ZFoundation::Object>& made : _madeTags)
        largest = std::max(largest, dynamic_cast<Tag*>(made.get())->orderWeight());
    auto* tag = dynamic_cast<Tag*>(database()->createObject(tags));
    if (!tag)
        return nullptr;
    tag->setOrderWeight(largest + 1);
    // The reference held here keeps the tag until a later call finds that it is no longer new.
    _madeTags.emplace_back(static_cast<ZFoundation::Object*>(tag));
    return wrapperFactory()->wrapperForTag(tag);
}

ListWrapper* MainDataProvider::createNewList()
{
    ListsContainerWrapper* lists = containerLists();
    return lists ? lists->createNewList() : nullptr;
}

// Pending deletion is not filtered here as it is for tasks, so a caller that cares must ask the
// wrapper, as defaultList does.
ListWrapper* MainDataProvider::listWithUUID(const ZFoundation::UUID& uuid)
{
    return wrapperFactory()->wrapperForList(
        dynamic_cast<TaskList*>(database()->objectWithUUID(uuid, DataManager::listEntity())));
}

// The UUID finds the database row, but a wrapper needs the pool's task, so the lookup goes on by
// row id. The state is tested on the row first and again by taskWithID on the pool's task.
TaskWrapper* MainDataProvider::taskWithUUID(const ZFoundation::UUID& uuid)
{
    ZCRDT::CRDTObject* row = database()->objectWithUUID(uuid, DataManager::taskEntity());
    if (!row || isPendingDeletion(row))
        return nullptr;
    return taskWithID(row->rowid());
}

ListWrapper* MainDataProvider::listWithID(int64_t identifier)
{
    return wrapperFactory()->wrapperForList(
        dynamic_cast<TaskList*>(database()->objectWithID(identifier, DataManager::listEntity())));
}

TaskWrapper* MainDataProvider::taskWithID(int64_t identifier)
{
    Task* task = taskPool()->taskWithID(identifier);
    if (!task || isPendingDeletion(task->row()))
        return nullptr;
    return wrapperFactory()->wrapperForTask(task);
}

TagWrapper* MainDataProvider::tagWithID(int64_t identifier)
{
    return wrapperFactory()->wrapperForTag(
        dynamic_cast<Tag*>(database()->objectWithID(identifier, DataManager::tagEntity())));
}

// Loads the tags and compares their texts with ==, without folding case here. A tag about to be
// deleted does not count, so its title can be used again before the deletion is committed. A null
// title matches nothing.
bool MainDataProvider::hasTagWithTitle(const String* title)
{
    if (!title)
        return false;
    auto tags = adopt(database()->objectsForQueryFormat(DataManager::tagEntity(), "SELECT rowid AS rowid, * FROM tags"));
    for (uint64_t i = 0; tags && i < tags->count(); ++i) {
        auto* tag = dynamic_cast<Tag*>(tags->objectAtIndex(i));
        if (tag && !isPendingDeletion(tag) && WrapperTexts::text(tag->title()) == title->text())
            return true;
    }
    return false;
}

// The copy goes into the task's own list and does not take over its completion.
TaskWrapper* MainDataProvider::duplicateTask(TaskWrapper* task) { return duplicateTask(task, task ? task->list() : nullptr, false); }

// The copy is made through createNewTaskInList, so a stub list becomes real and a null list gives
// null. Edges are not copied here; duplicateList links the copies itself.
TaskWrapper* MainDataProvider::duplicateTask(TaskWrapper* source, ListWrapper* list, bool copyCompletion)
{
    if (!source)
        return nullptr;
    TaskWrapper* copy = createNewTaskInList(list);
    if (!copy)
        return nullptr;
    Task* from = source->task();
    Task* to = copy->task();
    to->setTitle(from->title());
    to->setNotes(from->notes());
    if (copyCompletion) {
        to->setComplete(from->isComplete());
        // The stamps are written after setComplete, so the copy ends with the original's date and
        // day whatever setComplete put there.
        to->setDouble(TaskModelKeys::completionDate(), from->completionDate());
        to->setInt(TaskModelKeys::completionDay(), from->intForKey(TaskModelKeys::completionDay()));
    }
    to->setDelegate(from->delegate());
    to->setLocation(from->location());
    to->setDueDate(from->doubleForKey(TaskModelKeys::dueDate()).second);
    // Copied after the date, so the flag ends as it is in the original even if setting the date
    // touches it.
    to->setHasDueDate(from->hasDueDate());
    // The tags it carries now, committed or not.
    for (Tag* tag : from->currentTags())
        to->addTag(tag);
    return copy;
}

// Works in three passes: collect and sort the tasks, copy each one while noting which copy belongs
// to which original, then link the copies. Links must wait for the last pass, since either end of
// one may be copied later than the other. A stub without a real list gives null.
ListWrapper* MainDataProvider::duplicateList(ListWrapper* source)
{
    if (!source || !source->list())
        return nullptr;
    ObjPtr<ListWrapper> copy(createNewList());
    if (!copy)
        return nullptr;
    copy->setTitle(source->title());
    // The list's tasks as they are now, committed or not: stored ones by
    // row id, then new ones by creation.
    std::vector<Task*> tasks;
    // The tasks are gathered before any is copied, because each copy adds a task to the pool that
    // is being walked.
    std::unique_ptr<ZDatabase::VertexIterator> all(taskPool()->vertexIterator());
    while (all && all->next())
        if (auto* task = dynamic_cast<Task*>(all->current());
            task && task->list() == source->list() && !isPendingDeletion(task->row()))
            tasks.push_back(task);
    // A task without a row, or with a row id of zero or less, counts as new.
    auto stored = [](Task* task) { return task->row() && task->row()->rowid() > 0; };
    // Stored tasks come before new ones. For stored rows 7 and 3 and new tasks created at times 20
    // and 10, the order is 3, 7, 10, 20. The copies are made in this order.
    std::sort(tasks.begin(), tasks.end(), [&](Task* a, Task* b) {
        if (stored(a) != stored(b))
            return stored(a);
        if (stored(a))
            return a->row()->rowid() < b->row()->rowid();
        return a->creationDate() < b->creationDate();
    });
    // Holds only the tasks whose copy succeeded; a task that could not be copied takes part in no
    // link below.
    std::map<Task*, Task*> copies;
    for (Task* task : tasks)
        if (TaskWrapper* duplicate = duplicateTask(wrapperFactory()->wrapperForTask(task), copy.get(), true))
            copies[task] = duplicate->task();
    // Only outgoing edges are followed, so each link within the list is met once, from its source.
    for (auto [original, duplicate] : copies) {
        auto outgoing = adopt(taskPool()->outgoingEdges(original));
        // The targets are gathered first, so the walk over the edges is over before createNewEdge
        // adds new ones to the pool.
        std::vector<Task*> targets;
        if (outgoing)
            for (ZFoundation::Object* member : *outgoing)
                if (auto* edge = dynamic_cast<ZDatabase::Edge*>(member))
                    targets.push_back(dynamic_cast<Task*>(edge->target()));
        for (Task* target : targets) {
            // The map decides which links are repeated. If A leads to B in the same list and to C
            // in another, the copy of A is linked to the copy of B and to nothing else. A null
            // target is not found either.
            auto it = copies.find(target);
            if (it != copies.end())
                createNewEdge(wrapperFactory()->wrapperForTask(duplicate), wrapperFactory()->wrapperForTask(it->second));
        }
    }
    return copy.get();
}

bool MainDataProvider::isAdjacentTask(TaskWrapper* a, TaskWrapper* b)
{
    return a && b && taskPool()->areConnected(a->task(), b->task());
}

// Equal indices are skipped, so a drop on the same place changes nothing. The move is made by the
// data manager's own container, and the indices are positions in it.
void MainDataProvider::moveTagAtIndex(uint64_t from, uint64_t to)
{
    if (from != to && dataManager() && dataManager()->tagsContainer())
        dataManager()->tagsContainer()->moveTag(from, to);
}

void MainDataProvider::moveListAtIndex(uint64_t from, uint64_t to)
{
    if (from != to && dataManager() && dataManager()->listsContainer())
        dataManager()->listsContainer()->moveList(from, to);
}

// Tests the container itself before unwrapping it, so an undecorated object container is returned
// at once. For a decorator around a decorator around an object container, the third step returns
// the innermost. A container that is neither ends the walk with null.
ZDatabase::DBObjectsContainer* MainDataProvider::dbObjectsContainerFromContainer(ZFoundation::Container* container)
{
    while (container) {
        if (auto* objects = dynamic_cast<ZDatabase::DBObjectsContainer*>(container))
            return objects;
        auto* decorator = dynamic_cast<ZFoundation::ContainerDecorator*>(container);
        container = decorator ? decorator->decorated() : nullptr;
    }
    return nullptr;
}

// Each beginGroup needs its commitGroup. Despite its name, commitGroup only ends the pool's update
// group; storing the changes takes commitChanges.
void MainDataProvider::beginGroup() { taskPool()->beginUpdates(); }
void MainDataProvider::commitGroup() { taskPool()->endUpdates(); }
bool MainDataProvider::commitChanges() { return database()->commit(); }
bool MainDataProvider::revertChanges() { return database()->revert(); }

// A null wrapper, or one without a database row, is ignored. The deletion is only requested here;
// no commit is made.
void MainDataProvider::deleteObject(DBObjectWrapper* object)
{
    if (ZDatabase::DBObject* row = object ? object->dbObject() : nullptr)
        database()->deleteObject(row);
}

void MainDataProvider::revertObject(DBObjectWrapper* object)
{
    if (ZDatabase::DBObject* row = object ? object->dbObject() : nullptr)
        database()->revertObject(row);
}

// The wrappers are dealt with before the data they refer to is deleted. The member is tested
// directly, since wrapperFactory() would make a factory just for this.
bool MainDataProvider::deleteAllData()
{
    if (_wrapperFactory)
        _wrapperFactory->deleteAllData();
    return database()->deleteAllData();
}

ZFoundation::Notification* MainDataProvider::syncStateNotification() const
{
    return database() ? database()->syncStateNotification() : nullptr;
}

// Tied to the database's commit notification, so a change made in memory calls no observer until
// it is committed. Without a database the observer is not registered.
void MainDataProvider::addChangeObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*))
{
    if (database())
        _changeObservers.add(database()->didCommitNotification(), observer, action);
}

void MainDataProvider::removeChangeObserver(ZFoundation::Object* observer)
{
    if (database())
        _changeObservers.remove(database()->didCommitNotification(), observer);
}

// Looks in the database's tables of updated and inserted objects for the row's entity, either of
// which may be missing. Deleted rows are not looked for, so a deletion alone does not count as a
// change here.
bool MainDataProvider::wasObjectChanged(DBObjectWrapper* object)
{
    ZDatabase::DBObject* row = object ? object->dbObject() : nullptr;
    if (!row)
        return false;
    for (const auto* table : {database()->updatedObjects(row->entity()), database()->insertedObjects(row->entity())})
        if (table && table->containsObject(row))
            return true;
    return false;
}

void MainDataProvider::addSyncStateObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*))
{
    _syncStateObservers.add(syncStateNotification(), observer, action);
}

void MainDataProvider::removeSyncStateObserver(ZFoundation::Object* observer)
{
    _syncStateObservers.remove(syncStateNotification(), observer);
}

void MainDataProvider::reorderTasks() { taskPool()->reorderTasks(); }
void MainDataProvider::regroupTasks() { taskPool()->regroupTasks(); }
