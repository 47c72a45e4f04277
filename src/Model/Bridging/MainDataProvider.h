#pragma once
// The one object through which the user interface reads and changes the
// task model. Owns the data manager (and through it the database, the task
// pool and the location manager), hands out wrappers from its factory,
// groups and commits changes, creates, duplicates and deletes objects,
// resolves the default list and keeps the change observers.
//
// Start-up follows the process arguments: every "-DATA <file>" (repeatable)
// or a "-NODATA" opens a new database in a private temporary folder and
// imports the files in order; otherwise the default database opens.
// Main thread only; the wrapper factory may be used from any thread.

#include "Database/DatabaseError.h"
#include "Foundation/FoundationClass.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ObserverProxyTable.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ZDatabase {
class DBObjectsContainer;
}
namespace ZFoundation {
class Container;
class Notification;
class ObserverProxy;
} // namespace ZFoundation

class ContainerCatalogue;
class DataManager;
class DelegateFactory;
class LocationFactory;
class NotificationsManager;
class Notifier;
class SyncController;

class MainDataProvider : public DatabaseWrapper {
public:
    // Imports one data file into the pool; false when it could not.
    using DataFileImporter = std::function<bool(const std::string& path, TaskPool* pool)>;

    MainDataProvider();
    ~MainDataProvider() override;

    // Start-up from the process arguments; false when the database could
    // not be opened.
    bool init();
    // A new database in a private temporary folder, then each file imported.
    bool initWithDataOverrides(const std::vector<std::string>& paths);

    // The data files the arguments name, "$(PROJECT_DIR)" resolved; nullopt
    // when neither "-DATA" nor "-NODATA" is given.
    static std::optional<std::vector<std::string>> dataOverrides(const std::vector<std::string>& arguments);
    // Replaces the XML data import that start-up with data overrides runs
    // (null restores it).
    static void setDataFileImporter(DataFileImporter importer);
    // Makes the notifier of the reminders that start-up without data
    // overrides creates (null: no reminders).
    static void setNotifierFactory(std::function<std::unique_ptr<Notifier>()> factory);

    // Why the last init failed (reason None after a success), and the file
    // it tried to open; the file is empty when no path could be made.
    const ZDatabase::DatabaseError& openError() const { return _openError; }
    const std::string& openedPath() const { return _openedPath; }

    DataManager* dataManager() const { return _dataManager.get(); }
    bool usesDataOverrides() const { return _usesDataOverrides; }
    // Made on first request.
    SyncController* syncController();
    // Replaces the address book (default: the shared one of
    // ContactUtilities). The facade owns it.
    void setContactsProvider(std::unique_ptr<ContactsProvider> provider);
    // Made on first request.
    DelegateFactory* delegateFactory();
    LocationFactory* locationFactory();
    // Null with data overrides or without a notifier factory.
    NotificationsManager* notificationsManager() const { return _notifications.get(); }

    ZCRDT::CRDTDatabase* database() const override;
    TaskPool* taskPool() const override;
    DatabaseWrapperFactory* wrapperFactory() override;
    ContactsProvider* contactsProvider() override;

    // Built by the catalogue on first need.
    TasksContainerWrapper* containerAllTasks() override;
    TasksContainerWrapper* containerDelegatedTasks() override;
    TasksContainerWrapper* containerActualTasks() override;
    TasksContainerWrapper* containerDueSoon() override;
    TasksContainerWrapper* containerDueToday() override;
    TasksContainerWrapper* containerAnytime() override;
    TasksContainerWrapper* containerCompleteTasks() override;
    TasksContainerWrapper* containerCircleTasks() override;
    TasksContainerWrapper* containerOverdueTasks() override;
    SearchResultsContainerWrapper* searchResultsContainer() override;
    ContainerWrapper* containerTags() override;
    ContainerWrapper* containerDelegates() override;
    ContainerWrapper* containerLocations() override;
    ContainerWrapper* containerActiveLocations() override;
    ListsContainerWrapper* containerLists() override;
    TaskGraphContainerWrapper* graphContainerCircles() override;
    TaskGraphContainerWrapper* graphContainerActual() override;
    TaskGraphContainerWrapper* graphContainerDelegated() override;
    TaskGraphContainerWrapper* graphContainerCompleted() override;
    TaskGraphContainerWrapper* graphContainerOverdue() override;
    TaskGraphContainerWrapper* graphContainerDueToday() override;
    TaskGraphContainerWrapper* graphContainerDueSoon() override;
    TaskGraphContainerWrapper* graphContainerAnytime() override;
    ZFoundation::ObjPtr<TasksContainerWrapper> containerForTag(TagWrapper* tag) override;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> graphContainerForTag(TagWrapper* tag) override;

    ListWrapper* defaultList() override;
    void setDefaultList(ListWrapper* list) override;

