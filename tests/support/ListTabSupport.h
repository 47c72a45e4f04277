#pragma once
// The list tab over a real model in a shown window, as the tabs show it:
// a node's rows held still while shown, the commit's end announced as the
// application does, and clicks on rows.

#include "Actions/ActionQueue.h"
#include "Components/ListView/TaskListViewController.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/SelectionSynchronizer.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/StaticTextView/StaticTextView.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Application.h"
#include "support/ActionTestSupport.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ListTabTest {

// Records what the list tells the synchronizer.
class RecordingSynchronizer : public SelectionSynchronizer {
public:
    std::vector<ModelObjectWrapper*> selections;
    int clears = 0;
    void registerObserver(SelectionObserver*) override {}
    void unregisterObserver(SelectionObserver*) override {}
    void selectionDidChange(ModelObjectWrapper* object, SelectionObserver*) override { selections.push_back(object); }
    void selectionDidClear(SelectionObserver*) override { ++clears; }
};

class ListTabFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        window = KitTest::shownWindow({100, 100, 900, 700});
        context = std::make_unique<ActionTest::RecordingContext>(facade.get(), window.get());
        ActionQueue::shared().setContext(context.get());
        home = list("Home");
        controller = ZFoundation::adopt(new TaskListViewController());
        controller->setDatabase(facade.get());
        controller->setSelectionSynchronizer(&synchronizer);
        Kit::View* tab = controller->view();
        tab->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(tab);
    }
    void TearDown() override
    {
        while (alerts.openSheets())
            alerts.answer(Kit::AlertSecondButtonReturn);
        window->makeFirstResponder(nullptr);
        // An animation may hold the controller past the fixture's synchronizer.
        controller->setSelectionSynchronizer(nullptr);
        controller->setSource(nullptr);
        controller->view()->removeFromSuperview();
        controller = nullptr;
        if (node)
            node->container()->unlockUI();
        node = nullptr;
        ActionQueue::shared().setContext(nullptr);
        context.reset();
        window->orderOut();
        window = nullptr;
        FacadeTest::FacadeFixture::TearDown();
    }
    // Shows the node as the tabs do: its rows held still while shown.
    void show(SidebarStructureNode* shown)
    {
        node = shown;
        node->container()->lockUI();
        controller->setSource(node.get());
        update();
        // The first pass took the tab to the window's width: the rows are
        // measured again once the width has rested.
        Platform::RunLoop::main()->runUntil([] { return false; }, TaskListViewController::resizeDelay + 0.05);
        table()->tile();
    }
    // The commit's end, as the application announces it.
    void update()
    {
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
        // Rows that come and go animate; the selection is put back at the end.
        Platform::RunLoop::main()->runUntil([this] { return !controller->isFollowingChange(); }, 5);
        window->layoutIfNeeded();
        table()->tile();
    }
    void commit()
    {
        ASSERT_TRUE(facade->commitChanges());
        update();
    }
    MagicTable* table() { return controller->tableView(); }
    std::u16string titleAt(int row)
    {
        auto* cell = dynamic_cast<TaskTableCellView*>(table()->viewAtColumn(0, row, true));
        return cell ? cell->titleLabel()->attributedString().string() : u"<none>";
    }
    void clickRow(int row)
    {
        Kit::Rect r = table()->rectOfRow(row);
        KitTest::click(table(), {r.midX() - 100, r.midY()});
    }

    ZFoundation::ObjPtr<Kit::Window> window;
    std::unique_ptr<ActionTest::RecordingContext> context;
    ActionTest::ScriptedAlertPresenter alerts;
    RecordingSynchronizer synchronizer;
    ListWrapper* home = nullptr;
    ZFoundation::ObjPtr<TaskListViewController> controller;
    ZFoundation::ObjPtr<SidebarStructureNode> node;
};


} // namespace ListTabTest
