/*
 * Makes a group's vertex and link layouts name it before the GraphLayout receives it, so whoever
 * finds the group there meets back pointers already set.
 */
#include "Layout/GraphVisualizationAddGroupOperation.h"

#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGenericVertex.h"
#include "Layout/GraphLayoutGroup.h"

GraphVisualizationAddGroupOperation::GraphVisualizationAddGroupOperation(std::shared_ptr<GraphLayoutGroup> group,
                                                                         std::shared_ptr<GraphLayout> layout)
    : _group(std::move(group)), _layout(std::move(layout))
{
}

void GraphVisualizationAddGroupOperation::main()
{
    if (!_group || !_layout)
        return;
    // The members are asked for when the operation runs, not when it is built, so their layouts
    // may be created in between.
    for (const auto& vertex : _group->vertices())
        vertex->setGroup(_group.get());
    for (const auto& edge : _group->edges())
        edge->setGroup(_group.get());
    _layout->addGroup(_group);
}
