#pragma once
// The search results: a task list wrapper over a UI decorator over the
// search results container, which re-runs its search for each new text.

#include "Model/Bridging/TasksContainerWrapper.h"

class SearchResultsContainer;

class SearchResultsContainerWrapper : public TasksContainerWrapper {
    ZF_CLASS(SearchResultsContainerWrapper)
public:
    SearchResultsContainerWrapper(ZFoundation::Container* container, WrapperFactory* factory)
        : TasksContainerWrapper(container, factory)
    {
    }

    // The search container in the stack, or null. Borrowed.
    SearchResultsContainer* searchResultsContainer() const;
    void updateSearchQuery(const std::u16string& text);
    // The terms of the current search, in order.
    std::vector<std::u16string> tokens() const;
};