    EdgeWrapper* createNewEdge(TaskWrapper* from, TaskWrapper* to) override;
    TaskWrapper* createNewTaskInList(ListWrapper* list) override;
    TagWrapper* createNewTag() override;
    ListWrapper* createNewList() override;

    ListWrapper* listWithUUID(const ZFoundation::UUID& uuid) override;
    // Null for a task whose deletion is pending, as taskWithID.
    TaskWrapper* taskWithUUID(const ZFoundation::UUID& uuid) override;
    ListWrapper* listWithID(int64_t identifier) override;
    // Null for a task whose deletion is pending: a drop must not link a task
    // that is about to go.
    TaskWrapper* taskWithID(int64_t identifier) override;
    TagWrapper* tagWithID(int64_t identifier) override;
    bool hasTagWithTitle(const ZFoundation::String* title) override;

    TaskWrapper* duplicateTask(TaskWrapper* task) override;
    // A copy in `list` with the title, notes, delegate, location, due date
    // and tags; with `copyCompletion` also the completion and its stamps.
    TaskWrapper* duplicateTask(TaskWrapper* task, ListWrapper* list, bool copyCompletion);
    // A new list with copies of every task, completed or not, linked as the
    // originals are among themselves.
    ListWrapper* duplicateList(ListWrapper* list) override;
    bool isAdjacentTask(TaskWrapper* a, TaskWrapper* b) override;

    void beginGroup() override;
    void commitGroup() override;
    bool commitChanges() override;
    bool revertChanges() override;
    void deleteObject(DBObjectWrapper* object) override;
    void revertObject(DBObjectWrapper* object) override;
    bool deleteAllData() override;

    void addChangeObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*)) override;
    void removeChangeObserver(ZFoundation::Object* observer) override;
    bool wasObjectChanged(DBObjectWrapper* object) override;
    void addSyncStateObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*)) override;
    void removeSyncStateObserver(ZFoundation::Object* observer) override;

    void reorderTasks() override;
    void regroupTasks() override;
    void moveTagAtIndex(uint64_t from, uint64_t to) override;
    void moveListAtIndex(uint64_t from, uint64_t to) override;
    // From the container inward through its decorators, the first object
    // container over the database; null when the chain has none.
    static ZDatabase::DBObjectsContainer* dbObjectsContainerFromContainer(ZFoundation::Container* container);

    // CSV export (MainDataProviderCSV.cpp), pasteboard readers
    // (MainDataProviderPasteboard.cpp), sync and import (MainDataProviderSync.cpp).
    std::u16string csvString() override;
    TaskWrapper* taskFromPasteboard(const Platform::PasteboardReading& pasteboard) override;
    ListWrapper* listFromPasteboard(const Platform::PasteboardReading& pasteboard) override;
    TagWrapper* tagFromPasteboard(const Platform::PasteboardReading& pasteboard) override;
    int64_t lastCommitTimestamp() override;
    bool setLastCommitTimestamp(int64_t timestamp) override;
    std::optional<std::string> JSONDataToCommit(int64_t& timestamp) override;
    bool updateWithJSONData(std::string_view bytes) override;
    bool importGraphML(const std::string& path) override;
    std::shared_ptr<ZDatabase::GraphMLImportRun> beginGraphMLImport(
        const std::string& path, ZDatabase::GraphMLImportRun::Progress progress,
        ZDatabase::GraphMLImportRun::Completion completion) override;

private:
    bool open(const std::string* path);
    void startReminders();
    ContainerCatalogue* catalogue();
    ZFoundation::Notification* syncStateNotification() const;
    std::optional<int64_t> rowIDFromPasteboard(const Platform::PasteboardReading& pasteboard, std::string_view type);

    ZFoundation::ObjPtr<DataManager> _dataManager;
    bool _usesDataOverrides = false;
    std::unique_ptr<DatabaseWrapperFactory> _wrapperFactory;
    std::unique_ptr<ContactsProvider> _contacts;
    std::unique_ptr<DelegateFactory> _delegateFactory;
    std::unique_ptr<LocationFactory> _locationFactory;
    std::unique_ptr<NotificationsManager> _notifications;
    ZFoundation::ObjPtr<SyncController> _syncController;
    // Tags made and not stored yet: a new tag goes after them too.
    std::vector<ZFoundation::ObjPtr<ZFoundation::Object>> _madeTags;
    std::unique_ptr<ContainerCatalogue> _catalogue;
    ObserverProxyTable _changeObservers;
    ObserverProxyTable _syncStateObservers;
    ZDatabase::DatabaseError _openError;
    std::string _openedPath;
    std::vector<std::weak_ptr<ZDatabase::GraphMLImportRun>> _graphMLImports;
    // A run of those applies its document now.
    bool graphMLImportIsApplying() const;
};
