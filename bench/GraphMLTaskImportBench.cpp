// Importing a GraphML chain of N nodes (each with a title) into the task
// model of a new facade: in one go (the file read into a document, then
// applied to the task pool), beside the reading alone, and as the window
// imports it (read on a worker, applied in slices by the main run loop),
// which reports the longest time the loop was held ("longest_turn_ms"),
// against the one-go import's whole time in the same run.
// Each import reports the most memory it added ("peakMB") and what stays
// resident after it ("keptMB"), over the file's size and over what a fresh
// start from the imported file holds for the same data ("dataMB").

#include "BenchFolder.h"
#include "BenchModel.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/GraphMLDocument.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/TaskPool.h"
#include "Platform/Core/RunLoop.h"
#include "support/GraphMLFiles.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

namespace {

std::string writeChain(int nodes)
{
    std::string path = QuilloryBench::benchFile("tasks-" + std::to_string(nodes) + ".graphml");
    GraphMLTest::writeChain(path, nodes);
    return path;
}

void BM_GraphMLTaskImportRead(benchmark::State& state)
{
    std::string file = writeChain(int(state.range(0)));
    for (auto _ : state) {
        ZDatabase::GraphMLDocument document;
        document.read(file, ZDatabase::GraphMLLimits());
        if (!document.problem().empty())
            state.SkipWithError("the file could not be read");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Runs `import(facade, file)` once an iteration, timed, into the model of a
// new facade over an empty private database, and reports the memory it
// added, over the file's size and over what a fresh start from the
// imported file holds for the same data.
template <class Import>
void runImports(benchmark::State& state, Import&& import)
{
    std::string file = writeChain(int(state.range(0)));
    QuilloryBench::MemoryFigures memory;
    for (auto _ : state) {
        state.PauseTiming();
        auto facade = std::make_unique<MainDataProvider>();
        if (!facade->initWithDataOverrides({})) {
            state.SkipWithError("cannot open the database");
            break;
        }
        QuilloryBench::AddedMemory added;
        state.ResumeTiming();
        if (!import(*facade, file))
            state.SkipWithError("import failed");
        state.PauseTiming();
        memory.noteRun(added);
        const std::string imported = facade->openedPath();
        facade = nullptr;
        if (!memory.hasData())
            QuilloryBench::noteLoadedData(memory, imported);
        ZDatabase::removeDatabaseFiles(imported);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    memory.report(state, static_cast<double>(std::filesystem::file_size(file)));
}

void BM_GraphMLTaskImport(benchmark::State& state)
{
    runImports(state, [](MainDataProvider& facade, const std::string& file) {
        return facade.taskPool()->importGraphML(QuilloryBench::text(file).get());
    });
}

void BM_GraphMLWindowImport(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    double longest = 0;
    auto* loop = Platform::RunLoop::main();
    runImports(state, [&](MainDataProvider& facade, const std::string& file) {
        bool imported = false;
        bool ended = false;
        auto run = facade.beginGraphMLImport(file, {}, [&](ZDatabase::GraphMLImportRun::Outcome outcome) {
            imported = outcome == ZDatabase::GraphMLImportRun::Outcome::Imported;
            ended = true;
        });
        // A timer every millisecond: the longest gap between its firings is
        // the longest the loop was held.
        Clock::time_point last = Clock::now();
        auto timer = loop->addTimer(0.001, 0.001, [&] {
            Clock::time_point now = Clock::now();
            longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
        });
        loop->runUntil([&] { return ended; }, 600);
        loop->removeTimer(timer);
        longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - last).count());
        return imported;
    });
    state.counters["longest_turn_ms"] = longest;
}

} // namespace

BENCHMARK(BM_GraphMLWindowImport)->Arg(3000)->Arg(30000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLTaskImportRead)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphMLTaskImport)->Arg(3000)->Arg(30000)->Arg(300000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
