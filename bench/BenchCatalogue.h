/*
 * Opens the catalogue's containers and graph containers over one facade and keeps them together,
 * so a benchmark can hold them live and read them all with one call. Construction collects the
 * wrappers, sets a search query and asks for the tag's list and graph; read() then walks both
 * collections and adds up their sizes.
 */
#pragma once
// Every container and graph container of the facade's catalogue, built and
// read as views read them (row and vertex counts), for the benchmarks that
// run with the whole catalogue live.

#include "Model/Bridging/ContainerCatalogue.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace QuilloryBench {

struct LiveCatalogue {
    std::unique_ptr<ContainerCatalogue> catalogue;
    // Bare pointers, usable only while the catalogue and the two tag references below live.
    std::vector<ContainerWrapper*> wrappers;
    std::vector<TaskGraphContainerWrapper*> graphs;
    // The tag's list and graph are held by reference here. Members are destroyed in reverse order,
    // so both references go before the catalogue they came from.
    ZFoundation::ObjPtr<TasksContainerWrapper> tagged;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> taggedGraph;

    LiveCatalogue(MainDataProvider* facade, TagWrapper* tag)
        : catalogue(std::make_unique<ContainerCatalogue>(facade, facade->dataManager()))
    {
        ContainerCatalogue& c = *catalogue;
        tagged = c.containerForTag(tag);
        wrappers = {c.containerAllTasks(),      c.containerDelegatedTasks(), c.containerActualTasks(),
                    c.containerDueSoon(),       c.containerDueToday(),       c.containerAnytime(),
                    c.containerCompleteTasks(), c.containerCircleTasks(),    c.containerOverdueTasks(),
                    tagged.get(),               c.searchResultsContainer(), c.containerTags(),
                    c.containerDelegates(),     c.containerLocations(),      c.containerActiveLocations(),
                    c.containerLists()};
        // Gives the search list a query before the first read().
        c.searchResultsContainer()->updateSearchQuery(u"task 1");
        taggedGraph = c.graphContainerForTag(tag);
        graphs = {c.graphContainerCircles(),  c.graphContainerActual(),   c.graphContainerDelegated(),
                  c.graphContainerCompleted(), c.graphContainerOverdue(),  c.graphContainerDueToday(),
                  c.graphContainerDueSoon(),   c.graphContainerAnytime(), taggedGraph.get()};
    }
    // A task is counted once for each list and graph that shows it, so the sum measures work done,
    // not the number of tasks.
    uint64_t read() const
    {
        uint64_t rows = 0;
        for (ContainerWrapper* wrapper : wrappers)
            rows += wrapper->objectsCount();
        for (TaskGraphContainerWrapper* graph : graphs)
            rows += graph->verticesCount();
        return rows;
    }
};

} // namespace QuilloryBench
