/*
 * Times date parsing, day arithmetic, JSON conversion and XML loading from the Foundation library.
 * Each benchmark builds its input before the timed loop, so the loop holds only the calls under
 * test and the release of what they return. Results go through DoNotOptimize, since otherwise the
 * compiler could drop work whose outcome is unused. The benchmarks share no state and can run in
 * any order.
 */
#include "Foundation/Array.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/Dictionary.h"
#include "Foundation/JSONBridge.h"
#include "Foundation/XMLTree.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace ZFoundation;

// Run per row by the day SQL functions.
static void BM_DayNumber(benchmark::State& state)
{
    double t = 7.0e8;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DateUtilities::dayNumber(t, false));
        // Moves the input on, so that successive calls never get the same argument.
        t += 3600;
    }
}
BENCHMARK(BM_DayNumber);

static void BM_TimeFromStringRelative(benchmark::State& state)
{
    // The relative form is resolved against the second argument of timeFromString, which stays
    // fixed so that each pass does equal work.
    auto text = adopt(String::fromUTF8("+1d2H30M"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DateUtilities::timeFromString(text.get(), 7.0e8));
}
BENCHMARK(BM_TimeFromStringRelative);

static void BM_TimeFromStringAbsolute(benchmark::State& state)
{
    auto text = adopt(String::fromUTF8("2018-03-02T12:00:00+01:00"));
    for (auto _ : state)
        benchmark::DoNotOptimize(DateUtilities::timeFromString(text.get(), 7.0e8));
}
BENCHMARK(BM_TimeFromStringAbsolute);

// A change payload of 1,000 rows with a few typed columns, out and back in.
static void BM_JSONRoundTrip1000Rows(benchmark::State& state)
{
    auto rows = adopt(new Array());
    for (int i = 0; i < 1000; ++i) {
        auto row = adopt(new Dictionary());
        // From i = 1 on the id needs more than 32 bits (1 gives 8589934592), so the round trip
        // covers wide integers.
        row->setObjectForKey(adopt(String::fromUTF8("id")).get(), adopt(new Value(int64_t(i) << 33)).get());
        row->setObjectForKey(adopt(String::fromUTF8("title")).get(), adopt(new String("Task %d", i)).get());
        row->setObjectForKey(adopt(String::fromUTF8("due")).get(), adopt(new Value(7.0e8 + i * 0.1)).get());
        // Not adopted, unlike the values above: no() hands out a value this code does not own.
        row->setObjectForKey(adopt(String::fromUTF8("done")).get(), Value::no());
        rows->addObject(row.get());
    }
    for (auto _ : state) {
        auto text = adopt(jsonStringFromObject(rows.get()));
        auto back = adopt(objectFromJSONString(text.get()));
        benchmark::DoNotOptimize(back.get());
    }
}
BENCHMARK(BM_JSONRoundTrip1000Rows)->Unit(benchmark::kMillisecond);

// A model description of 40 entities with 10 attributes each.
static void BM_XMLLoadModelSized(benchmark::State& state)
{
    // Built once as plain text; the loop then parses the same 40 entities and 400 attributes each
    // time.
    std::string xml = "<?xml version=\"1.0\"?>\n<model version=\"12\">\n";
    for (int e = 0; e < 40; ++e) {
        xml += "  <entity name=\"Entity" + std::to_string(e) + "\" table=\"t" + std::to_string(e) + "\">\n";
        for (int a = 0; a < 10; ++a)
            xml += "    <attribute name=\"a" + std::to_string(a) + "\" type=\"text\" default=\"x\"/>\n";
        xml += "  </entity>\n";
    }
    xml += "</model>\n";
    for (auto _ : state) {
        // A new tree for each pass, so its destruction is part of the time.
        auto tree = adopt(new XMLTree());
        tree->loadXMLData(xml.data(), xml.size());
        benchmark::DoNotOptimize(tree->root());
    }
}
BENCHMARK(BM_XMLLoadModelSized)->Unit(benchmark::kMicrosecond);
