/*
 * Indexes a layout's cards in one pass over its vertices, then answers queries from the stored
 * frames. Groups and the task map refer to cards by position in one array, so its growth during
 * the build breaks no reference. Queries add the group's current origin to the stored frames,
 * which therefore stay right when a group moves.
 */
#include "Components/GraphView/GraphVertexPlacementIndex.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutVertex.h"

#include <algorithm>

GraphVertexPlacementIndex::GraphVertexPlacementIndex(const GraphLayout& layout, const TaskOf& taskOf)
    : _layout(&layout)
{
    std::unordered_map<GraphLayoutGroup*, size_t> groupIndex;
    for (const auto& vertex : layout.allVertices()) {
        const Kit::Rect frame = vertex->frame();
        GraphLayoutGroup* group = vertex->group();
        if (frame.isEmpty() || !group)
            continue;
        ZFoundation::ObjPtr<TaskWrapper> task = taskOf(*vertex);
        if (!task)
            continue;
        // A group gets its entry only once a card with a frame and a task turns up, so no stored
        // group is empty.
        auto [at, added] = groupIndex.try_emplace(group, _groups.size());
        if (added)
            _groups.push_back({group, frame, 0, {}});
        Group& entry = _groups[at->second];
        entry.bounds = entry.bounds.unionWith(frame);
        entry.tallest = std::max(entry.tallest, frame.height());
        // The size before the push is the index the card gets below. The task's address is read
        // first because the push moves the task out. If a task came twice, the map would keep its
        // first card.
        entry.byTop.push_back(_cards.size());
        _byTask.emplace(task.get(), _cards.size());
        _cards.push_back({std::move(task), vertex.get(), group, frame});
    }
    for (Group& group : _groups)
        std::sort(group.byTop.begin(), group.byTop.end(),
                  [this](size_t a, size_t b) { return _cards[a].frame.minY() < _cards[b].frame.minY(); });
}

const GraphVertexPlacementIndex::Card* GraphVertexPlacementIndex::cardOf(const TaskWrapper* task) const
{
    auto found = _byTask.find(task);
    return found == _byTask.end() ? nullptr : &_cards[found->second];
}

void GraphVertexPlacementIndex::forEachCardNear(const Kit::Rect& area,
                                                const std::function<void(const Card&, const Kit::Rect&)>& body) const
{
    for (const Group& group : _groups) {
        const Kit::Point origin = group.group->origin();
        if (!Kit::rectsIntersect(group.bounds.offsetBy(origin.x, origin.y), area))
            continue;
        // Cards in the group's coordinates that may reach into the area:
        // tops from one card height above it to its bottom.
        const double from = area.minY() - origin.y - group.tallest, to = area.maxY() - origin.y;
        // With an origin y of 100, a tallest card of 50 and an area from 300 to 400, tops from 150
        // to 300 are tried. A card at top 160 with height 30 ends at 290 on the canvas, so the
        // intersection test below drops it.
        auto first = std::lower_bound(group.byTop.begin(), group.byTop.end(), from,
                                      [this](size_t card, double y) { return _cards[card].frame.minY() < y; });
        for (auto it = first; it != group.byTop.end() && _cards[*it].frame.minY() <= to; ++it) {
            const Card& card = _cards[*it];
            const Kit::Rect frame = card.frame.offsetBy(origin.x, origin.y);
            if (Kit::rectsIntersect(frame, area))
                body(card, frame);
        }
    }
}

void GraphVertexPlacementIndex::forEachGroupAt(Kit::Point point,
                                               const std::function<void(GraphLayoutGroup&, Kit::Point)>& body) const
{
    for (const Group& group : _groups) {
        const Kit::Point origin = group.group->origin();
        // The group's own size counts here, not the union of its cards, so a point between cards
        // matches too.
        if (Kit::pointInRect(point, {origin, group.group->size()}))
            body(*group.group, origin);
    }
}
