// The CSV export of 10,000 tasks in 50 lists through the facade, beside a
// plain C++ loop that formats the same values, held in a vector, with the
// same field escaping and date form.

#include "Foundation/StringExtensions.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/ISO8601Date.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Measures how long the facade takes to export its tasks as CSV, against a loop that builds the
// same columns straight from a vector. plainTasks() is the one source of values: facade() stores
// them through the wrappers once, and the plain loop reads them directly. Both benchmarks report
// the length of their text as "chars", so the two outputs can be compared in size.
constexpr int kTasks = 10000;
constexpr int kLists = 50;

struct PlainTask {
    std::u16string title, notes, list;
    double dueDate;
    bool hasDueDate, complete;
};

// Widens byte by byte, which is correct for ASCII only.
std::u16string text(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::vector<PlainTask> plainTasks()
{
    std::vector<PlainTask> tasks;
    // The remainders mix the cases: every 7th title has a comma and every 3rd task has notes with
    // a line break, both of which need escaping. Task 0 has everything set; task 1 has a plain
    // title, no notes, no due date and is open.
    for (int i = 0; i < kTasks; ++i)
        tasks.push_back({text("Task " + std::to_string(i) + (i % 7 ? "" : ", with a comma")),
                         i % 3 ? u"" : text("Notes of " + std::to_string(i) + "\nsecond line"),
                         text("List " + std::to_string(i % kLists)), 800000000.0 + i * 60, i % 2 == 0, i % 5 == 0});
    return tasks;
}

MainDataProvider& facade()
{
    static std::unique_ptr<MainDataProvider> provider = [] {
        auto made = std::make_unique<MainDataProvider>();
        if (!made->initWithDataOverrides({}))
            std::abort();
        std::vector<ListWrapper*> lists;
        for (int i = 0; i < kLists; ++i) {
            lists.push_back(made->createNewList());
            lists.back()->setTitle(text("List " + std::to_string(i)));
        }
        for (const PlainTask& plain : plainTasks()) {
            // Skips the five characters of "List " and parses the rest, so "List 12" selects
            // lists[12].
            TaskWrapper* task = made->createNewTaskInList(lists[std::stoi(std::string(plain.list.begin() + 5, plain.list.end()))]);
            task->setTitle(plain.title);
            task->setNotes(plain.notes);
            task->setDueDate(plain.dueDate);
            task->setHasDueDate(plain.hasDueDate);
            task->setComplete(plain.complete);
        }
        if (!made->commitChanges())
            std::abort();
        return made;
    }();
    return *provider;
}

void BM_CSVExportFacade10k(benchmark::State& state)
{
    // Fetched before the loop, so filling the database is not timed.
    MainDataProvider& provider = facade();
    size_t length = 0;
    for (auto _ : state)
        length = provider.csvString().size();
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_CSVExportFacade10k)->Unit(benchmark::kMillisecond);

void BM_CSVExportPlainLoop10k(benchmark::State& state)
{
    using ZFoundation::zx_stringByEscapingAsCSVValue;
    std::vector<PlainTask> tasks = plainTasks();
    size_t length = 0;
    for (auto _ : state) {
        std::u16string out = u"Title,Notes,Due Date,Completed,Delegate,Location,List\n";
        for (const PlainTask& task : tasks) {
            out += zx_stringByEscapingAsCSVValue(task.title) + u',' + zx_stringByEscapingAsCSVValue(task.notes) + u',';
            // Without a due date the column stays empty, but its commas are still written.
            if (task.hasDueDate)
                out += Platform::iso8601UTCString(task.dueDate).value_or(u"");
            // Closes the date column, writes the completed flag and leaves Delegate and Location
            // empty. Before escaping, task 1 reads "Task 1,,,false,,,List 1", seven columns as in
            // the header.
            out += task.complete ? u",true,,," : u",false,,,";
            out += zx_stringByEscapingAsCSVValue(task.list) + u'\n';
        }
        length = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["chars"] = double(length);
}
BENCHMARK(BM_CSVExportPlainLoop10k)->Unit(benchmark::kMillisecond);

} // namespace
