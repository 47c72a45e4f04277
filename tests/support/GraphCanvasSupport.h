#pragma once
// A graph canvas delegate for tests: it makes plain task cards, counts how
// often it made one for each task, and ignores every request.

#include "Components/GraphView/GraphVertexViewController.h"
#include "Components/GraphView/GraphViewDelegate.h"

#include <map>

namespace GraphCanvasTest {

class CardMakingDelegate : public GraphViewDelegate {
public:
    GenericGraphVertexEditingViewController* makeEditingViewController(GenericGraphView*, TaskWrapper*) override
    {
        return nullptr;
    }
    void didAddEditingViewController(GenericGraphView*, GenericGraphVertexEditingViewController*) override {}
    void didSelectTask(GenericGraphView*, TaskWrapper*) override {}
    void didSelectEdge(GenericGraphView*, EdgeWrapper*) override {}
    void didClearSelection(GenericGraphView*) override {}
    void deleteTask(GenericGraphView*, TaskWrapper*) override {}
    void deleteEdge(GenericGraphView*, EdgeWrapper*) override {}
    void invertEdge(GenericGraphView*, EdgeWrapper*) override {}
    void insertTask(GenericGraphView*, EdgeWrapper*) override {}
    void addTask(GenericGraphView*, ListWrapper*) override {}
    GenericGraphVertexViewController* makeVertexViewController(GenericGraphView*, TaskWrapper* task) override
    {
        ++made[task];
        ++madeInAll;
        return new GraphVertexViewController();
    }

    std::map<const TaskWrapper*, int> made;
    int madeInAll = 0;
};

} // namespace GraphCanvasTest
