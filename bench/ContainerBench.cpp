// Sectioning and filtering a container of 10,000 records.

#include "Foundation/FilteringDecorator.h"

#include "../tests/support/ListContainer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace ZFoundation;
using QuilloryTest::ListContainer;

namespace {

// 10,000 strings "sNN-title i" in runs of 100: 100 sections.
std::vector<ObjPtr<String>> makeRows(int n)
{
    std::vector<ObjPtr<String>> rows;
    for (int i = 0; i < n; ++i)
        rows.push_back(adopt(new String("s%02d-Title %d", i / 100, i)));
    return rows;
}

// The result borrows its pointers, so the vector of ObjPtr must outlive their use. Both benchmarks
// declare it before the container, which is therefore destroyed first.
std::vector<Object*> raw(const std::vector<ObjPtr<String>>& rows)
{
    std::vector<Object*> result;
    for (auto& r : rows)
        result.push_back(r.get());
    return result;
}

// Row 712 is "s07-Title 712" and gets the key "s07", shared by rows 700 to 799. The cast requires
// every row to be a String.
ObjPtr<Object> sectionKey(Object* o) { return adopt<Object>(static_cast<String*>(o)->substring(0, 3)); }

void BM_UpdateSections10k(benchmark::State& state)
{
    auto rows = makeRows(10000);
    auto container = adopt(new ListContainer(sectionKey));
    container->setObjects(raw(rows), false);
    for (auto _ : state)
        benchmark::DoNotOptimize(container->updateSections());
    state.counters["sections"] = double(container->sectionsCount());
}
BENCHMARK(BM_UpdateSections10k)->Unit(benchmark::kMillisecond);

void BM_Filter10k(benchmark::State& state)
{
    auto rows = makeRows(10000);
    auto container = adopt(new ListContainer(sectionKey));
    container->setObjects(raw(rows));
    auto filter = adopt(new FilteringDecorator(container.get(), FilteringDecorator::Contains, nullptr));
    // Neither query matches the rows' spelling "Title", so matching depends on ignoring case.
    // Disregarding case, the text occurs in rows 12, 120 to 129 and 1200 to 1299, 111 in all.
    // Alternating the two means setQuery never gets the same string twice running.
    auto queries = std::vector<ObjPtr<String>>{adopt(String::fromUTF8("title 12")), adopt(String::fromUTF8("TITLE 12"))};
    size_t i = 0;
    for (auto _ : state)
        filter->setQuery(queries[i++ % 2].get());
    state.counters["kept"] = double(filter->count());
}
BENCHMARK(BM_Filter10k)->Unit(benchmark::kMillisecond);

} // namespace
