// Start-up over a 10,000-task default database (BenchModel.h: 20 lists,
// links in projects of 30, a quarter complete, some tasks delegated, placed
// and tagged, no due dates): the facade opens the file, then every container
// and graph of the catalogue is built and read; beside it, a plain C read of
// every row of every table through SQLite, each column's value taken.

#include "BenchCatalogue.h"
#include "BenchFolder.h"
#include "BenchModel.h"
#include "Model/Bridging/ListWrapper.h"
#include "Platform/Core/ProcessArguments.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compares opening the application's model with reading the same file through bare SQLite.
// startUpFile builds the database on first use and hands both benchmarks its path and the row id
// of its tag. The first benchmark opens it through a new facade on each pass and reads a
// LiveCatalogue; the second opens a read-only connection and walks the tables. Each reports the
// rows of one pass.
struct StartUpFile {
    std::string path;
    int64_t tag = 0;
};

// The default database, made once under a data folder of the process's own.
const StartUpFile& startUpFile()
{
    // A function-local static runs the lambda once, so later calls get the finished file at no
    // cost.
    static const StartUpFile* made = [] {
        auto* file = new StartUpFile();
        std::string home = QuilloryBench::benchFile("start-up-home");
        // Must come before init(), which is given no path. The variable stays set, so the facades
        // made later by the benchmark find the same database.
        setenv("XDG_DATA_HOME", home.c_str(), 1);
        Platform::setProcessArguments({});
        auto facade = std::make_unique<MainDataProvider>();
        if (!facade->init())
            std::abort();
        std::vector<TaskList*> lists;
        for (int i = 0; i < QuilloryBench::kLists; ++i) {
            ListWrapper* list = facade->createNewList();
            list->setTitle(u"List " + std::u16string(1, char16_t(u'A' + i)));
            lists.push_back(list->list());
        }
        TagWrapper* tag = facade->createNewTag();
        tag->setTitle(u"errand");
        QuilloryBench::fillTaskDatabase(facade->dataManager(), lists, tag->tag(),
                                        [&facade] { return facade->commitChanges(); });
        // Only the row id is kept, because the facade that made the tag ends with this lambda; the
        // benchmark looks the tag up again in its own facade.
        file->tag = tag->tag()->rowid();
        sqlite3* connection = facade->dataManager()->database()->connection();
        // The name belongs to the connection, so it is copied into a string that outlives it.
        file->path = sqlite3_db_filename(connection, "main");
        // Moves the write-ahead log into the main file and empties it, so that later opens need
        // not read the rows out of a log.
        sqlite3_exec(connection, "PRAGMA wal_checkpoint(TRUNCATE);", nullptr, nullptr, nullptr);
        return file;
    }();
    return *made;
}

void BM_StartUpFacadeAndCatalogue(benchmark::State& state)
{
    const StartUpFile& file = startUpFile();
    Platform::setProcessArguments({});
    uint64_t rows = 0;
    for (auto _ : state) {
        auto facade = std::make_unique<MainDataProvider>();
        if (!facade->init())
            std::abort();
        {
            // The inner block ends the catalogue before the facade it was built on is reset. Both
            // teardowns fall inside the timed loop.
            QuilloryBench::LiveCatalogue live(facade.get(), facade->tagWithID(file.tag));
            benchmark::DoNotOptimize(rows = live.read());
        }
        facade.reset();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StartUpFacadeAndCatalogue)->Unit(benchmark::kMillisecond);

// Baseline: every row of every table, every column read.
void BM_StartUpPlainCReadOfEveryRow(benchmark::State& state)
{
    const StartUpFile& file = startUpFile();
    uint64_t rows = 0;
    for (auto _ : state) {
        sqlite3* connection = nullptr;
        if (sqlite3_open_v2(file.path.c_str(), &connection, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
        std::vector<std::string> tables;
        sqlite3_stmt* list = nullptr;
        // The names are collected and this statement finalized before any table is read.
        sqlite3_prepare_v2(connection, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW)
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        sqlite3_finalize(list);
        // Starts again on each pass, so the counter shows one pass and not the sum of them.
        rows = 0;
        uint64_t bytes = 0;
        for (const std::string& table : tables) {
            sqlite3_stmt* select = nullptr;
            // The quotes let a table name that is also an SQL keyword parse.
            if (sqlite3_prepare_v2(connection, ("SELECT * FROM \"" + table + "\"").c_str(), -1, &select, nullptr) !=
                SQLITE_OK)
                std::abort();
            int columns = sqlite3_column_count(select);
            while (sqlite3_step(select) == SQLITE_ROW) {
                ++rows;
                for (int c = 0; c < columns; ++c) {
                    // Reading each value by its stored type avoids conversions. Adding something
                    // from it to bytes, which goes to DoNotOptimize, keeps the reads in use.
                    switch (sqlite3_column_type(select, c)) {
                    case SQLITE_INTEGER:
                        bytes += uint64_t(sqlite3_column_int64(select, c)) & 1;
                        break;
                    case SQLITE_FLOAT:
                        bytes += sqlite3_column_double(select, c) > 0;
                        break;
                    case SQLITE_NULL:
                        break;
                    default:
                        // Text and blobs land here. The blob call comes first so that the length
                        // asked for next describes the value as stored, without a text conversion.
                        sqlite3_column_blob(select, c);
                        bytes += uint64_t(sqlite3_column_bytes(select, c));
                    }
                }
            }
            sqlite3_finalize(select);
        }
        benchmark::DoNotOptimize(bytes);
        sqlite3_close_v2(connection);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_StartUpPlainCReadOfEveryRow)->Unit(benchmark::kMillisecond);

} // namespace
