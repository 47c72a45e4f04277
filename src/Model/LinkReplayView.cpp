/*
 * Overlays a graph with two sets, so that links can appear and vanish without touching the graph.
 * _hidden masks links the graph holds, and _extra, indexed by source and by target, adds links it
 * may lack. The constructor sets up the state before the change, removeLink and insertLink step
 * towards the state after it, and the queries combine unmasked graph links with the extra ones.
 * The view keeps plain pointers, so graph and links must outlive it.
 */
#include "Model/LinkReplayView.h"

#include "Foundation/Set.h"

#include <memory>

using ZDatabase::Edge;
using ZDatabase::EdgeIterator;
using ZDatabase::Vertex;

LinkReplayView::LinkReplayView(const ZDatabase::IGraph& graph, const ZFoundation::Set* inserted,
                               const ZFoundation::Set* removed)
    : _graph(graph)
{
    if (inserted)
        for (ZFoundation::Object* link : *inserted)
            _hidden.insert(static_cast<Edge*>(link));
    if (removed)
        for (ZFoundation::Object* link : *removed)
            addExtra(static_cast<Edge*>(link));
}

void LinkReplayView::addExtra(Edge* link)
{
    // The set keeps a link from entering the indexes twice; removeLink relies on it to know
    // whether the indexes hold the link.
    if (!_extra.insert(link).second)
        return;
    _extraBySource[link->source()].push_back(link);
    _extraByTarget[link->target()].push_back(link);
}

void LinkReplayView::removeLink(Edge* link)
{
    if (_extra.erase(link)) {
        std::erase(_extraBySource[link->source()], link);
        std::erase(_extraByTarget[link->target()], link);
    }
    // The graph may still hold it (a link at the edge of a new cycle).
    _hidden.insert(link);
}

void LinkReplayView::insertLink(Edge* link)
{
    // The graph already holds an inserted link, so once unmasked and also added as an extra, its
    // target can come up twice.
    _hidden.erase(link);
    addExtra(link);
}

// Takes ownership of the iterator and deletes it even when the search stops at the first shown
// link.
bool LinkReplayView::anyShown(EdgeIterator* links) const
{
    std::unique_ptr<EdgeIterator> owned(links);
    while (owned && owned->next())
        if (!_hidden.count(owned->current()))
            return true;
    return false;
}

bool LinkReplayView::hasIncomingLinks(const Vertex* task) const
{
    auto extra = _extraByTarget.find(task);
    if (extra != _extraByTarget.end() && !extra->second.empty())
        return true;
    // The graph is asked first, so no iterator is made for a task without links into it.
    return _graph.hasIncomingEdges(task) && anyShown(_graph.incomingEdgesIterator(task));
}

bool LinkReplayView::hasLinks(const Vertex* task) const
{
    if (hasIncomingLinks(task))
        return true;
    auto extra = _extraBySource.find(task);
    if (extra != _extraBySource.end() && !extra->second.empty())
        return true;
    return _graph.hasOutgoingEdges(task) && anyShown(_graph.outgoingEdgesIterator(task));
}

void LinkReplayView::appendTargets(const Vertex* task, std::vector<Vertex*>& targets) const
{
    if (_graph.hasOutgoingEdges(task)) {
        std::unique_ptr<EdgeIterator> links(_graph.outgoingEdgesIterator(task));
        while (links && links->next())
            if (!_hidden.count(links->current()))
                targets.push_back(links->current()->target());
    }
    auto extra = _extraBySource.find(task);
    if (extra != _extraBySource.end())
        for (Edge* link : extra->second)
            targets.push_back(link->target());
}

void LinkReplayView::appendSources(const Vertex* task, std::vector<Vertex*>& sources) const
{
    if (_graph.hasIncomingEdges(task)) {
        std::unique_ptr<EdgeIterator> links(_graph.incomingEdgesIterator(task));
        while (links && links->next())
            if (!_hidden.count(links->current()))
                sources.push_back(links->current()->source());
    }
    auto extra = _extraByTarget.find(task);
    if (extra != _extraByTarget.end())
        for (Edge* link : extra->second)
            sources.push_back(link->source());
}
