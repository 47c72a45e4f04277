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
    // Each term in the task's title or notes, its delegate's name or its
    // location's title, as the query's "contains" finds it where the term and
    // the texts it is looked for in are printable ASCII; false (the query
    // tells) for any other, and without terms.
    bool membershipInMemory(const std::vector<ZDatabase::DBObject*>& rows, std::vector<char>& belongs) override;

protected:
    // The list's weight, "orderIndex", "creationDate", "id".
    ZFoundation::SortDescriptors queryOrder() override;

private:
    ZFoundation::ObjPtr<SearchQuery> _searchQuery{ZFoundation::adopt(new SearchQuery())};
};
