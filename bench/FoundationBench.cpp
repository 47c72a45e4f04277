/*
 * Times string formatting and comparison, and hash map insertion and lookup with integer and
 * string keys. Strings and keys are prepared outside the timed loops, and the lookup benchmark
 * also fills its map there. The insert and string-key benchmarks create a new map on each pass, so
 * growth and destruction count towards their times.
 */
#include "Foundation/Map.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace ZFoundation;

static void BM_StringFormat(benchmark::State& state)
{
    auto title = adopt(new String("Buy milk"));
    auto count = adopt(new Value(int32_t(12)));
    for (auto _ : state) {
        // Mixes object arguments (%@), plain numbers and an escaped percent sign; the text ends in
        // "40% done (0.25)".
        auto s = adopt(new String("Task %@ has %@ links and %d%% done (%.2f)", title.get(), count.get(), 40, 0.25));
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_StringFormat);

static void BM_StringCompare(benchmark::State& state)
{
    std::vector<ObjPtr<String>> strings;
    // 7919 and 1000 share no factor, so each number from 0 to 999 occurs once, in the order 0,
    // 919, 838. Neighbours differ only after a common prefix of 18 characters.
    for (int i = 0; i < 1000; ++i)
        strings.push_back(adopt(new String("task title number %d", (i * 7919) % 1000)));
    size_t i = 0;
    for (auto _ : state) {
        int r = strings[i % 1000]->compare(strings[(i + 1) % 1000].get());
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_StringCompare);

static void BM_MapInsert100k(benchmark::State& state)
{
    for (auto _ : state) {
        MapFixedToFixed<int64_t, int64_t> map;
        // The keys are distinct and widely spaced, not a dense run; the largest, near 2.7e14, is
        // well within int64_t.
        for (int64_t i = 0; i < 100000; ++i)
            map.setValueForKey(i * 2654435761LL, i);
        benchmark::DoNotOptimize(map.count());
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_MapInsert100k)->Unit(benchmark::kMillisecond);

static void BM_MapLookup100k(benchmark::State& state)
{
    MapFixedToFixed<int64_t, int64_t> map;
    for (int64_t i = 0; i < 100000; ++i)
        map.setValueForKey(i * 2654435761LL, i);
    for (auto _ : state) {
        // The sum of 0 to 99999 is 4999950000, too large for 32 bits.
        int64_t sum = 0;
        for (int64_t i = 0; i < 100000; ++i)
            sum += map.valueForKey(i * 2654435761LL);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_MapLookup100k)->Unit(benchmark::kMillisecond);

static void BM_MapStringKeys100k(benchmark::State& state)
{
    std::vector<ObjPtr<String>> keys;
    for (int i = 0; i < 100000; ++i)
        keys.push_back(adopt(new String("key-%d", i)));
    for (auto _ : state) {
        // Lookups below pass the same String objects that were inserted, not equal copies.
        MapTObjectToFixed<String, int> map;
        for (int i = 0; i < 100000; ++i)
            map.setValueForKey(keys[i].get(), i);
        int64_t sum = 0;
        for (int i = 0; i < 100000; ++i)
            sum += map.valueForKey(keys[i].get());
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_MapStringKeys100k)->Unit(benchmark::kMillisecond);
