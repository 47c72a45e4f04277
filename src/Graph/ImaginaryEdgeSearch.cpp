#include "Graph/ImaginaryEdgeSearch.h"

#include "Foundation/Callbacks.h"
#include "Foundation/FlatTable.h"
#include "Graph/Edge.h"
#include "Graph/Graph.h"
#include "Graph/GraphAdjacency.h"
#include "Graph/Vertex.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>

namespace ZDatabase {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

// Identifier to the visible vertex of that identifier (the first given) and
// the first vertex number met with it: one flat table, sized up front.
class IdentifierTable {
public:
    struct Entry {
        int64_t id = 0;
        Vertex* shown = nullptr;
        uint32_t first = kNone;
        bool used = false;
    };

    explicit IdentifierTable(size_t count) : _table(std::bit_ceil(std::max<size_t>(count * 4 / 3 + 1, 16))) {}

    // The identifier's entry, made with `shown` when new.
    Entry& enter(int64_t id, Vertex* shown)
    {
        bool inserted = false;
        Entry& entry = _table.insert(hashOf(id), [id](const Entry& e) { return e.id == id; }, inserted);
        if (inserted)
            entry = Entry{id, shown, kNone, true};
        return entry;
    }

private:
    struct Traits {
        static bool isEmpty(const Entry& e) { return !e.used; }
        static uint64_t hashOf(const Entry& e) { return IdentifierTable::hashOf(e.id); }
    };
    static uint64_t hashOf(int64_t id) { return ZFoundation::mixBits(static_cast<uint64_t>(id)); }

    ZFoundation::FlatTable<Entry, Traits> _table;
};

class Search {
public:
    Search(const IGraph* full, const std::vector<Vertex*>& visible)
        : _full(full), _graph(dynamic_cast<const Graph*>(full)), _givenVisible(visible)
    {
    }

    ImaginaryEdgeSearch::Pairs run()
    {
        // A Graph keeps its arrays between changes; any other graph's are made here.
        std::shared_ptr<const GraphAdjacency> adjacency =
            _graph ? _graph->adjacency() : std::make_shared<const GraphAdjacency>(_full);
        walkAdjacency(*adjacency);
        foldComponents();
        return connectEntries();
    }

private:
    // Numbers the hidden vertices (the vertices of the full graph that are
    // not visible, in iterator order, then the targets met from hidden
    // vertices that are neither visible nor vertices of the graph) and lists,
    // per hidden vertex, its hidden successors and visible exits; visible
    // vertices with an edge into a hidden one are entries. Vertices are the
    // same when their identifiers are: each vertex's identifier is read once,
    // in one pass; after that the walk reads arrays only.
    void walkAdjacency(const GraphAdjacency& graph)
    {
        uint32_t n = static_cast<uint32_t>(graph.vertexCount());
        IdentifierTable ids(_givenVisible.size() + n);
        for (Vertex* v : _givenVisible)
            if (v)
                ids.enter(v->identifier(), v);
        // Per number: the first number of its identifier, and the visible
        // vertex of that identifier (or null).
        std::vector<uint32_t> first(n);
        std::vector<Vertex*> shown(n);
        constexpr uint32_t kAhead = 8;
        for (uint32_t v = 0; v < n; ++v) {
            if (v + kAhead < n)
                __builtin_prefetch(graph.vertex(v + kAhead));
            IdentifierTable::Entry& entry = ids.enter(graph.vertex(v)->identifier(), nullptr);
            if (entry.first == kNone)
                entry.first = v;
            first[v] = entry.first;
            shown[v] = entry.shown;
        }
        // Hidden and touched numbers by first number.
        std::vector<uint32_t> hiddenOf(n, kNone), touchedOf(n, kNone);
        auto hidden = [&](uint32_t v) {
            uint32_t& h = hiddenOf[first[v]];
            if (h == kNone) {
                h = static_cast<uint32_t>(_hidden.size());
                _hidden.push_back(v);
            }
            return h;
        };
        auto touched = [&](uint32_t v) {
            uint32_t& t = touchedOf[first[v]];
            if (t == kNone) {
                t = static_cast<uint32_t>(_touchedFull.size());
                _touchedFull.push_back(graph.vertex(v));
                _touchedShown.push_back(shown[v]);
            }
            return t;
        };
        for (uint32_t v = 0; v < graph.memberCount(); ++v)
            if (!shown[v])
                hidden(v);
        for (uint32_t h = 0; h < _hidden.size(); ++h) {
            uint32_t v = _hidden[h];
            _succStart.push_back(static_cast<uint32_t>(_succ.size()));
            _exitStart.push_back(static_cast<uint32_t>(_exits.size()));
            for (uint32_t p = graph.outBegin(v); p < graph.outBegin(v + 1); ++p) {
                uint32_t target = graph.outVertex(p);
                if (shown[target])
                    _exits.push_back(touched(target));
                else
                    _succ.push_back(hidden(target));
            }
            for (uint32_t p = graph.inBegin(v); p < graph.inBegin(v + 1); ++p) {
                uint32_t source = graph.inVertex(p);
                if (shown[source])
                    _entries.emplace_back(touched(source), h);
            }
        }
        _succStart.push_back(static_cast<uint32_t>(_succ.size()));
        _exitStart.push_back(static_cast<uint32_t>(_exits.size()));
    }

