#pragma once
// Makes a layout for every task and link of the picture and files them in
// the result; stops at the next task or link once cancelled (what was made stays).

#include "Graph/GraphContainerSnapshot.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>

class GraphLayout;

class GraphVisualizationFillLayoutOperation : public Platform::Operation {
public:
    GraphVisualizationFillLayoutOperation(std::shared_ptr<GraphLayout> layout,
                                          std::shared_ptr<const ZDatabase::GraphContainerSnapshot> graph,
                                          int32_t environment);

protected:
    void main() override;

private:
    std::shared_ptr<GraphLayout> _layout;
    std::shared_ptr<const ZDatabase::GraphContainerSnapshot> _graph;
    int32_t _environment;
};
