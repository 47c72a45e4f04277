/*
 * A directed graph of links, stored by index, that is taken apart in rounds: sources gives the
 * links with no incoming edge left, and remove takes them out and lowers the counts of their
 * successors. Indexes stay valid throughout, because removal only clears a presence flag.
 */
#include "Components/ListView/TaskConnectionsView/HlpGraph.h"

HlpGraph::HlpGraph(const std::vector<ConnectionLayoutRef>& vertices)
{
    _links.reserve(vertices.size());
    // Null and equal links are dropped, so each index matches its position in _links.
    for (const ConnectionLayoutRef& link : vertices)
        if (link && _indexes.emplace(link, _links.size()).second)
            _links.push_back(link);
    size_t n = _links.size();
    _outgoings.resize(n);
    _incomingCounts.assign(n, 0);
    _present.assign(n, true);
    if (n <= maxVerticesForEdgeBits)
        _edgeBits.assign(n * n, false);
    _remaining = n;
}

size_t HlpGraph::indexOf(const ConnectionLayoutRef& link) const
{
    auto found = _indexes.find(link);
    return found == _indexes.end() ? npos : found->second;
}

void HlpGraph::addEdge(const ConnectionLayoutRef& from, const ConnectionLayoutRef& to)
{
    addEdge(indexOf(from), indexOf(to));
}

// Unknown or removed ends are ignored, and a repeated edge is counted once.
void HlpGraph::addEdge(size_t from, size_t to)
{
    size_t n = _links.size();
    if (from >= n || to >= n || !_present[from] || !_present[to])
        return;
    if (!markEdge(from, to))
        return;
    _outgoings[from].push_back(to);
    ++_incomingCounts[to];
}

// Still true for an edge whose ends were removed.
bool HlpGraph::hasEdge(size_t from, size_t to) const
{
    size_t n = _links.size();
    if (from >= n || to >= n)
        return false;
    return _edgeBits.empty() ? _edgeSet.contains(uint64_t(from) * n + to) : bool(_edgeBits[from * n + to]);
}

bool HlpGraph::markEdge(size_t from, size_t to)
{
    // One number per ordered pair: with 4 links, edge 1 to 2 is 6 and 2 to 1 is 9.
    size_t key = from * _links.size() + to;
    if (_edgeBits.empty())
        return _edgeSet.insert(key).second;
    if (_edgeBits[key])
        return false;
    _edgeBits[key] = true;
    return true;
}

std::vector<ConnectionLayoutRef> HlpGraph::vertices() const
{
    std::vector<ConnectionLayoutRef> result;
    result.reserve(_remaining);
    for (size_t i = 0; i < _links.size(); ++i)
        if (_present[i])
            result.push_back(_links[i]);
    return result;
}

// Empty while links remain means that they contain a cycle.
std::vector<ConnectionLayoutRef> HlpGraph::sources() const
{
    std::vector<ConnectionLayoutRef> result;
    for (size_t i = 0; i < _links.size(); ++i)
        if (_present[i] && _incomingCounts[i] == 0)
            result.push_back(_links[i]);
    return result;
}

// With edges A to B to C, removing A makes B the next source. Repeated or unknown links are
// skipped, so no count falls twice.
void HlpGraph::remove(const std::vector<ConnectionLayoutRef>& links)
{
    for (const ConnectionLayoutRef& link : links) {
        size_t v = indexOf(link);
        if (v == npos || !_present[v])
            continue;
        for (size_t w : _outgoings[v])
            if (_present[w])
                --_incomingCounts[w];
        _outgoings[v].clear();
        _present[v] = false;
        --_remaining;
    }
}
