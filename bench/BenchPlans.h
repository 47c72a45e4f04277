#pragma once
// Task graphs shaped the way people plan work: a few independent tasks lead
// into a kick-off, then milestones follow one another, each reached through
// a chain of tasks, parallel tasks, or a small diamond, and the last
// milestone fans out into deliverables. Every edge leads from a lower to a
// higher number, so numbering order is a topological order.

#include <random>
#include <utility>
#include <vector>

namespace QuilloryBench {

using EdgeList = std::vector<std::pair<int, int>>;

// Edges of a plan of about n tasks, numbered from 0.
inline EdgeList plan(int n, unsigned seed)
{
    std::mt19937 random(seed);
    auto pick = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };
    EdgeList edges;
    int next = 0;
    int milestone = next++;
    for (int i = pick(2, 4); i > 0; --i)
        edges.push_back({next++, milestone});
    while (next < n - 6) {
        int following = -1;
        switch (random() % 3) {
        case 0: { // a chain of tasks
            int previous = milestone;
            for (int i = pick(1, 5); i > 0; --i) {
                edges.push_back({previous, next});
                previous = next++;
            }
            following = next++;
            edges.push_back({previous, following});
            break;
        }
        case 1: { // parallel tasks between two milestones
            int count = pick(2, 5);
            following = next + count;
            for (int i = 0; i < count; ++i) {
                edges.push_back({milestone, next + i});
                edges.push_back({next + i, following});
            }
            next = following + 1;
            break;
        }
        default: { // a small diamond
            int a = next, b = next + 1, c = next + 2, d = next + 3;
            edges.insert(edges.end(), {{milestone, a}, {a, b}, {a, c}, {b, d}, {c, d}});
            following = next + 4;
            edges.push_back({d, following});
            next += 5;
            break;
        }
        }
        milestone = following;
    }
    while (next < n)
        edges.push_back({milestone, next++});
    return edges;
}

} // namespace QuilloryBench
