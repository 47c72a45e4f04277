/*
 * SetUp launches the application through its delegate and walks from the main window controller
 * through the split view to the real sidebar. Tests then change the model through the data
 * provider, commit, and drain before they read titles, menus or item frames. The controller,
 * sidebar, model and window are raw pointers reached through the delegate, which the fixture holds
 * until it is destroyed, after TearDown.
 */
#pragma once
// The launched application with its real sidebar, whose main window
// controller runs the actions, for sidebar tests: two lists and a tag on
// request, the drain of a commit's notifications, menu validation and a
// right click on an item.

#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"
#include "support/LaunchedApp.h"

#include "Components/MainWindow/MainWindowController.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"

#include <gtest/gtest.h>

namespace SidebarTest {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

class LaunchedSidebarFixture : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        delegate = AppShellTest::launchedAppDelegate();
        controller = delegate->mainWindowController();
        ASSERT_TRUE(controller && controller->splitViewController());
        sidebar = dynamic_cast<SidebarViewController*>(controller->splitViewController()->sidebarViewController());
        ASSERT_TRUE(sidebar);
        model = delegate->dataProvider();
        window = controller->window();
        window->layoutIfNeeded();
    }
    void TearDown() override
    {
        controller->close();
        FreshUserFixture::TearDown();
    }

    void drain()
    {
        // Posted by hand so that a test need not wait for the application to send it; layout
        // follows, so frames reflect the update.
        Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                           Kit::Application::shared());
        window->layoutIfNeeded();
    }

    // Two lists and a tag besides the default list's placeholder.
    void addListsAndTag()
    {
        home = model->createNewList();
        home->setTitle(u"Home");
        work = model->createNewList();
        work->setTitle(u"Work");
        tag = model->createNewTag();
        tag->setTitle(u"Errands");
        // A failed assertion returns from this helper only, before the drain; the calling test
        // goes on.
        ASSERT_TRUE(model->commitChanges());
        drain();
    }

    bool validate(Kit::Selector action, std::u16string* title = nullptr)
    {
        // The title starts as "?", so a caller that gets "?" back knows validation left it alone.
        // It is read after validating because validation may rewrite it.
        auto item = adopt(new Kit::MenuItem(u"?", action));
        bool enabled = sidebar->validateMenuItem(item.get());
        if (title)
            *title = item->title();
        return enabled;
    }

    // A right click on the item, as the context menu asks.
    ObjPtr<Kit::Menu> rightClick(const Kit::IndexPath& path)
    {
        Kit::Rect frame = sidebar->collectionView()->frameForItemAtIndexPath(path);
        // Converting to a null view gives window coordinates, which the event carries. The item
        // must already be laid out for its frame to be right.
        Kit::Point at = sidebar->collectionView()->convertPointToView({frame.midX(), frame.midY()}, nullptr);
        return sidebar->collectionView()->menuForEvent(
            Kit::Event::mouseEvent(Kit::EventType::RightMouseDown, at, 0, 0, window, 1, 1.0f));
    }

    std::vector<std::u16string> listTitles() const
    {
        std::vector<std::u16string> titles;
        for (auto& n : sidebar->sections()[0]->items)
            titles.push_back(n->title());
        return titles;
    }

    ObjPtr<AppDelegate> delegate;
    MainWindowController* controller = nullptr;
    SidebarViewController* sidebar = nullptr;
    MainDataProvider* model = nullptr;
    Kit::Window* window = nullptr;
    // Null until addListsAndTag() has run.
    ListWrapper* home = nullptr;
    ListWrapper* work = nullptr;
    TagWrapper* tag = nullptr;
};


} // namespace SidebarTest
