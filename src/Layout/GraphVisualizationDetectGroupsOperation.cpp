// The component walk is an explicit stack, so a long chain never deepens the
// thread's stack. Every link of every member joins the component, so its
// links are exactly those among its tasks.

#include "Layout/GraphVisualizationDetectGroupsOperation.h"

#include "Graph/GraphSnapshot.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutGroupSingleStanding.h"
#include "Layout/GraphVisualizationAddGroupOperation.h"
#include "Layout/GraphVisualizationClusterizationOperation.h"

#include <algorithm>
#include <unordered_set>

using ZDatabase::Edge;
using ZDatabase::EdgeIterator;
using ZDatabase::Vertex;
using ZDatabase::VertexIterator;

GraphVisualizationDetectGroupsOperation::GraphVisualizationDetectGroupsOperation(
    uint64_t sectionIndex, std::shared_ptr<GraphLayout> layout, std::weak_ptr<GraphLayoutContext> context)
    : _sectionIndex(sectionIndex), _layout(std::move(layout)), _context(std::move(context))
{
}

// Splits the section into connected components and sends them two ways: tasks without links gather
// in a single group, and linked components go in batches to clusterization. Batches are queued
// while the search is still running, so a later cancellation here does not take them back.
void GraphVisualizationDetectGroupsOperation::main()
{
    auto context = _context.lock();
    if (!context || isCancelled())
        return;
    const std::shared_ptr<const ZDatabase::GraphContainerSnapshot>& picture = context->graph();
    const ZDatabase::GraphSnapshot& container = *picture->graph();
    const bool whole = _sectionIndex == kWholeContainer;
    // The whole-container value is not a section index, so it is excluded before the range check.
    if (!whole && _sectionIndex >= picture->sections().size())
        return;

    // To do, in the picture's order (so the result does not depend on hashing).
    std::vector<Vertex*> order;
    if (whole) {
        std::unique_ptr<VertexIterator> it(container.vertexIterator());
        while (it && it->next())
            order.push_back(it->current());
    } else {
        order = picture->sections()[_sectionIndex].vertices;
    }
    // Holds the tasks not yet assigned. Erasing from it is also the visited mark, so each task
    // ends up in one component or among the unlinked.
    std::unordered_set<Vertex*> toDo(order.begin(), order.end());

    std::vector<Vertex*> unlinked;
    GraphVisualizationClusterizationOperation::Components batch;
    size_t batchTasks = 0;
    for (Vertex* start : order) {
        if (!toDo.count(start))
            continue;
        if (isCancelled())
            return;
        if (!container.hasIncomingEdges(start) && !container.hasOutgoingEdges(start)) {
            toDo.erase(start);
            unlinked.push_back(start);
            continue;
        }
        std::vector<Vertex*> vertices;
        std::vector<Edge*> edges;
        std::unordered_set<Edge*> seenEdges;
        std::vector<Vertex*> stack{start};
        // A task is erased when it is pushed, not when it is popped, so one reached by several
        // links is on the stack only once.
        toDo.erase(start);
        while (!stack.empty()) {
            Vertex* vertex = stack.back();
            stack.pop_back();
            vertices.push_back(vertex);
            // Both directions are followed because link direction does not matter for a component.
            // In A -> B <- C, starting at A finds B by an outgoing link and C by an incoming link
            // of B.
            for (bool outgoing : {true, false}) {
                std::unique_ptr<EdgeIterator> links(outgoing ? container.outgoingEdgesIterator(vertex)
                                                             : container.incomingEdgesIterator(vertex));
                while (links && links->next()) {
                    Edge* edge = links->current();
                    // A link between two members turns up twice, as outgoing at its source and
                    // incoming at its target; the set lets it in once.
                    if (seenEdges.insert(edge).second)
                        edges.push_back(edge);
                    Vertex* other = outgoing ? edge->target() : edge->source();
                    // erase() returns 1 only the first time. Tasks already taken give 0, and so do
                    // tasks outside this section, which were never in the set.
                    if (toDo.erase(other))
                        stack.push_back(other);
                }
            }
        }
        if (isCancelled())
            return;
        batchTasks += vertices.size();
        batch.push_back({std::move(vertices), std::move(edges)});
        // The limit counts tasks, not components, and is tested after a whole component is added.
        // A component is never split: a large one can fill a batch alone, while small ones
        // collect.
        if (batchTasks >= kBatchTasks) {
            enqueueClusterization(*context, std::move(batch));
            // A moved-from vector has no guaranteed content, so it is cleared before it is filled
            // again.
            batch.clear();
            batchTasks = 0;
        }
    }

    if (isCancelled())
        return;
    // Sends the remaining components, which did not reach the limit.
    if (!batch.empty())
        enqueueClusterization(*context, std::move(batch));
    if (!unlinked.empty()) {
        auto group = std::make_shared<GraphLayoutGroupSingleStanding>(_layout.get(), unlinked, _sectionIndex);
        auto adding = std::make_shared<GraphVisualizationAddGroupOperation>(group, _layout);
        // The adding operation is not a Platform::Operation, so a lambda wraps it and its shared
        // pointer keeps it alive until it runs. The group looks its vertex layouts up only then.
        context->enqueueOperation(std::make_shared<Platform::Operation>([adding] { adding->main(); }),
                                  {shared_from_this(), context->operationFillLayout()});
    }
    ZFoundation::Object* list = whole ? nullptr : context->representedListOfSection(_sectionIndex);
    // An empty section gets no header, nor does a run over the whole container. The header has no
    // vertices or links to point at it, so it is added directly instead of through an operation.
    if (list && !order.empty() && _layout)
        _layout->addGroup(std::make_shared<GraphLayoutGroupSection>(list, picture, _sectionIndex, _layout.get(),
                                                                    context->environment()));
}

void GraphVisualizationDetectGroupsOperation::enqueueClusterization(
    GraphLayoutContext& context, GraphVisualizationClusterizationOperation::Components components)
{
    auto clusterization = std::make_shared<GraphVisualizationClusterizationOperation>(
        std::move(components), _layout, context.weak_from_this(), _sectionIndex);
    // Only this operation is listed, not the fill-layout one: clusterizing reads the picture and
    // no layouts. The layout operations queued later list both.
    context.enqueueOperation(clusterization, {shared_from_this()});
}
