// The collation search "contains" over 10,000 rows: with one pattern for the
// statement (one searcher serves every row), with a pattern per row (a
// searcher per row), and LIKE on the same rows for scale.

#include "BenchFolder.h"
#include "Database/Database.h"
#include "Database/QueryResult.h"
#include "support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace ZDatabase;
using namespace ZFoundation;

namespace {

constexpr int kRows = 10000;

std::string modelPath()
{
    return QuilloryTest::fixturesFolder() + "/database/model.xml";
}

// 10,000 lists with French and English titles, one in four matching "equipe";
// made once per process.
Database* sampleDatabase()
{
    static Database* db = [] {
        auto* made = new Database();
        made->init(QuilloryBench::benchFile("lists-10000.sqlite").c_str(), modelPath().c_str());
        made->executeFormat("BEGIN;");
        made->executeFormat(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
            "INSERT INTO lists (id, title, note) SELECT i, CASE i %% 4 "
            "WHEN 0 THEN 'Réunion d''ÉQUIPE numéro ' || i WHEN 1 THEN 'Courses du marché ' || i "
            "WHEN 2 THEN 'Prepare the quarterly report ' || i ELSE 'Appeler le garagiste ' || i END, "
            "'equipe' FROM n;",
            kRows);
        made->executeFormat("COMMIT;");
        if (made->intForQuery("SELECT COUNT(*) FROM lists;") != kRows)
            std::abort();
        return made;
    }();
    return db;
}

void countMatches(benchmark::State& state, const char* sql)
{
    Database* db = sampleDatabase();
    int32_t matches = 0;
    for (auto _ : state)
        matches = db->intForQuery("%s", sql);
    if (matches != kRows / 4)
        state.SkipWithError("unexpected number of matches");
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_Contains10000Rows(benchmark::State& state)
{
    countMatches(state, "SELECT COUNT(*) FROM lists WHERE contains('equipe', title);");
}
BENCHMARK(BM_Contains10000Rows)->Unit(benchmark::kMillisecond);

void BM_Contains10000RowsPatternPerRow(benchmark::State& state)
{
    countMatches(state, "SELECT COUNT(*) FROM lists WHERE contains(note, title);");
}
BENCHMARK(BM_Contains10000RowsPatternPerRow)->Unit(benchmark::kMillisecond);

void BM_Like10000Rows(benchmark::State& state)
{
    countMatches(state, "SELECT COUNT(*) FROM lists WHERE title LIKE '%march%';");
}
BENCHMARK(BM_Like10000Rows)->Unit(benchmark::kMillisecond);

} // namespace
