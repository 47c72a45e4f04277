#pragma once
// Every container the facade hands out, each over its model container with
// the decorators its views need. Kept containers are built on first request
// and live as long as the catalogue; the per-tag ones are new on each call.
// Main thread.

#include "Foundation/FoundationClass.h"

namespace ZFoundation {
class Container;
}

class ContainerWrapper;
class DatabaseWrapper;
class DataManager;
class ListsContainerWrapper;
class SearchResultsContainerWrapper;
class TagWrapper;
class TasksContainerWrapper;

class ContainerCatalogue {
public:
    // Both outlive the catalogue.
    ContainerCatalogue(DatabaseWrapper* database, DataManager* dataManager);
    ~ContainerCatalogue();
    ContainerCatalogue(const ContainerCatalogue&) = delete;
    ContainerCatalogue& operator=(const ContainerCatalogue&) = delete;

    // Kept; borrowed. Null when the model container cannot be made.
    TasksContainerWrapper* containerAllTasks();
    TasksContainerWrapper* containerDelegatedTasks();
    TasksContainerWrapper* containerActualTasks();
    TasksContainerWrapper* containerDueSoon();
    TasksContainerWrapper* containerDueToday();
    TasksContainerWrapper* containerAnytime();
    TasksContainerWrapper* containerCompleteTasks();
    TasksContainerWrapper* containerCircleTasks();
    TasksContainerWrapper* containerOverdueTasks();
    SearchResultsContainerWrapper* searchResultsContainer();
    ContainerWrapper* containerTags();
    ContainerWrapper* containerDelegates();
    ContainerWrapper* containerLocations();
    ContainerWrapper* containerActiveLocations();
    ListsContainerWrapper* containerLists();

    // New on each call; null for a tag that is not stored.
    ZFoundation::ObjPtr<TasksContainerWrapper> containerForTag(TagWrapper* tag);

private:
    template <class Make>
    TasksContainerWrapper* kept(ZFoundation::ObjPtr<TasksContainerWrapper>& slot, uint32_t mask, Make make);
    // `container` under a UI decorator when `decorated`.
    ContainerWrapper* keptPlain(ZFoundation::ObjPtr<ContainerWrapper>& slot, ZFoundation::Container* container,
                                bool decorated);

    DatabaseWrapper* _database;
    DataManager* _dataManager;
    ZFoundation::ObjPtr<TasksContainerWrapper> _allTasks, _delegatedTasks, _actualTasks, _dueSoon, _dueToday,
        _anytime, _completeTasks, _circleTasks, _overdueTasks;
    ZFoundation::ObjPtr<SearchResultsContainerWrapper> _searchResults;
    ZFoundation::ObjPtr<ContainerWrapper> _tags, _delegates, _locations, _activeLocations;
    ZFoundation::ObjPtr<ListsContainerWrapper> _lists;
};
