/*
 * Forwards search text to the search container found in the wrapped stack and reads its terms
 * back. The container is looked up on each call; without one, an update does nothing and the token
 * list is empty.
 */
#include "Model/Bridging/SearchResultsContainerWrapper.h"

#include "Model/SearchResultsContainer.h"

ZF_DEFINE_CLASS(SearchResultsContainerWrapper, TasksContainerWrapper)

SearchResultsContainer* SearchResultsContainerWrapper::searchResultsContainer() const
{
    return findInStack<SearchResultsContainer>();
}

void SearchResultsContainerWrapper::updateSearchQuery(const std::u16string& text)
{
    if (SearchResultsContainer* results = searchResultsContainer())
        results->setSearchString(ZFoundation::adopt(new ZFoundation::String(text)).get());
}

std::vector<std::u16string> SearchResultsContainerWrapper::tokens() const
{
    std::vector<std::u16string> texts;
    SearchResultsContainer* results = searchResultsContainer();
    ZFoundation::Array* terms = results ? results->searchQuery()->terms() : nullptr;
    // A null array ends the loop at once. Entries that are not strings are skipped, so the result
    // can be shorter than the array.
    for (uint64_t i = 0; terms && i < terms->count(); ++i)
        if (auto* term = dynamic_cast<ZFoundation::String*>(terms->objectAtIndex(i)))
            texts.push_back(term->text());
    return texts;
}