    // Tarjan's components, without recursion. A component is complete only
    // after every component it leads to, so its visible exits are gathered
    // right when it completes.
    void foldComponents()
    {
        uint32_t n = static_cast<uint32_t>(_hidden.size());
        std::vector<uint32_t> order(n, kNone), low(n, 0);
        std::vector<bool> onStack(n, false);
        std::vector<uint32_t> stack;
        std::vector<std::pair<uint32_t, uint32_t>> calls;
        _component.assign(n, kNone);
        uint32_t counter = 0;
        for (uint32_t root = 0; root < n; ++root) {
            if (order[root] != kNone)
                continue;
            calls.emplace_back(root, _succStart[root]);
            order[root] = low[root] = counter++;
            stack.push_back(root);
            onStack[root] = true;
            while (!calls.empty()) {
                auto& [v, next] = calls.back();
                if (next < _succStart[v + 1]) {
                    uint32_t w = _succ[next++];
                    if (order[w] == kNone) {
                        order[w] = low[w] = counter++;
                        stack.push_back(w);
                        onStack[w] = true;
                        calls.emplace_back(w, _succStart[w]);
                    } else if (onStack[w]) {
                        low[v] = std::min(low[v], order[w]);
                    }
                    continue;
                }
                uint32_t done = v;
                calls.pop_back();
                if (!calls.empty())
                    low[calls.back().first] = std::min(low[calls.back().first], low[done]);
                if (low[done] == order[done])
                    completeComponent(done, stack, onStack);
            }
        }
    }

    void completeComponent(uint32_t head, std::vector<uint32_t>& stack, std::vector<bool>& onStack)
    {
        uint32_t c = static_cast<uint32_t>(_componentExits.size());
        size_t first = stack.size();
        do {
            --first;
        } while (stack[first] != head);
        for (size_t i = first; i < stack.size(); ++i) {
            _component[stack[i]] = c;
            onStack[stack[i]] = false;
        }

        std::vector<uint32_t> own;
        std::vector<uint32_t> children;
        _childStamp.resize(c + 1, kNone);
        for (size_t i = first; i < stack.size(); ++i) {
            uint32_t m = stack[i];
            own.insert(own.end(), _exits.begin() + _exitStart[m], _exits.begin() + _exitStart[m + 1]);
            for (uint32_t e = _succStart[m]; e < _succStart[m + 1]; ++e) {
                uint32_t child = _component[_succ[e]];
                if (child != c && _childStamp[child] != c && _componentExits[child] != kNone) {
                    _childStamp[child] = c;
                    children.push_back(child);
                }
            }
        }
        stack.resize(first);

        // A component that only passes on one other's exits shares its list.
        if (own.empty() && children.size() <= 1) {
            _componentExits.push_back(children.empty() ? kNone : _componentExits[children[0]]);
            return;
        }
        for (uint32_t child : children) {
            const auto& exits = _exitLists[_componentExits[child]];
            own.insert(own.end(), exits.begin(), exits.end());
        }
        std::sort(own.begin(), own.end());
        own.erase(std::unique(own.begin(), own.end()), own.end());
        _componentExits.push_back(static_cast<uint32_t>(_exitLists.size()));
        _exitLists.push_back(std::move(own));
    }

    ImaginaryEdgeSearch::Pairs connectEntries()
    {
        ImaginaryEdgeSearch::Pairs pairs;
        std::sort(_entries.begin(), _entries.end());
        std::vector<uint32_t> seen(_touchedFull.size(), kNone);
        for (const auto& [a, h] : _entries) {
            uint32_t list = _componentExits[_component[h]];
            if (list == kNone)
                continue;
            for (uint32_t b : _exitLists[list]) {
                if (b == a || seen[b] == a)
                    continue;
                seen[b] = a;
                if (!_full->areConnected(_touchedFull[a], _touchedFull[b]))
                    pairs.emplace_back(_touchedShown[a], _touchedShown[b]);
            }
        }
        return pairs;
    }

    const IGraph* _full;
    // The full graph when it is a Graph, which keeps its adjacency arrays.
    const Graph* _graph;
    const std::vector<Vertex*>& _givenVisible;
    // Hidden vertices, by their adjacency numbers.
    std::vector<uint32_t> _hidden;
    // Visible vertices next to hidden ones: the full graph's object and the
    // visible one given.
    std::vector<Vertex*> _touchedFull;
    std::vector<Vertex*> _touchedShown;
    // Per hidden vertex: hidden successors, visible exits (positions by start).
    std::vector<uint32_t> _succStart, _succ;
    std::vector<uint32_t> _exitStart, _exits;
    // (visible entry, hidden vertex it leads into).
    std::vector<std::pair<uint32_t, uint32_t>> _entries;
    // Per hidden vertex its component; per component its exit list or kNone.
    std::vector<uint32_t> _component;
    std::vector<uint32_t> _componentExits;
    std::vector<uint32_t> _childStamp;
    std::vector<std::vector<uint32_t>> _exitLists;
};

} // namespace

ImaginaryEdgeSearch::Pairs ImaginaryEdgeSearch::run(const IGraph* fullGraph, const std::vector<Vertex*>& visible)
{
    if (!fullGraph)
        return {};
    return Search(fullGraph, visible).run();
}

} // namespace ZDatabase
