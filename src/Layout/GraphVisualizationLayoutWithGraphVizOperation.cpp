/*
 * Turns a component into index-based plain data, runs the layout engine on it and copies the
 * answer back onto the shared boxes and links. Results are matched by position, so the local lists
 * must stay in step with the nodes and links of the DotGraph. Success and failure each produce one
 * group, which is passed to the context to be added instead of being filed directly from here.
 */
#include "Layout/GraphVisualizationLayoutWithGraphVizOperation.h"

#include "Layout/DotLayout.h"
#include "Layout/DotLayoutProcess.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphLayoutGroupThirdParty.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationAddGroupOperation.h"

#include <cstdio>
#include <unordered_map>

GraphVisualizationLayoutWithGraphVizOperation::GraphVisualizationLayoutWithGraphVizOperation(
    ZDatabase::GraphSnapshot* component, std::shared_ptr<GraphLayout> layout,
    std::weak_ptr<GraphLayoutContext> context, uint64_t sectionIndex)
    : _component(component), _layout(std::move(layout)), _context(std::move(context)), _sectionIndex(sectionIndex)
{
}

void GraphVisualizationLayoutWithGraphVizOperation::main()
{
    if (isCancelled() || !_component || !_layout)
        return;

    // The boxes and links as plain data, in the component's order.
    DotGraph graph;
    // boxes, vertices and graph.nodes grow together, and indexOf gives the shared position. If the
    // second of three tasks has no layout, the third gets index 1.
    std::vector<GraphLayout::VertexPtr> boxes;
    std::vector<ZDatabase::Vertex*> vertices;
    std::unordered_map<const GraphLayoutGenericVertex*, size_t> indexOf;
    std::unique_ptr<ZDatabase::VertexIterator> vertexIterator(_component->vertexIterator());
    while (vertexIterator && vertexIterator->next()) {
        ZDatabase::Vertex* vertex = vertexIterator->current();
        auto box = _layout->vertexLayoutForVertex(vertex);
        if (!box)
            continue;
        indexOf.emplace(box.get(), boxes.size());
        graph.nodes.push_back({vertex->identifier(), box->recommendedSize()});
        boxes.push_back(box);
        vertices.push_back(vertex);
    }
    std::vector<GraphLayout::EdgePtr> links;
    std::unique_ptr<ZDatabase::EdgeIterator> edgeIterator(_component->edgeIterator());
    while (edgeIterator && edgeIterator->next()) {
        auto link = _layout->edgeLayoutForIEdge(edgeIterator->current());
        // Both ends are checked before indexOf is subscripted, because operator[] would insert a
        // missing box with index 0 and tie the link to the first task.
        if (!link || !indexOf.count(link->source()) || !indexOf.count(link->target()))
            continue;
        graph.links.push_back({indexOf[link->source()], indexOf[link->target()]});
        links.push_back(link);
    }

    // The callback lets the run notice cancellation while it is under way. The check after it
    // keeps a cancelled result from touching the boxes or being reported as a failure.
    DotLayoutResult result = runStoppableDotLayout(graph, [this] { return isCancelled(); }, _engine);
    if (isCancelled())
        return;
    std::shared_ptr<GraphLayoutGroup> group;
    if (result.succeeded) {
        for (size_t i = 0; i < boxes.size(); ++i)
            boxes[i]->setOrigin(result.origins[i]);
        for (size_t i = 0; i < links.size(); ++i)
            links[i]->setPath(std::make_shared<const Kit::BezierPath>(pathFromGraphvizSplines(result.splines[i])));
        group = std::make_shared<GraphLayoutGroupThirdParty>(*_component, result.contents.size, _layout.get(),
                                                             _sectionIndex);
    } else {
        std::fprintf(stderr, "Graphviz could not lay out a component of %zu tasks; they are shown unlinked\n",
                     boxes.size());
        // Only tasks that have a layout are in this list, and no link path is set on this branch.
        group = std::make_shared<GraphLayoutGroupSingleStanding>(_layout.get(), vertices, _sectionIndex);
    }

    // Origins and paths are already written by now; an expired context only means that no group is
    // added.
    auto context = _context.lock();
    if (!context)
        return;
    auto adding = std::make_shared<GraphVisualizationAddGroupOperation>(group, _layout);
    // The lambda holds the adding operation, and through it the group, until it has run.
    // shared_from_this needs this operation to be owned by a shared_ptr.
    context->enqueueOperation(std::make_shared<Platform::Operation>([adding] { adding->main(); }),
                              {shared_from_this()});
}
