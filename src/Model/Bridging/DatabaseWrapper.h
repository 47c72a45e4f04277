#pragma once
// What the user interface and the wrappers hold of the model facade. Main
// thread only,
// except wrapperFactory(), whose factory may be used from any thread.

#include "Foundation/FoundationClass.h"
#include "Foundation/UUID.h"
#include "Graph/GraphMLImportRun.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {
class PasteboardReading;
}

namespace ZFoundation {
class Object;
class String;
} // namespace ZFoundation

class ContactsProvider;
class ContainerWrapper;
class ListsContainerWrapper;
class SearchResultsContainerWrapper;
class TaskGraphContainerWrapper;
class TasksContainerWrapper;
class DatabaseWrapperFactory;
class DBObjectWrapper;
class EdgeWrapper;
class ListWrapper;
class TagWrapper;
class TaskPool;
class TaskWrapper;

namespace ZCRDT {
class CRDTDatabase;
}

class DatabaseWrapper {
public:
    virtual ~DatabaseWrapper() = default;

    // Borrowed handles.
    virtual ZCRDT::CRDTDatabase* database() const = 0;
    virtual TaskPool* taskPool() const = 0;
    virtual DatabaseWrapperFactory* wrapperFactory() = 0;
    virtual ContactsProvider* contactsProvider() = 0;

    // The catalogue of containers (ContainerCatalogue): kept ones are made
    // on first request and borrowed; the per-tag ones are new on each call.
    virtual TasksContainerWrapper* containerAllTasks() = 0;
    virtual TasksContainerWrapper* containerDelegatedTasks() = 0;
    virtual TasksContainerWrapper* containerActualTasks() = 0;
    virtual TasksContainerWrapper* containerDueSoon() = 0;
    virtual TasksContainerWrapper* containerDueToday() = 0;
    virtual TasksContainerWrapper* containerAnytime() = 0;
    virtual TasksContainerWrapper* containerCompleteTasks() = 0;
    virtual TasksContainerWrapper* containerCircleTasks() = 0;
    virtual TasksContainerWrapper* containerOverdueTasks() = 0;
    virtual SearchResultsContainerWrapper* searchResultsContainer() = 0;
    virtual ContainerWrapper* containerTags() = 0;
    virtual ContainerWrapper* containerDelegates() = 0;
    virtual ContainerWrapper* containerLocations() = 0;
    virtual ContainerWrapper* containerActiveLocations() = 0;
    virtual ListsContainerWrapper* containerLists() = 0;
    virtual TaskGraphContainerWrapper* graphContainerCircles() = 0;
    virtual TaskGraphContainerWrapper* graphContainerActual() = 0;
    virtual TaskGraphContainerWrapper* graphContainerDelegated() = 0;
    virtual TaskGraphContainerWrapper* graphContainerCompleted() = 0;
    virtual TaskGraphContainerWrapper* graphContainerOverdue() = 0;
    virtual TaskGraphContainerWrapper* graphContainerDueToday() = 0;
    virtual TaskGraphContainerWrapper* graphContainerDueSoon() = 0;
    virtual TaskGraphContainerWrapper* graphContainerAnytime() = 0;
    virtual ZFoundation::ObjPtr<TasksContainerWrapper> containerForTag(TagWrapper* tag) = 0;
    virtual ZFoundation::ObjPtr<TaskGraphContainerWrapper> graphContainerForTag(TagWrapper* tag) = 0;

    // The stored default list, else the first list by order, else the stub.
    virtual ListWrapper* defaultList() = 0;
    virtual void setDefaultList(ListWrapper* list) = 0;

    // New objects; nothing is committed. Borrowed from the factory.
    virtual EdgeWrapper* createNewEdge(TaskWrapper* from, TaskWrapper* to) = 0;
    virtual TaskWrapper* createNewTaskInList(ListWrapper* list) = 0;
    virtual TagWrapper* createNewTag() = 0;
    virtual ListWrapper* createNewList() = 0;

    // Lookups; null when there is no such object.
    virtual ListWrapper* listWithUUID(const ZFoundation::UUID& uuid) = 0;
    virtual TaskWrapper* taskWithUUID(const ZFoundation::UUID& uuid) = 0;
    virtual ListWrapper* listWithID(int64_t identifier) = 0;
    virtual TaskWrapper* taskWithID(int64_t identifier) = 0;
    virtual TagWrapper* tagWithID(int64_t identifier) = 0;
    virtual bool hasTagWithTitle(const ZFoundation::String* title) = 0;

