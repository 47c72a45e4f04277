#pragma once
// Divides the tasks of one section of the run's picture (or all of them,
// section -1) into the unlinked tasks, which become one group, and the
// weakly connected components of linked tasks, sent on to clusterization. Components are sent in batches of about
// kBatchTasks tasks (a larger one goes with those before it), so many tiny
// components share a few operations. A section that stands for a list also
// gets its header group. A section the picture does not have gives nothing;
// once cancelled it makes no further component and no group.

#include "Graph/Edge.h"
#include "Graph/Vertex.h"
#include "Layout/GraphVisualizationClusterizationOperation.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>
#include <vector>

class GraphLayout;
class GraphLayoutContext;

class GraphVisualizationDetectGroupsOperation : public Platform::Operation {
public:
    static constexpr uint64_t kWholeContainer = uint64_t(-1);
    static constexpr size_t kBatchTasks = 64;

    // The context's picture is the graph divided.
    GraphVisualizationDetectGroupsOperation(uint64_t sectionIndex, std::shared_ptr<GraphLayout> layout,
                                            std::weak_ptr<GraphLayoutContext> context);

protected:
    void main() override;

private:
    void enqueueClusterization(GraphLayoutContext& context,
                               GraphVisualizationClusterizationOperation::Components components);

    uint64_t _sectionIndex;
    std::shared_ptr<GraphLayout> _layout;
    std::weak_ptr<GraphLayoutContext> _context;
};
