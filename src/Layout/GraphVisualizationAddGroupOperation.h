#pragma once
// Files a finished group in its result: first its vertex and link layouts
// are pointed at the group, then the result takes it.

#include <memory>

class GraphLayout;
class GraphLayoutGroup;

class GraphVisualizationAddGroupOperation {
public:
    GraphVisualizationAddGroupOperation(std::shared_ptr<GraphLayoutGroup> group, std::shared_ptr<GraphLayout> layout);
    void main();

private:
    std::shared_ptr<GraphLayoutGroup> _group;
    std::shared_ptr<GraphLayout> _layout;
};
