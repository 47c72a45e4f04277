// Importing an XML data file of N tasks (projects of 30 linked in a chain,
// every tenth task tagged) into a new task database file, at 4,000 and
// 40,000 tasks in one run: the larger should take at most 12 times the
// smaller. Each size reports the file's size ("inputMB"), the most memory
// an import of it added ("peakMB") and what stays resident after it, in the
// task pool and the database's caches ("keptMB"), over the file's size and
// over what a fresh start from the imported file holds for the same data
// ("dataMB").

#include "BenchFolder.h"
#include "BenchModel.h"
#include "Foundation/String.h"
#include "Model/DataManager.h"
#include "Model/XMLDataImport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kProject = 30;

std::string writeDataFile(int64_t tasks)
{
    std::string path = QuilloryBench::benchFile("data-" + std::to_string(tasks) + ".xml");
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<list title=\"Imported\">\n";
    out << "<tag id=\"t\" title=\"Tagged\" color=\"2\"/>\n<delegate id=\"d\" name=\"Ann\"/>\n";
    for (int64_t i = 0; i < tasks; ++i) {
        out << "<task id=\"" << i << "\" complete=\"" << (i % 4 == 0 ? "true" : "false") << "\"><title>Task " << i
            << "</title><notes>Notes of task " << i << "</notes>";
        if (i % 10 == 0)
            out << "<tag id=\"t\"/>";
        if (i % 50 == 1)
            out << "<delegate id=\"d\"/>";
        out << "</task>\n";
        if (i % kProject != 0)
            out << "<edge source=\"" << i - 1 << "\" target=\"" << i << "\"/>\n";
    }
    out << "</list>\n";
    return path;
}

void BM_XMLDataImport(benchmark::State& state)
{
    std::string file = writeDataFile(state.range(0));
    auto path = ZFoundation::adopt(ZFoundation::String::fromUTF8(file));
    int round = 0;
    QuilloryBench::MemoryFigures memory;
    for (auto _ : state) {
        state.PauseTiming();
        std::string data = QuilloryBench::benchFile("import-" + std::to_string(state.range(0)) + "-" +
                                                    std::to_string(round++) + ".sqlite");
        auto manager = ZFoundation::adopt(new DataManager());
        if (!manager->init(ZFoundation::adopt(ZFoundation::String::fromUTF8(data)).get())) {
            state.SkipWithError("cannot open the database");
            break;
        }
        QuilloryBench::AddedMemory added;
        state.ResumeTiming();
        if (!importDataFromXMLFile(path.get(), manager->taskPool()))
            state.SkipWithError("import failed");
        state.PauseTiming();
        memory.noteRun(added);
        manager = nullptr;
        if (!memory.hasData())
            QuilloryBench::noteLoadedData(memory, data);
        ZDatabase::removeDatabaseFiles(data);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    memory.report(state, static_cast<double>(std::filesystem::file_size(file)));
}

} // namespace

BENCHMARK(BM_XMLDataImport)->Arg(4000)->Arg(40000)->Arg(400000)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
