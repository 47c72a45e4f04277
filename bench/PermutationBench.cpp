// The row diff of a locked UI decorator: n rows of which 100 change (34
// removed, 33 inserted, 33 moved to random places).

#include "Foundation/PermutationInstructions.h"
#include "Foundation/String.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace ZFoundation;

namespace {

// Times PermutationInstructions::compute on a pair of lists built once before the loop. makeLists
// fills the old list with n rows and edits a copy for the new one, so rows that survive are the
// same String objects in both.
struct Lists {
    ContainerRecordVector oldList, newList;
};

Lists makeLists(size_t n)
{
    // The fixed seed repeats the same edits on each run, which keeps timings comparable.
    std::mt19937 random(7);
    std::vector<ObjPtr<String>> rows;
    for (size_t i = 0; i < n; ++i)
        rows.push_back(adopt(new String("row %zu", i)));
    std::vector<ObjPtr<String>> changed = rows;
    for (int i = 0; i < 34; ++i)
        changed.erase(changed.begin() + random() % changed.size());
    // From 1000 rows, 966 are left here and 999 after the insertions; the modulus puts each new
    // row somewhere before the current last one.
    for (int i = 0; i < 33; ++i)
        changed.insert(changed.begin() + random() % changed.size(), adopt(new String("new %d", i)));
    for (int i = 0; i < 33; ++i) {
        size_t from = random() % changed.size();
        auto row = changed[from];
        changed.erase(changed.begin() + from);
        changed.insert(changed.begin() + random() % changed.size(), row);
    }
    Lists lists;
    for (auto& r : rows)
        lists.oldList.append(ContainerRecord{r.get(), nullptr});
    for (auto& r : changed)
        lists.newList.append(ContainerRecord{r.get(), nullptr});
    return lists;
}

void BM_PermutationDiff(benchmark::State& state)
{
    Lists lists = makeLists(size_t(state.range(0)));
    size_t moves = 0;
    for (auto _ : state) {
        PermutationInstructions p;
        p.compute(lists.oldList, lists.newList);
        moves = p.rowsToMove.count();
    }
    state.counters["moves"] = double(moves);
}
BENCHMARK(BM_PermutationDiff)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
