// What the sync client and the GraphML import reach the model through. A
// merge runs inside one change group of the task pool, so the rows it
// registers and the commit it ends with reach the graph's observers as a
// single change after the commit.

#include "Model/Bridging/MainDataProvider.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Database/CRDT/CRDTMergeEntry.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Model/TaskPool.h"
#include "Platform/Core/UnicodeText.h"

#include <algorithm>

using ZFoundation::adopt;
using ZFoundation::String;

int64_t MainDataProvider::lastCommitTimestamp() { return database() ? database()->lastSyncTimestamp() : 0; }

bool MainDataProvider::setLastCommitTimestamp(int64_t timestamp)
{
    return database() && !graphMLImportIsApplying() && database()->setLastSyncTimestamp(timestamp);
}

bool MainDataProvider::graphMLImportIsApplying() const
{
    // Its rows are in the file's open transaction until they are committed,
    // and may still be taken back: no message carries them, none is merged.
    return std::any_of(_graphMLImports.begin(), _graphMLImports.end(), [](const auto& held) {
        auto run = held.lock();
        return run && run->isApplying();
    });
}

std::optional<std::string> MainDataProvider::JSONDataToCommit(int64_t& timestamp)
{
    if (!database() || graphMLImportIsApplying())
        return std::nullopt;
    int64_t since = lastCommitTimestamp();
    int64_t newest = since;
    auto message = adopt(database()->changesJSONSince(since, newest));
    if (!message)
        return std::nullopt;
    timestamp = std::max(since, newest);
    return message->utf8();
}

bool MainDataProvider::updateWithJSONData(std::string_view bytes)
{
    // Checked on the bytes, before they are validated and widened to UTF-16.
    if (!database() || !taskPool() || graphMLImportIsApplying() || bytes.size() > ZCRDT::kMergeMaxTextBytes || !Platform::isValidUTF8(bytes))
        return false;
    auto text = adopt(String::fromUTF8(bytes));
    beginGroup();
    bool merged = database()->mergeJSON(text.get());
    commitGroup();
    return merged;
}

bool MainDataProvider::importGraphML(const std::string& path)
{
    if (!taskPool())
        return false;
    return taskPool()->importGraphML(adopt(String::fromUTF8(path)).get());
}

std::shared_ptr<ZDatabase::GraphMLImportRun> MainDataProvider::beginGraphMLImport(
    const std::string& path, ZDatabase::GraphMLImportRun::Progress progress,
    ZDatabase::GraphMLImportRun::Completion completion)
{
    if (!taskPool())
        return nullptr;
    std::erase_if(_graphMLImports, [](const auto& run) { return run.expired(); });
    auto run = ZDatabase::GraphMLImportRun::start(taskPool(), path, std::move(progress), std::move(completion));
    _graphMLImports.push_back(run);
    return run;
}
