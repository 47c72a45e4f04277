#pragma once
// The graph tab over a real model in a shown window, with the action queue
// running against a recording context and scripted sheets: a list to show,
// the wait for a settled layout, and the card of a task.

#include "Actions/ActionQueue.h"
#include "Components/GraphView/GraphViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Task.h"
#include "Platform/Core/RunLoop.h"
#include "support/ActionTestSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/SampleGraph.h"

#include <QCoreApplication>

#include <memory>

namespace GraphTabTest {

// Counts the commits of a database while it observes it.
class CommitCounter : public ZFoundation::Object {
public:
    const ZFoundation::FoundationClass* getClass() const override { return nullptr; }
    static void didChange(ZFoundation::Object* self) { ++static_cast<CommitCounter*>(self)->commits; }
    int commits = 0;
};

class GraphTabFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        window = KitTest::shownWindow({100, 100, 1100, 900});
        context = std::make_unique<ActionTest::RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        home = list("Home");
        controller = ZFoundation::adopt(new GraphViewController());
        controller->setDatabase(facade.get());
        Kit::View* tab = controller->view();
        tab->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(tab);
    }
    void TearDown() override
    {
        while (alerts.openSheets())
            alerts.answer(Kit::AlertSecondButtonReturn);
        window->makeFirstResponder(nullptr);
        controller->view()->removeFromSuperview();
        controller = nullptr;
        ActionQueue::shared().setContext(nullptr);
        context.reset();
        window->orderOut();
        window = nullptr;
        FacadeTest::FacadeFixture::TearDown();
    }
    void show(ListWrapper* shown)
    {
        node = ZFoundation::adopt(new ListContainerNode(shown));
        controller->setSource(node.get());
    }
    GraphView* canvas() { return controller->graphView(); }
    // The sample graph in Home, shown, laid out and settled; empty when it did not settle.
    std::map<std::string, TaskWrapper*> showSampleGraph()
    {
        auto made = SampleGraph::makeSampleGraph(facade.get(), home);
        show(home);
        if (!settled(made.size()))
            return {};
        window->contentView()->layoutSubtreeIfNeeded();
        return made;
    }
    // Runs the loop until a layout holding `count` tasks is shown and its
    // animation has ended.
    bool settled(size_t count)
    {
        return Platform::RunLoop::main()->runUntil(
            [&] {
                QCoreApplication::processEvents();
                return canvas()->graphLayout() && canvas()->graphLayout()->allVertices().size() == count &&
                       canvas()->changingLayout() == 0 && !canvas()->isAnimatingRelayout();
            },
            20);
    }
    GenericGraphVertexView* cardOf(TaskWrapper* task)
    {
        auto vertex = canvas()->graphLayout()->vertexLayoutForVertex(task->task());
        auto* controller = vertex ? canvas()->existingVertexViewController(*vertex) : nullptr;
        return controller ? controller->vertexView() : nullptr;
    }

    ZFoundation::ObjPtr<Kit::Window> window;
    std::unique_ptr<ActionTest::RecordingContext> context;
    ActionTest::ScriptedAlertPresenter alerts;
    ListWrapper* home = nullptr;
    ZFoundation::ObjPtr<GraphViewController> controller;
    ZFoundation::ObjPtr<ListContainerNode> node;
};

} // namespace GraphTabTest