    virtual TaskWrapper* duplicateTask(TaskWrapper* task) = 0;
    virtual ListWrapper* duplicateList(ListWrapper* list) = 0;
    virtual bool isAdjacentTask(TaskWrapper* a, TaskWrapper* b) = 0;

    virtual void beginGroup() = 0;
    virtual void commitGroup() = 0;
    virtual bool commitChanges() = 0;
    virtual bool revertChanges() = 0;
    virtual void deleteObject(DBObjectWrapper* object) = 0;
    virtual void revertObject(DBObjectWrapper* object) = 0;
    virtual bool deleteAllData() = 0;

    // The task of a dragged link, the list, the tag on the pasteboard; null
    // when it holds no payload of this database for the type, or no object
    // has the row.
    virtual TaskWrapper* taskFromPasteboard(const Platform::PasteboardReading& pasteboard) = 0;
    virtual ListWrapper* listFromPasteboard(const Platform::PasteboardReading& pasteboard) = 0;
    virtual TagWrapper* tagFromPasteboard(const Platform::PasteboardReading& pasteboard) = 0;

    // (observer, action) pairs, kept by identity and never retained; the
    // action runs during each commit. Registering again replaces.
    virtual void addChangeObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*)) = 0;
    virtual void removeChangeObserver(ZFoundation::Object* observer) = 0;
    // During a did-commit delivery: whether the commit inserted or updated
    // the row. False outside one.
    virtual bool wasObjectChanged(DBObjectWrapper* object) = 0;
    virtual void addSyncStateObserver(ZFoundation::Object* observer, void (*action)(ZFoundation::Object*)) = 0;
    virtual void removeSyncStateObserver(ZFoundation::Object* observer) = 0;

    // Merges a received change message as one change of the task graph.
    // False, with nothing changed by the message, when the bytes are not
    // UTF-8, the merge refuses or fails them, or a GraphML import is being
    // applied: the caller must then not confirm the server's timestamp.
    virtual bool updateWithJSONData(std::string_view bytes) = 0;
    // The change message (UTF-8 JSON) of every synced row and tombstone
    // newer than the last commit timestamp; `timestamp` becomes the greater
    // of that and the newest timestamp in the message. nullopt when the
    // message could not be made, or while a GraphML import is being applied
    // (its rows may still be taken back).
    virtual std::optional<std::string> JSONDataToCommit(int64_t& timestamp) = 0;
    // The timestamp of the last changes the server accepted; 0 when none.
    virtual int64_t lastCommitTimestamp() = 0;
    virtual bool setLastCommitTimestamp(int64_t timestamp) = 0;

    // Imports a GraphML file into the task graph; its tasks without a list
    // go to a new list named after the file. False when nothing was imported.
    virtual bool importGraphML(const std::string& path) = 0;
    // The same import, leaving the main thread free while the file is read
    // (ZDatabase::GraphMLImportRun); null without a task graph. Closing the
    // facade cancels the runs it started.
    virtual std::shared_ptr<ZDatabase::GraphMLImportRun> beginGraphMLImport(
        const std::string& path, ZDatabase::GraphMLImportRun::Progress progress,
        ZDatabase::GraphMLImportRun::Completion completion) = 0;
    // Every task of containerAllTasks, in its order, as CSV text: the header
    // "Title,Notes,Due Date,Completed,Delegate,Location,List", then one line
    // per task; every line ends with a line feed. Text fields are RFC 4180
    // fields, so that every export reads back to the same values; the due
    // date is ISO 8601 in UTC. Changes nothing.
    virtual std::u16string csvString() = 0;

    virtual void reorderTasks() = 0;
    virtual void regroupTasks() = 0;

    // Gives the tag or list at index `from` of the shared tags or lists
    // container the weight that puts it at `to` after the next commit;
    // nothing when the indexes are equal or out of range.
    virtual void moveTagAtIndex(uint64_t from, uint64_t to) = 0;
    virtual void moveListAtIndex(uint64_t from, uint64_t to) = 0;
};
