/*
 * Checks which tab a tab view controller selects and shows as tabs are chosen, removed and
 * inserted. Each test builds three tabs, changes the selection or the list of items, and compares
 * the selected item with the view found inside the controller's own view. A log of the selection
 * callbacks shows their order and that nothing is reported when nothing changes.
 */
#include "Platform/Kit/TabViewController.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

using namespace Kit;
using KitTest::adopt;
using KitTest::ObjPtr;

namespace {

// Records the two selection callbacks in one list, so their order can be compared as well as their
// number.
class LoggingTabs : public TabViewController {
public:
    void tabViewWillSelect(TabViewItem* item) override { log.push_back("will " + item->identifier()); }
    void tabViewDidSelect(TabViewItem* item) override { log.push_back("did " + item->identifier()); }
    std::vector<std::string> log;
};

struct Tabs {
    Tabs()
    {
        KitTest::startApplication();
        tabs = adopt(new LoggingTabs());
        for (const char* name : {"graph", "list", "map"}) {
            auto controller = adopt(new ViewController());
            auto item = TabViewItem::withViewController(controller.get());
            // The identifier is set before the item is added, because the first tab becomes
            // selected without being asked for and the log must already have its name.
            item->setIdentifier(name);
            tabs->addTabViewItem(item.get());
            controllers.push_back(controller);
        }
    }
    // The views shown in the tab controller's view.
    std::vector<View*> shown() const
    {
        // Asking for the view loads it if need be. The pointers are borrowed and serve only for
        // comparing.
        std::vector<View*> views;
        for (auto& v : tabs->view()->subviews())
            views.push_back(v.get());
        return views;
    }
    ObjPtr<LoggingTabs> tabs;
    std::vector<ObjPtr<ViewController>> controllers;
};

} // namespace

TEST(TabViewController, ShowsOnlyTheSelectedTabFillingItsView)
{
    Tabs t;
    EXPECT_EQ(t.tabs->selectedTabViewItemIndex(), 0);
    EXPECT_EQ(t.tabs->log, (std::vector<std::string>{"will graph", "did graph"}));
    EXPECT_EQ(t.tabs->childViewControllers().size(), 3u);
    t.tabs->view()->setFrame({0, 0, 300, 200});
    EXPECT_EQ(t.shown(), std::vector<View*>{t.controllers[0]->view()});
    EXPECT_FALSE(t.controllers[1]->isViewLoaded()) << "a tab's view is made when first shown";

    t.tabs->log.clear();
    t.tabs->setSelectedTabViewItemIndex(1);
    EXPECT_EQ(t.shown(), std::vector<View*>{t.controllers[1]->view()});
    // The second tab was not loaded when the frame was set, so it has to take the size on being
    // shown.
    EXPECT_EQ(t.controllers[1]->view()->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(t.tabs->log, (std::vector<std::string>{"will list", "did list"}));

    t.tabs->view()->setFrame({0, 0, 500, 250});
    EXPECT_EQ(t.controllers[1]->view()->frame(), (Rect{0, 0, 500, 250})) << "follows the size";

    t.tabs->log.clear();
    t.tabs->setSelectedTabViewItemIndex(1);
    EXPECT_TRUE(t.tabs->log.empty()) << "selecting the shown tab changes nothing";
}

TEST(TabViewController, IndexesOutOfRangeAreClamped)
{
    Tabs t;
    struct Case {
        int asked;
        int selected;
    };
    // With three tabs the valid indexes are 0 to 2: 7 ends at 2 and -3 at 0.
    for (Case c : {Case{2, 2}, Case{7, 2}, Case{-3, 0}, Case{1, 1}}) {
        t.tabs->setSelectedTabViewItemIndex(c.asked);
        EXPECT_EQ(t.tabs->selectedTabViewItemIndex(), c.selected) << c.asked;
        EXPECT_EQ(t.tabs->selectedTabViewItem()->viewController(), t.controllers[size_t(c.selected)].get());
    }
}

TEST(TabViewController, RemovingTabsKeepsAValidSelection)
{
    Tabs t;
    t.tabs->view();
    t.tabs->setSelectedTabViewItemIndex(1);
    // The index drops from 1 to 0 because a tab before the selected one goes; the selected item
    // stays the same.
    t.tabs->removeTabViewItem(t.tabs->tabViewItems()[0].get());
    EXPECT_EQ(t.tabs->selectedTabViewItemIndex(), 0) << "the shown tab stays shown under its new index";
    EXPECT_EQ(t.tabs->selectedTabViewItem()->identifier(), "list");

    // Removing the selected tab passes the selection to the one that takes its place, here the
    // map, and detaches the removed controller from its parent.
    t.tabs->removeTabViewItem(t.tabs->selectedTabViewItem());
    EXPECT_EQ(t.tabs->selectedTabViewItem()->identifier(), "map");
    EXPECT_EQ(t.shown(), std::vector<View*>{t.controllers[2]->view()});
    EXPECT_EQ(t.controllers[1]->parentViewController(), nullptr);

    // With no tab left the index is -1 and no view stays behind.
    t.tabs->removeTabViewItem(t.tabs->selectedTabViewItem());
    EXPECT_EQ(t.tabs->selectedTabViewItemIndex(), -1);
    EXPECT_EQ(t.tabs->selectedTabViewItem(), nullptr);
    EXPECT_TRUE(t.shown().empty());

    // Inserting before the shown tab keeps it shown.
    Tabs u;
    u.tabs->setSelectedTabViewItemIndex(1);
    auto extra = TabViewItem::withViewController(adopt(new ViewController()).get());
    // The selected tab moves from index 1 to 2, so keeping the bare index would select the graph
    // instead.
    u.tabs->insertTabViewItem(extra.get(), 0);
    EXPECT_EQ(u.tabs->selectedTabViewItem()->identifier(), "list");
}
