#include "Model/SearchResultsContainer.h"

#include "Model/DataManager.h"
#include "Model/TaskContainerOrder.h"

ZF_DEFINE_CLASS(SearchResultsContainer, TasksContainerSectionedByList)

SearchResultsContainer* SearchResultsContainer::initWithDatabase(ZDatabase::Database* database)
{
    if (!database || !DataManager::taskEntity())
        return nullptr;
    auto query = ZFoundation::adopt(_searchQuery->newResultsQuery());
    return initWithQuery(query.get(), DataManager::taskEntity(), database, nullptr) ? this : nullptr;
}

void SearchResultsContainer::setSearchString(ZFoundation::String* text)
{
    _searchQuery->setString(text);
    auto query = ZFoundation::adopt(_searchQuery->newResultsQuery());
    auto parameters = ZFoundation::adopt(_searchQuery->newResultsParameters());
    setQuery(query.get(), parameters.get());
}

ZFoundation::SortDescriptors SearchResultsContainer::queryOrder()
{
    return taskOrderByListThen({"orderIndex", "creationDate", "id"});
}
