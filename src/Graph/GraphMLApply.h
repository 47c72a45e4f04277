#pragma once
// A GraphML document applied to a graph a slice at a time, so that the run
// loop can turn between slices (the import from the window), or in one go
// (Graph::importGraphMLDocument). Every node becomes a vertex of the graph's
// default class with its typed properties, every edge whose ends were read
// before it an edge; then the rows are saved in one commit whose first pass
// saves them a slice at a time (Database::beginSlicedCommit), after what the
// graph does before an import's commit (Graph::willCommitGraphMLImport).
// Until the rows are committed the apply can be cancelled; a failed save
// takes its objects back: nothing of the document stays either way. Other
// commits are refused meanwhile. Where the graph writes its rows straight
// into the file (GraphMLRowWriter) everything runs in the first slice. Main
// thread only; the document must outlive the apply.

#include "Foundation/Object.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

namespace ZFoundation {
class String;
}

namespace ZDatabase {

class DBObject;
class Edge;
class Graph;
class GraphMLDocument;
class GraphMLRowWriter;
class TransactionCacheSize;
class Vertex;

class GraphMLApply {
public:
    enum class State { Working, Imported, Failed, Cancelled };
    using Clock = std::chrono::steady_clock;

    // A document that was not read whole fails at once, with its message.
    GraphMLApply(Graph* graph, const ZFoundation::String* path, const GraphMLDocument& document);
    // Cancels a running apply.
    ~GraphMLApply();
    GraphMLApply(const GraphMLApply&) = delete;
    GraphMLApply& operator=(const GraphMLApply&) = delete;

    // Works until the deadline has passed, at least one piece of work; a
    // slice also ends once every row is written, before they are committed
    // (the progress is 1 from then on), so that the caller can still cancel.
    State step(Clock::time_point deadline);
    State state() const { return _state; }
    // The share done, 0 to 1, rising, weighted by the parts' usual cost.
    double progress() const;
    // While working: nothing of the document stays; Cancelled.
    void cancel();

private:
    enum class Phase { Make, Prepare, Begin, Save, Commit };
    void make(Clock::time_point deadline);
    void writeRows();
    void prepare();
    void begin();
    void save(Clock::time_point deadline);
    void commit();
    void saved();
    void fail(const char* why);
    void undo();

    ZFoundation::ObjPtr<Graph> _graph;
    ZFoundation::ObjPtr<const ZFoundation::String> _path;
    const GraphMLDocument& _document;
    std::unique_ptr<TransactionCacheSize> _cache;
    std::unique_ptr<GraphMLRowWriter> _writer;
    State _state = State::Working;
    Phase _phase = Phase::Make;
    bool _commitsHeld = false;
    // The next element to make, and what each node became.
    size_t _next = 0;
    size_t _madeNodes = 0;
    std::vector<Vertex*> _nodeVertices;
    // What was made, to be taken back.
    std::vector<ZFoundation::ObjPtr<Vertex>> _vertices;
    std::vector<ZFoundation::ObjPtr<Edge>> _edges;
    std::vector<ZFoundation::ObjPtr<DBObject>> _rows;
    size_t _savedRows = 0;
};

} // namespace ZDatabase
