// A search over the 10,000-task database (BenchModel.h: 20 lists) shown in
// the results panel: the query handed to the search results container, the
// controller's reload with every result row measured, and the visible rows
// made and laid out; beside the container's search alone. The typing delay
// is not part of either. Two queries alternate so that each round searches
// anew. Run interleaved (--benchmark_enable_random_interleaving=true) with
// repetitions, as the machine is shared.

#include "../BenchModel.h"
#include "BenchOffscreen.h"
#include "Components/Search/SearchResultsViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Window.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdlib>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

std::unique_ptr<MainDataProvider> makeSearchModel()
{
    std::unique_ptr<MainDataProvider> facade = QuilloryBench::noDataFacade();
    MainDataProvider& f = *facade;
    std::vector<TaskList*> lists;
    for (int i = 0; i < QuilloryBench::kLists; ++i) {
        ListWrapper* list = f.createNewList();
        list->setTitle(u"List " + std::u16string(1, char16_t(u'A' + i)));
        lists.push_back(list->list());
    }
    QuilloryBench::fillTaskDatabase(f.dataManager(), lists, nullptr, [&f] { return f.commitChanges(); });
    return facade;
}

// Each benchmark keeps its own database, so that neither sees the other's observers.
MainDataProvider& shownModel()
{
    static MainDataProvider* m = makeSearchModel().release();
    return *m;
}

MainDataProvider& bareModel()
{
    static MainDataProvider* m = makeSearchModel().release();
    return *m;
}

const std::u16string kQueries[] = {u"task 12", u"task 34"};

void BM_SearchShownInResults(benchmark::State& state)
{
    MainDataProvider& facade = shownModel();
    Kit::Application::shared();
    auto window = adopt(new Kit::Window({100, 100, 400, 900}));
    window->makeKeyAndOrderFront();
    auto results = adopt(new SearchResultsViewController());
    results->setDatabase(&facade);
    window->contentView()->addSubview(results->view());
    window->layoutIfNeeded();
    QCoreApplication::processEvents();
    int round = 0;
    size_t shown = 0;
    for (auto _ : state) {
        facade.searchResultsContainer()->updateSearchQuery(kQueries[round++ % 2]);
        window->layoutIfNeeded();
        shown = results->collectionView()->visibleItems().size();
    }
    if (shown == 0 || facade.searchResultsContainer()->objectsCount() < 100)
        state.SkipWithError("no results shown");
    state.counters["results"] = double(facade.searchResultsContainer()->objectsCount());
    state.counters["rows shown"] = double(shown);
    results->view()->removeFromSuperview();
    window->orderOut();
}
BENCHMARK(BM_SearchShownInResults)->Unit(benchmark::kMillisecond);

void BM_SearchContainerQueryAlone(benchmark::State& state)
{
    MainDataProvider& facade = bareModel();
    int round = 0;
    for (auto _ : state) {
        SearchResultsContainerWrapper* container = facade.searchResultsContainer();
        container->updateSearchQuery(kQueries[round++ % 2]);
        // The results as the list reads them: sections, their titles and every task.
        uint64_t sections = container->sectionsCount();
        for (uint64_t s = 0; s < sections; ++s)
            benchmark::DoNotOptimize(container->titleForSectionAtIndex(s));
        for (uint64_t i = 0; i < container->objectsCount(); ++i)
            benchmark::DoNotOptimize(container->objectAtIndexPath(container->indexPathAtIndex(i)));
    }
    if (facade.searchResultsContainer()->objectsCount() < 100)
        state.SkipWithError("no results");
    state.counters["results"] = double(facade.searchResultsContainer()->objectsCount());
}
BENCHMARK(BM_SearchContainerQueryAlone)->Unit(benchmark::kMillisecond);

} // namespace
