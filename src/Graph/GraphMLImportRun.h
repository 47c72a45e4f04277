#pragma once
// A GraphML import that leaves the main thread free while the file is read:
// a worker thread reads the file into a document (GraphMLDocument) within
// the graph's limits, telling its progress, then the main run loop imports
// the document into the graph in one commit (Graph::importGraphMLDocument).
// A run cancelled before that imports nothing. Started, cancelled and
// finished on the main thread; progress and completion are told there, the
// completion once. The run keeps itself and the graph alive until it has
// finished; the worker holds neither.

#include "Foundation/Object.h"

#include <functional>
#include <memory>
#include <string>

namespace Platform {
class OperationQueue;
}

namespace ZDatabase {

class Graph;

class GraphMLImportRun : public std::enable_shared_from_this<GraphMLImportRun> {
public:
    enum class Outcome { Imported, Failed, Cancelled };
    // The share of the file read (0 to 1, rising).
    using Progress = std::function<void(double done)>;
    using Completion = std::function<void(Outcome outcome)>;

    static std::shared_ptr<GraphMLImportRun> start(Graph* graph, const std::string& path, Progress progress,
                                                   Completion completion);
    ~GraphMLImportRun();
    GraphMLImportRun(const GraphMLImportRun&) = delete;
    GraphMLImportRun& operator=(const GraphMLImportRun&) = delete;

    // Nothing more is imported; the completion hears Cancelled now. Does
    // nothing once the run has finished.
    void cancel();
    // Waits up to `seconds` for the file to be read; once it is, imports it
    // now. True when the run has finished (the completion has run).
    bool finishWithin(double seconds);
    bool isFinished() const { return _finished; }
    // The queue the files are read on, one at a time (tests suspend it to
    // hold a run in its reading).
    static Platform::OperationQueue& readingQueue();

private:
    struct Reading;
    GraphMLImportRun() = default;
    // The file has been read (or the run was cancelled): the import.
    void apply();
    void finish(Outcome outcome);

    std::shared_ptr<Reading> _reading;
    ZFoundation::ObjPtr<Graph> _graph;
    std::string _path;
    Progress _progress;
    Completion _completion;
    std::shared_ptr<GraphMLImportRun> _self;
    bool _finished = false;
};

} // namespace ZDatabase
