#pragma once
// A GraphML import that leaves the main thread free: a worker thread reads
// the file into a document (GraphMLDocument) within the graph's limits,
// telling its progress; then the main run loop applies the document to the
// graph a slice at a time (GraphMLApply), the loop turning between slices,
// the progress moving on through the apply; the rows land in one commit, in
// the last slice. A run cancelled before then imports nothing. Started,
// cancelled and finished on the main thread; progress and completion are
// told there, the completion once. The run keeps itself and the graph
// alive until it has finished; the worker holds neither.

#include "Foundation/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform {
class OperationQueue;
}

namespace ZDatabase {

class Graph;
class GraphMLApply;

class GraphMLImportRun : public std::enable_shared_from_this<GraphMLImportRun> {
public:
    enum class Outcome { Imported, Failed, Cancelled };
    // The share of the import done (0 to 1, rising): the reading, then the apply.
    using Progress = std::function<void(double done)>;
    using Completion = std::function<void(Outcome outcome)>;

    static std::shared_ptr<GraphMLImportRun> start(Graph* graph, const std::string& path, Progress progress,
                                                   Completion completion);
    ~GraphMLImportRun();
    GraphMLImportRun(const GraphMLImportRun&) = delete;
    GraphMLImportRun& operator=(const GraphMLImportRun&) = delete;

    // Nothing is imported; the completion hears Cancelled now. Does nothing
    // once the run has finished: false then.
    bool cancel();
    // Waits up to `seconds` for the file to be read; once it is, imports it
    // now, in one go. True when the run has finished (the completion has run).
    bool finishWithin(double seconds);
    bool isFinished() const { return _finished; }
    // The document is being applied (the rows are made or saved).
    bool isApplying() const { return _apply != nullptr; }
    // How long one slice of the apply may run before the loop turns.
    static constexpr double kSliceSeconds = 0.012;
    // The queue the files are read on, one at a time (tests suspend it to
    // hold a run in its reading).
    static Platform::OperationQueue& readingQueue();

private:
    struct Reading;
    GraphMLImportRun() = default;
    // The file has been read: the apply begins, its first slice now.
    void apply();
    // One slice of the apply, then the next posted to the loop, up to `seconds`.
    void applySlice(double seconds);
    // Told only when it has risen.
    void tell(double done);
    void finish(Outcome outcome);

    std::shared_ptr<Reading> _reading;
    std::unique_ptr<GraphMLApply> _apply;
    ZFoundation::ObjPtr<Graph> _graph;
    std::string _path;
    Progress _progress;
    Completion _completion;
    std::shared_ptr<GraphMLImportRun> _self;
    bool _finished = false;
    double _told = 0;
};

} // namespace ZDatabase
