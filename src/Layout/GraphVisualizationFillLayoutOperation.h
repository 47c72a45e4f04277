#pragma once
// Makes a layout for every task and link of the container and files them in
// the result; stops at the next task or link once cancelled (what was made stays).

#include "Foundation/Object.h"
#include "Graph/GraphContainer.h"
#include "Platform/Core/OperationQueue.h"

#include <memory>

class GraphLayout;

class GraphVisualizationFillLayoutOperation : public Platform::Operation {
public:
    GraphVisualizationFillLayoutOperation(std::shared_ptr<GraphLayout> layout, ZDatabase::GraphContainer* container,
                                          int32_t environment);

protected:
    void main() override;

private:
    std::shared_ptr<GraphLayout> _layout;
    ZFoundation::ObjPtr<ZDatabase::GraphContainer> _container;
    int32_t _environment;
};
