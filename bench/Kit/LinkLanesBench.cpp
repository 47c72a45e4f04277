// The link lanes model for 2,000 listed tasks with 3,000 links: the links
// set and sorted, their lanes ordered and every path and hit outline made,
// beside a plain sort of the same (from, to) pairs.
//
// Links: "near" ones the way lists are planned (the other task a few rows
// away, one in five upward), "spread" ones between any two rows, where
// nearly every pair of links crosses or nests (the lane graph's worst case).
// Counters: "levels" is the number of lanes used.

#include "Components/ListView/TaskConnectionsView/TaskLinksEnvironment.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksModel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int laneBenchRows = 2000;
constexpr int laneBenchLinks = 3000;

class LaneBenchRows : public TaskLinksEnvironment {
public:
    void updateInvertButton() override {}
    void setNeedsRedraw() override {}
    ConnectionLayoutRef selectedConnection() const override { return {}; }
    void setSelectedConnection(ConnectionLayoutRef) override {}
    ConnectionLayoutRef highlightedConnection() const override { return {}; }
    void setHighlightedConnection(ConnectionLayoutRef) override {}
    Kit::Rect frameOfRow(int64_t row) const override { return {0, 46.0 * static_cast<double>(row), 600, 46}; }
};

std::vector<std::pair<int64_t, int64_t>> laneBenchPairs(bool spread)
{
    std::mt19937 random(2000);
    std::uniform_int_distribution<int64_t> row(0, laneBenchRows - 1);
    std::geometric_distribution<int64_t> distance(0.25);
    std::vector<std::pair<int64_t, int64_t>> pairs;
    while (pairs.size() < laneBenchLinks) {
        int64_t from = row(random), to;
        if (spread) {
            to = row(random);
        } else {
            int64_t away = 1 + distance(random);
            to = random() % 5 == 0 ? from - away : from + away;
        }
        if (to != from && to >= 0 && to < laneBenchRows)
            pairs.emplace_back(from, to);
    }
    return pairs;
}

void BM_LinkLanesModel(benchmark::State& state)
{
    auto pairs = laneBenchPairs(state.range(0) != 0);
    LaneBenchRows rows;
    auto model = ZFoundation::adopt(new TaskLinksModel(&rows));
    double levels = 0;
    for (auto _ : state) {
        std::vector<ConnectionLayoutRef> links;
        links.reserve(pairs.size());
        for (auto [from, to] : pairs)
            links.push_back(ConnectionLayout::make(from, to, nullptr));
        model->setConnections(std::move(links));
        model->assignLevels(model->connections());
        model->updatePaths();
        levels = 0;
        for (const ConnectionLayoutRef& link : model->connections())
            levels = std::max(levels, link->level() + 1);
        benchmark::DoNotOptimize(model->connections().data());
    }
    state.counters["levels"] = levels;
}

void BM_PlainSortOfLinks(benchmark::State& state)
{
    auto pairs = laneBenchPairs(state.range(0) != 0);
    for (auto _ : state) {
        auto sorted = pairs;
        std::sort(sorted.begin(), sorted.end());
        benchmark::DoNotOptimize(sorted.data());
    }
}

} // namespace

BENCHMARK(BM_LinkLanesModel)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSortOfLinks)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
