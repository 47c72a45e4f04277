#pragma once
// The Delegates and Locations window of the launched application: opened
// from its menu item as the user opens it, a tab chosen with the window's
// switch, and the Delete steps its lists share.

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Components/MainWindow/AppDelegate.h"

#include "support/AppShellSupport.h"

#include "Components/Delegates/DelegatesAndLocationsViewController.h"
#include "Components/Delegates/DelegatesAndLocationsWindowController.h"
#include "Components/ListView/KeyboardEnabledTableView.h"
#include "Components/MainWindow/MainMenu.h"
#include "Components/MainWindow/MainWindowController.h"
#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Model/Bridging/MainDataProvider.h"
#include "support/ActionTestSupport.h"
#include "support/DelegatesTestSupport.h"
#include "support/EditorTestSupport.h"
#include "support/LaunchedApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace DelegatesAndLocationsTest {

class WindowFixture : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        delegate = AppShellTest::launchedAppDelegate();
        model = delegate->dataProvider();
        ASSERT_TRUE(model);
    }
    void TearDown() override
    {
        if (DelegatesAndLocationsWindowController* wc = delegate->delegatesAndLocationsWindowController())
            wc->close();
        delegate->mainWindowController()->close();
        delegate = nullptr;
        FreshUserFixture::TearDown();
    }

    // The window, shown by its menu item and laid out; null when it did not show.
    DelegatesAndLocationsWindowController* openFromMenu()
    {
        ZFoundation::ObjPtr<Kit::Menu> menu = ZFoundation::adopt(MainMenu::make(false));
        Kit::MenuItem* item = MainMenu::itemWithAction(menu.get(), MainMenu::showDelegatesAndLocations());
        EXPECT_TRUE(item);
        if (!item)
            return nullptr;
        EXPECT_TRUE(delegate->validateMenuItem(item));
        delegate->performAction(item->action(), item);
        DelegatesAndLocationsWindowController* wc = delegate->delegatesAndLocationsWindowController();
        EXPECT_TRUE(wc);
        if (wc)
            wc->window()->layoutIfNeeded();
        return wc;
    }
    // Clicks the switch's segment of the tab and answers the tab's controller.
    static Kit::ViewController* switchTo(DelegatesAndLocationsWindowController* wc, int index)
    {
        SegmentedControl* tabs = wc->content()->tabSwitch();
        EXPECT_FALSE(tabs->isHidden());
        Kit::Rect segment = tabs->rectOfSegment(index);
        KitTest::click(tabs, {segment.midX(), segment.midY()});
        wc->window()->layoutIfNeeded();
        KitTest::settle();
        Kit::TabViewController* pages = wc->tabViewController();
        EXPECT_EQ(pages->selectedTabViewItemIndex(), index);
        return pages->tabViewItems()[size_t(index)]->viewController();
    }

    ZFoundation::ObjPtr<AppDelegate> delegate;
    MainDataProvider* model = nullptr;
};

// Delete in a list of the window: nothing is asked without a selection;
// with the first row selected the question names it, and its cancel runs
// `cancelled` (which checks that nothing went); Delete again, confirmed,
// deletes, and the model's notices are delivered.
inline void deleteFirstRowAfterACancel(ActionTest::ScriptedAlertPresenter& alerts, KeyboardEnabledTableView* table,
                                       const std::u16string& name, const std::function<void()>& cancelled)
{
    table->window()->makeFirstResponder(table);
    KitTest::keyClick(table->window(), Qt::Key_Delete);
    EXPECT_TRUE(alerts.shown.empty()) << "no selection: nothing to ask";

    table->selectRowIndexes({0}, false);
    alerts.script = {Kit::AlertSecondButtonReturn};
    KitTest::keyClick(table->window(), Qt::Key_Delete);
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.last()->messageText(), u"Are you sure you want to delete “" + name + u"”?");
    cancelled();

    alerts.script = {Kit::AlertFirstButtonReturn};
    KitTest::keyClick(table->window(), Qt::Key_Delete);
    ASSERT_EQ(alerts.shown.size(), 2u);
    DelegatesTest::drainModelNotices();
    KitTest::settle();
}

} // namespace DelegatesAndLocationsTest
