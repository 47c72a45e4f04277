#pragma once
// The list tab in a shown window over a fixture's database, showing its
// "home" list of three tasks, for the tests of the inline editor's fields.
// `Base` is a fixture with `facade`, `home`, `commits` and `drain()` (the
// delegates' or the locations' fixture); commits are counted from zero
// once the tasks are stored.

#include "Actions/ActionQueue.h"
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/RunLoop.h"
#include "support/ActionTestSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ListEditorTest {

template <class Base>
class ListEditorFixture : public Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        for (const char* title : {"Paint the fence", "Call the plumber", "Buy bread"})
            tasks.emplace_back(this->task(this->home, title));
        ASSERT_TRUE(this->facade->commitChanges());
        this->commits->count = 0;
        window = KitTest::shownWindow({100, 100, 760, 520});
        context = std::make_unique<ActionTest::RecordingContext>(this->facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        controller = ZFoundation::adopt(new TaskListViewController());
        controller->setDatabase(this->facade.get());
        Kit::View* tab = controller->view();
        tab->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(tab);
        node = ZFoundation::adopt(new ListContainerNode(this->home));
        node->container()->lockUI();
        controller->setSource(node.get());
        settle(TaskListViewController::resizeDelay + 0.05);
    }
    void TearDown() override
    {
        window->makeFirstResponder(nullptr);
        controller->setEditedTask(nullptr, false);
        controller->setSource(nullptr);
        controller->view()->removeFromSuperview();
        controller = nullptr;
        node->container()->unlockUI();
        node = nullptr;
        ActionQueue::shared().setContext(nullptr);
        context.reset();
        window->orderOut();
        window = nullptr;
        tasks.clear();
        Base::TearDown();
    }
    void settle(double seconds)
    {
        Platform::RunLoop::main()->runUntil([] { return false; }, seconds);
        Base::drain();
        window->layoutIfNeeded();
        controller->tableView()->tile();
    }
    // Opens the editor on the task and answers its token field of that
    // class (the delegates or the locations field); null without one.
    template <class Field>
    Field* openEditor(TaskWrapper* edited)
    {
        controller->setEditedTask(edited, true);
        settle(TaskListViewController::editorAnimationDuration + 0.1);
        TaskEditingTableCellView* cell = controller->editingCell();
        if (!cell)
            return nullptr;
        for (TaskTokenControl* field : {cell->delegatesControl(), cell->locationsControl()})
            if (auto* typed = dynamic_cast<Field*>(field))
                return typed;
        return nullptr;
    }
    bool isActual(TaskWrapper* task)
    {
        return this->facade->containerActualTasks()->indexOfObject(task) != ContainerWrapper::NotFound;
    }

    std::vector<ZFoundation::ObjPtr<TaskWrapper>> tasks;
    ZFoundation::ObjPtr<Kit::Window> window;
    std::unique_ptr<ActionTest::RecordingContext> context;
    ZFoundation::ObjPtr<TaskListViewController> controller;
    ZFoundation::ObjPtr<SidebarStructureNode> node;
};

} // namespace ListEditorTest
