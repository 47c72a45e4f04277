// The merge of a change message of new tasks into an empty synced
// database, at 20,000 tasks and at ten times as many in the same run: the
// time should grow near ten times. The memory the merge adds at its peak
// ("peakMB") and what stays resident after it ("keptMB": the merged objects
// stay in the database's caches) are reported over the message's size and
// over what a fresh start from the merged file holds for the same data
// ("dataMB").
// Each task carries a title, notes and dates, so
// that a task takes about as many message bytes as a real one.

#include "BenchModel.h"
#include "Database/CRDT/CRDTDatabase.h"
#include "Platform/Core/Paths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

using namespace ZFoundation;

namespace {

std::string largeMergeSchema() { return Platform::bundleResourcePath("main", "crdt").value_or(""); }

struct LargeMessage {
    std::string folder;
    std::string emptyFile;
    std::string text;
};

// One message per size, made once: the rows written by SQL into a source
// database (the triggers stamp them), its whole change message taken.
const LargeMessage& largeMessage(int tasks)
{
    static std::map<int, LargeMessage> made;
    auto found = made.find(tasks);
    if (found != made.end())
        return found->second;
    LargeMessage m;
    m.folder = (std::filesystem::temp_directory_path() / "quillory-large-merge-XXXXXX").string();
    if (!mkdtemp(m.folder.data()))
        std::abort();
    {
        auto source = adopt(new ZCRDT::CRDTDatabase());
        source->init((m.folder + "/source.sqlite").c_str(), largeMergeSchema().c_str());
        bool ok = source->isOpen() && source->executeFormat("BEGIN;") &&
                  source->executeFormat(
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
                      "INSERT INTO tasks (id, _uuid, _timestamp, title, notes, complete, hasDueDate, dueDate, "
                      "creationDate, orderIndex, groupIndex) SELECT i, randomblob(16), i, 'Task number ' || i, "
                      "'Notes of task ' || i || ': what is needed, who to ask and when it is due.', 0, 1, "
                      "800000000 + i, 790000000 + i, 1, -1 FROM n;",
                      tasks) &&
                  source->executeFormat("COMMIT;");
        int64_t newest = 0;
        auto text = ok ? adopt(source->changesJSONSince(0, newest)) : ObjPtr<String>();
        if (!text)
            std::abort();
        m.text = text->utf8();
    }
    m.emptyFile = m.folder + "/empty.sqlite";
    auto fresh = adopt(new ZCRDT::CRDTDatabase());
    fresh->init(m.emptyFile.c_str(), largeMergeSchema().c_str());
    std::atexit([] {
        for (auto& entry : made)
            std::filesystem::remove_all(entry.second.folder);
    });
    return made.emplace(tasks, std::move(m)).first->second;
}

void BM_SyncedMergeNewTasks(benchmark::State& state)
{
    const int tasks = int(state.range(0));
    const LargeMessage& m = largeMessage(tasks);
    auto message = adopt(String::fromUTF8(m.text));
    QuilloryBench::MemoryFigures memory;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string copy = m.folder + "/merged.sqlite";
        ZDatabase::removeDatabaseFiles(copy);
        std::filesystem::copy_file(m.emptyFile, copy);
        auto db = adopt(new ZCRDT::CRDTDatabase());
        db->init(copy.c_str(), largeMergeSchema().c_str());
        QuilloryBench::AddedMemory added;
        state.ResumeTiming();
        if (!db->mergeJSON(message.get()))
            state.SkipWithError("merge failed");
        state.PauseTiming();
        memory.noteRun(added);
        if (db->intForQuery("SELECT count(*) FROM tasks;") != tasks)
            state.SkipWithError("merge incomplete");
        db.reset();
        if (!memory.hasData())
            QuilloryBench::noteLoadedData(memory, copy);
        state.ResumeTiming();
    }
    memory.report(state, double(m.text.size()));
}
BENCHMARK(BM_SyncedMergeNewTasks)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace
