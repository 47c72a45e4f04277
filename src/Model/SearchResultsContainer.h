#pragma once
// The tasks that hold every term of the search text in their title, notes,
// delegate's name or location's title, sectioned by list. Follows tasks and
// lists like every task container; renaming a delegate or a location does
// not refresh it by itself.

#include "Model/SearchQuery.h"
#include "Model/TasksContainerSectionedByList.h"

class SearchResultsContainer : public TasksContainerSectionedByList {
    ZF_CLASS(SearchResultsContainer)
public:
    SearchResultsContainer() = default;
    // No rows until a search text is set; null without a database.
    SearchResultsContainer* initWithDatabase(ZDatabase::Database* database);

    // New query: drops the rows and posts the change; no terms, no rows.
    void setSearchString(ZFoundation::String* text);
    SearchQuery* searchQuery() const { return _searchQuery.get(); }

protected:
    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors queryOrder() override;

private:
    ZFoundation::ObjPtr<SearchQuery> _searchQuery{ZFoundation::adopt(new SearchQuery())};
};
