/*
 * Drives an import as a state machine: step() runs the handler of the current phase until the
 * state leaves Working or the deadline has passed. On the object path make() fills the graph and
 * the lists of what was made, prepare() and begin() lead into the database's sliced commit, and
 * save() and commit() finish it. With a row writer, writeRows() does the whole import within the
 * Make phase. fail() and cancel() both go through undo(), which takes back what the lists hold and
 * any hold on commits.
 */
#include "Graph/GraphMLApply.h"

#include "Database/Database.h"
#include "Database/TransactionCacheSize.h"
#include "Foundation/String.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphMLDocument.h"
#include "Graph/GraphMLRowWriter.h"
#include "Graph/RegistrationPause.h"
#include "Graph/Vertex.h"

#include <algorithm>

namespace ZDatabase {

namespace {
// Elements made, and rows saved, between looks at the clock.
constexpr size_t kElementsPerLook = 64;
constexpr size_t kRowsPerSlice = 128;
// The parts' shares of the progress: making the objects, writing their
// rows; committing them comes after the progress has reached 1.
constexpr double kMadeShare = 0.2;
// Saving stops short of 1, so a progress of 1 means the phase is Commit or the import is done.
constexpr double kWrittenShare = 0.99;
} // namespace

GraphMLApply::GraphMLApply(Graph* graph, const ZFoundation::String* path, const GraphMLDocument& document)
    : _graph(graph), _path(path), _document(document)
{
    // Failed is set before anything is acquired. _graph may be null here, which step() and
    // cancel() never touch once the state is not Working.
    if (!graph || !document.problem().empty()) {
        Graph::tellGraphMLImportFailure(path, graph ? document.problem().c_str() : "no graph to import into");
        _state = State::Failed;
        return;
    }
    Database* database = graph->_database.get();
    // A null path counts as a file of 0 bytes. The cache setting is a member, so it lives as long
    // as the apply, not just for the commit.
    _cache = std::make_unique<TransactionCacheSize>(
        database, TransactionCacheSize::kibibytesForInput(path ? TransactionCacheSize::fileBytes(path->utf8()) : 0,
                                                          TransactionCacheSize::kGraphMLImportLargestKiB));
    _writer = graph->graphMLRowWriter();
    // A writer that cannot begin is dropped and the import takes the object path instead; from
    // here on a non-null _writer is what selects the path.
    if (_writer && !_writer->begin())
        _writer.reset();
    if (!_writer)
        _nodeVertices.assign(document.nodeCount(), nullptr);
    // The objects wait across turns of the run loop for the import's own commit.
    if (database && !_writer) {
        database->setCommitsHeld(true);
        _commitsHeld = true;
    }
}

GraphMLApply::~GraphMLApply() { cancel(); }

GraphMLApply::State GraphMLApply::step(Clock::time_point deadline)
{
    if (_state != State::Working)
        return _state;
    ZFoundation::ObjPtr<Graph> hold(_graph);
    bool first = true;
    // The first pass ignores the deadline, so a caller whose deadline is already over still makes
    // progress with each call.
    while (_state == State::Working && (first || Clock::now() < deadline)) {
        first = false;
        switch (_phase) {
        case Phase::Make:
            if (_writer)
                writeRows();
            else
                make(deadline);
            break;
        case Phase::Prepare:
            prepare();
            break;
        case Phase::Begin:
            begin();
            break;
        case Phase::Save:
            save(deadline);
            if (_phase == Phase::Commit)
                return _state;
            break;
        case Phase::Commit:
            commit();
            break;
        }
    }
    return _state;
}

double GraphMLApply::progress() const
{
    if (_state == State::Imported)
        return 1;
    switch (_phase) {
    case Phase::Prepare:
    case Phase::Begin:
        return kMadeShare;
    case Phase::Make: {
        size_t count = _document.elements().size();
        // With 500 of 1000 elements made this gives 0.2 * 0.5 = 0.1. _next does not move on the
        // writer path, so a document with elements stays at 0 there until it is imported.
        return count ? kMadeShare * double(_next) / double(count) : kMadeShare;
    }
    case Phase::Save:
        // save() counts whole slices, so the sum can pass the row count: 100 rows count as 128
        // after one slice, and min() holds the share at 0.99. max() avoids dividing by zero when
        // there are no rows.
        return kMadeShare + (kWrittenShare - kMadeShare) *
                                std::min(1.0, double(_savedRows) / double(std::max<size_t>(_rows.size(), 1)));
    case Phase::Commit:
        return 1;
    }
    return 0;
}

void GraphMLApply::make(Clock::time_point deadline)
{
    Graph* graph = _graph.get();
    const auto& elements = _document.elements();
    bool wasReporting = graph->_reportingChanges;
    // Reporting is off only during this slice and then gets its former value back, so changes made
    // between slices are reported as usual.
    graph->_reportingChanges = false;
    {
        RegistrationPause pause(graph->_database.get());
        do {
            // The clock is read once per batch: 150 elements go as 64, 64 and 22. An empty
            // document falls straight through to Prepare.
            size_t end = std::min(elements.size(), _next + kElementsPerLook);
            for (; _next < end; ++_next) {
                const GraphMLDocument::Element& element = elements[_next];
                if (element.kind == GraphMLDocument::Element::Kind::Node) {
                    Vertex* vertex = graph->makeGraphMLVertex(_document, _next);
                    // A slot is used up even when no vertex was made, because edges name their
                    // ends by node number; skipping one would shift every later node. The raw
                    // pointers stay valid through the references in _vertices.
                    _nodeVertices[_madeNodes++] = vertex;
                    if (vertex) {
                        _vertices.emplace_back(vertex);
                        if (vertex->row())
                            _rows.emplace_back(static_cast<DBObject*>(vertex->row()));
                    }
                } else if (Edge* edge = graph->makeGraphMLEdge(_nodeVertices[element.first],
                                                               _nodeVertices[element.second])) {
                    _edges.emplace_back(edge);
                    if (edge->row())
                        _rows.emplace_back(static_cast<DBObject*>(edge->row()));
                }
            }
        } while (_next < elements.size() && Clock::now() < deadline);
    }
    graph->_reportingChanges = wasReporting;
    if (_next == elements.size())
        _phase = Phase::Prepare;
}

// Runs to the end regardless of the deadline. Nothing enters _rows, _vertices or _edges, so a
// failure here has nothing to undo and does not go through fail().
void GraphMLApply::writeRows()
{
    Graph* graph = _graph.get();
    bool wasReporting = graph->_reportingChanges;
    graph->_reportingChanges = false;
    {
        RegistrationPause pause(graph->_database.get());
        graph->writeGraphMLRows(_document, *_writer);
    }
    graph->_reportingChanges = wasReporting;
    bool committed = _writer->commit();
    _writer.reset();
    if (!committed) {
        Graph::tellGraphMLImportFailure(_path.get(), "the rows could not be saved");
        _state = State::Failed;
        return;
    }
    graph->reloadAfterGraphMLImport();
    _state = State::Imported;
}

void GraphMLApply::prepare()
{
    // Runs while commits are still held; begin() releases them only afterwards.
    _graph->willCommitGraphMLImport(_path.get(), _rows);
    _phase = Phase::Begin;
}

void GraphMLApply::begin()
{
    Database* database = _graph->_database.get();
    if (!database) {
        // Without a database the vertices and edges already in the graph are the whole result.
        _state = State::Imported;
        return;
    }
    // The hold ends directly before the import's own commit starts, with no turn of the run loop
    // in between for another commit to slip in.
    database->setCommitsHeld(false);
    _commitsHeld = false;
    switch (database->beginSlicedCommit()) {
    case Database::SliceResult::Saving:
        _phase = Phase::Save;
        break;
    case Database::SliceResult::Written:
        _phase = Phase::Commit;
        break;
    // Already saved: the Save and Commit phases are both skipped.
    case Database::SliceResult::Saved:
        saved();
        break;
    case Database::SliceResult::Failed:
        fail("the rows could not be saved");
        break;
    }
}

void GraphMLApply::save(Clock::time_point deadline)
{
    Database* database = _graph->_database.get();
    Database::SliceResult result = Database::SliceResult::Failed;
    do {
        result = database ? database->saveCommitSlice(kRowsPerSlice) : Database::SliceResult::Failed;
        _savedRows += kRowsPerSlice;
    } while (result == Database::SliceResult::Saving && Clock::now() < deadline);
    if (result == Database::SliceResult::Written)
        _phase = Phase::Commit;
    else if (result == Database::SliceResult::Failed)
        fail("the rows could not be saved");
}

void GraphMLApply::commit()
{
    Database* database = _graph->_database.get();
    if (database && database->endSlicedCommit() == Database::SliceResult::Saved)
        saved();
    else
        fail("the rows could not be saved");
}

void GraphMLApply::saved()
{
    // Graph::commit() reinstalls the hook after its commit too; this path bypasses that method and
    // has to do it itself.
    _graph->installRegistrationHook();
    _state = State::Imported;
}

void GraphMLApply::fail(const char* why)
{
    Graph::tellGraphMLImportFailure(_path.get(), why);
    undo();
    _state = State::Failed;
}

void GraphMLApply::cancel()
{
    if (_state != State::Working)
        return;
    // The commit under way is abandoned before undo() deletes the rows it was saving.
    if ((_phase == Phase::Save || _phase == Phase::Commit) && _graph->_database)
        _graph->_database->abandonSlicedCommit();
    undo();
    _state = State::Cancelled;
}

void GraphMLApply::undo()
{
    Graph* graph = _graph.get();
    Database* database = graph->_database.get();
    // begin() clears the flag, so a hold is released once and never one that this apply did not
    // take.
    if (_commitsHeld && database)
        database->setCommitsHeld(false);
    _commitsHeld = false;
    bool wasReporting = graph->_reportingChanges;
    graph->_reportingChanges = false;
    if (database) {
        // The rows go again, quietly, links first; their vertices and edges with them.
        for (auto it = _rows.rbegin(); it != _rows.rend(); ++it)
            if ((*it)->state() == DBObject::New)
                database->deleteObject(it->get());
    } else {
        // Edges go before the vertices they join. Without a database there are no rows to delete,
        // so the objects are removed from the graph directly.
        for (auto it = _edges.rbegin(); it != _edges.rend(); ++it)
            graph->removeEdge(it->get());
        for (auto it = _vertices.rbegin(); it != _vertices.rend(); ++it)
            graph->removeVertex(it->get(), true);
    }
    graph->_reportingChanges = wasReporting;
    _rows.clear();
    _edges.clear();
    _vertices.clear();
}

} // namespace ZDatabase
