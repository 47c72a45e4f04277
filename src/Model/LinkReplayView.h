#pragma once
// The links of a graph as they were before a change, then the change
// replayed one link at a time: the graph's links and the removed ones not
// yet replayed, minus the inserted ones not yet replayed. A "removed" link
// may still be in the graph (the pool replays the links at the edge of a
// new cycle as removed); the view hides it once replayed. Answers only
// what the task pool's layer rules read (a task's links either way, the
// targets below it, the enablers above), each in time proportional to the task's own links, so
// replaying a change does not copy the graph.

#include "Graph/Edge.h"
#include "Graph/IGraph.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class LinkReplayView {
public:
    // `inserted` and `removed` are the change's links (either may be null);
    // the graph already holds the inserted and no longer the removed ones.
    LinkReplayView(const ZDatabase::IGraph& graph, const ZFoundation::Set* inserted, const ZFoundation::Set* removed);

    // A removed link is replayed: it leaves the view.
    void removeLink(ZDatabase::Edge* link);
    // An inserted link is replayed: it joins the view.
    void insertLink(ZDatabase::Edge* link);

    bool hasIncomingLinks(const ZDatabase::Vertex* task) const;
    bool hasLinks(const ZDatabase::Vertex* task) const;
    // The targets of the task's links in the view (a target may repeat).
    void appendTargets(const ZDatabase::Vertex* task, std::vector<ZDatabase::Vertex*>& targets) const;
    // The sources of the links into the task in the view (a source may repeat).
    void appendSources(const ZDatabase::Vertex* task, std::vector<ZDatabase::Vertex*>& sources) const;

private:
    using Index = std::unordered_map<const ZDatabase::Vertex*, std::vector<ZDatabase::Edge*>>;
    void addExtra(ZDatabase::Edge* link);
    bool anyShown(ZDatabase::EdgeIterator* links) const;

    const ZDatabase::IGraph& _graph;
    std::unordered_set<ZDatabase::Edge*> _hidden;
    std::unordered_set<ZDatabase::Edge*> _extra;
    Index _extraBySource;
    Index _extraByTarget;
};
