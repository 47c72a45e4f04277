/*
 * Drives a TasksTabViewController with fake containers and recording tabs, and checks the chosen
 * tab, the lock on the shown node, the completion mode and the passing of selections between tabs.
 * The fake containers write into the fixture's calls and the recording tabs into a log local to
 * the test, so order is checked by comparing whole vectors. Every controller gets a view() call
 * right after it is made, before anything else is asked of it. The logs are cleared between steps
 * so that an expectation covers one step alone.
 */
#include "Components/MainWindow/TasksTabViewController.h"

#include "support/AppShellSupport.h"

#include "Components/MainWindow/TabPlaceholderViewController.h"
#include "Components/MainWindow/TasksTabContent.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Model/Bridging/TaskWrapper.h"
#include "support/SidebarFakes.h"

#include <gtest/gtest.h>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// A tab that records what it is told and, like a real tab, reports the
// selection it is made to show back to the synchronizer.
class EchoingTab : public Kit::ViewController, public TasksTabContent {
public:
    explicit EchoingTab(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    SelectionSynchronizer* synchronizer = nullptr;
    ObjPtr<SidebarStructureNode> shown;
    DatabaseWrapper* database = nullptr;

    void setDatabase(DatabaseWrapper* d) override { database = d; }
    SidebarStructureNode* source() const override { return shown.get(); }
    void setSource(SidebarStructureNode* node) override
    {
        shown = node;
        _log->push_back(_name + ".source");
    }
    // The old synchronizer is left before the new one is joined, so a tab is not registered with
    // two at once. Null only leaves, which the selection test uses to take the list tab out.
    void setSelectionSynchronizer(SelectionSynchronizer* s) override
    {
        if (synchronizer)
            synchronizer->unregisterObserver(this);
        synchronizer = s;
        if (s)
            s->registerObserver(this);
    }
    void editNewTask(TaskWrapper*) override { _log->push_back(_name + ".edit"); }
    // The entry is logged before the echo, so a controller that passed the echo on would show up
    // as extra entries. The echo names this tab as the sender and needs a synchronizer to be set.
    void selectionDidChange(ModelObjectWrapper* object) override
    {
        _log->push_back(_name + ".select");
        synchronizer->selectionDidChange(object, this);
    }
    void selectionDidClear() override
    {
        _log->push_back(_name + ".clear");
        synchronizer->selectionDidClear(this);
    }

private:
    std::string _name;
    // Borrowed, not owned: tests declare the log before the tabs, so it is destroyed after them.
    std::vector<std::string>* _log;
};

class TasksTabsTest : public AppShellTest::FreshUserFixture {
protected:
    // Both containers log under the node's name: "home" gives entries that start with homeTasks
    // and homeGraph. The name is widened character by character, which is right for ASCII names
    // only.
    ObjPtr<ContainerNode> makeNode(const std::string& name, bool completion = true)
    {
        auto tasks = adopt(new SidebarTest::FakeTasksContainer(name + "Tasks", &calls));
        auto graph = adopt(new SidebarTest::FakeGraphContainer(name + "Graph", &calls));
        tasks->hasCompletion = graph->hasCompletion = completion;
        return adopt(new ContainerNode(std::u16string(name.begin(), name.end()), u"", u"", nullptr, nullptr,
                                       tasks, graph));
    }

    std::vector<std::string> calls;
};

} // namespace

TEST_F(TasksTabsTest, TheChosenTabIsStoredAndOpensAgainAndAnIndexOutsideTheTabsOpensTheGraph)
{
    auto tabs = adopt(new TasksTabViewController());
    tabs->view();
    EXPECT_EQ(tabs->selectedTabIndex(), 0u);
    EXPECT_EQ(tabs->viewSwitch()->accessibilityIdentifier(), u"MainViewSwitch");
    EXPECT_EQ(tabs->viewSwitch()->labelForSegment(0), u"Graph");
    EXPECT_EQ(tabs->viewSwitch()->labelForSegment(1), u"List");
    // A placeholder shows in each tab until its controller exists.
    EXPECT_TRUE(dynamic_cast<TabPlaceholderViewController*>(tabs->tabViewController(0)));
    EXPECT_TRUE(dynamic_cast<TabPlaceholderViewController*>(tabs->tabViewController(1)));

    // Setting the segment and then calling the action with the switch as sender stands in for a
    // click.
    tabs->viewSwitch()->setSelectedSegment(1);
    tabs->switchTabs(tabs->viewSwitch());
    EXPECT_EQ(tabs->selectedTabIndex(), 1u);
    EXPECT_EQ(tabs->view()->subviews().front(), tabs->tabViewController(1)->view());
    EXPECT_EQ(Platform::UserDefaults::standard().integerForKey("RootSelectedTabIndex"), 1);

    struct Case {
        int64_t stored;
        size_t opens;
    };
    // With two tabs only 0 and 1 are valid. 2 is just past the end, and -1 is tried because it
    // would turn into a huge index if it were cast to size_t unchecked. The default is written
    // before each controller is made, since it decides what opens.
    for (Case c : {Case{1, 1}, Case{0, 0}, Case{2, 0}, Case{-1, 0}, Case{1000, 0}}) {
        SCOPED_TRACE(c.stored);
        Platform::UserDefaults::standard().setInteger("RootSelectedTabIndex", c.stored);
        auto next = adopt(new TasksTabViewController());
        next->view();
        EXPECT_EQ(next->selectedTabIndex(), c.opens);
        EXPECT_EQ(next->viewSwitch()->selectedSegment(), int(c.opens));
    }

    // An index past the last tab changes nothing; the menu's switch follows a valid one.
    tabs->selectTab(2);
    EXPECT_EQ(tabs->selectedTabIndex(), 1u);
    EXPECT_EQ(tabs->tabViewController(2), nullptr);
    tabs->selectTab(0);
    EXPECT_EQ(tabs->viewSwitch()->selectedSegment(), 0);
    // The loop left 1000 stored, so reading 0 here proves that selectTab writes the default as
    // well as moving the switch.
    EXPECT_EQ(Platform::UserDefaults::standard().integerForKey("RootSelectedTabIndex"), 0);
}

TEST_F(TasksTabsTest, TheShownNodeIsLockedOnceAndUnlockedWhenAnotherComesOrTheTabsLeaveTheScreen)
{
    std::vector<std::string> tabCalls;
    auto graph = adopt(new EchoingTab("graph", &tabCalls));
    auto list = adopt(new EchoingTab("list", &tabCalls));
    auto tabs = adopt(new TasksTabViewController(graph.get(), list.get()));
    tabs->view();
    ObjPtr<ContainerNode> home = makeNode("home"), work = makeNode("work");

    tabs->setSource(home.get(), nullptr);
    // The completion mode reaches both containers before either is locked, and the tasks container
    // goes before the graph.
    EXPECT_EQ(calls, (std::vector<std::string>{"homeTasks.setMode0", "homeGraph.setMode0", "homeTasks.lock",
                                               "homeTasks.lockUX", "homeTasks.lockUI", "homeGraph.lock"}));
    EXPECT_EQ(tabCalls, (std::vector<std::string>{"list.source", "graph.source"}));
    EXPECT_TRUE(home->isLocked());

    // The same node again: nothing at all.
    calls.clear();
    tabCalls.clear();
    tabs->setSource(home.get(), nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(tabCalls.empty());

    tabs->setSource(work.get(), nullptr);
    EXPECT_FALSE(home->isLocked());
    EXPECT_TRUE(work->isLocked());
    // The old node is let go before the new one is locked, so the first entry belongs to home and
    // the last to work.
    EXPECT_EQ(calls.front(), "homeGraph.unlock");
    EXPECT_EQ(calls.back(), "workGraph.lock");

    // On screen and off: locked while shown, never twice.
    auto window = KitTest::shownWindow({100, 100, 400, 300});
    // setSource locked the node before the view was in a window, so adding the view must leave it
    // locked and one removal must unlock it.
    window->contentView()->addSubview(tabs->view());
    EXPECT_TRUE(work->isLocked());
    tabs->view()->removeFromSuperview();
    EXPECT_FALSE(work->isLocked());
    window->contentView()->addSubview(tabs->view());
    EXPECT_TRUE(work->isLocked());
    // The window is declared after the tabs and so is destroyed first; the view is taken out
    // before that happens.
    tabs->view()->removeFromSuperview();
}

TEST_F(TasksTabsTest, TheCompletionModeReachesTheShownContainersOnlyWhenTheyFilterCompletion)
{
    auto tabs = adopt(new TasksTabViewController());
    tabs->view();
    EXPECT_FALSE(tabs->supportsCompletionControl());
    // With no node shown the mode is still remembered, and the next node receives it.
    tabs->setCompletionControlMode(-1);
    EXPECT_EQ(tabs->completionControlMode(), -1);

    // The mode is handed to a node's containers as it comes.
    ObjPtr<ContainerNode> home = makeNode("home");
    tabs->setSource(home.get(), nullptr);
    EXPECT_EQ(calls[0], "homeTasks.setMode-1");
    EXPECT_EQ(calls[1], "homeGraph.setMode-1");
    EXPECT_TRUE(tabs->supportsCompletionControl());
    calls.clear();
    tabs->setCompletionControlMode(0);
    // The whole vector is compared, so a mode change must not lock or unlock anything.
    EXPECT_EQ(calls, (std::vector<std::string>{"homeTasks.setMode0", "homeGraph.setMode0"}));

    ObjPtr<ContainerNode> plain = makeNode("plain", false);
    tabs->setSource(plain.get(), nullptr);
    EXPECT_FALSE(tabs->supportsCompletionControl());
    calls.clear();
    tabs->setCompletionControlMode(-1);
    // The new mode is kept, though containers that do not filter completion are not told: it was 0
    // before and reads -1 below.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(tabs->completionControlMode(), -1);
}

TEST_F(TasksTabsTest, ASelectionReachesTheOtherTabOnceAndNeverComesBack)
{
    std::vector<std::string> tabCalls;
    auto graph = adopt(new EchoingTab("graph", &tabCalls));
    auto list = adopt(new EchoingTab("list", &tabCalls));
    auto tabs = adopt(new TasksTabViewController(graph.get(), list.get()));
    tabs->view();
    ASSERT_EQ(tabs->selectionObservers().size(), 2u);
    // The list registers first.
    EXPECT_EQ(tabs->selectionObservers()[0], static_cast<SelectionObserver*>(list.get()));

    // The list hears this and echoes it with itself as sender. If the controller passed that echo
    // on, graph.select would follow list.select in the log.
    tabs->selectionDidChange(nullptr, graph.get());
    EXPECT_EQ(tabCalls, std::vector<std::string>{"list.select"});
    tabCalls.clear();
    tabs->selectionDidClear(list.get());
    EXPECT_EQ(tabCalls, std::vector<std::string>{"graph.clear"});

    // A tab that goes stops hearing.
    list->setSelectionSynchronizer(nullptr);
    tabCalls.clear();
    tabs->selectionDidChange(nullptr, graph.get());
    // Only the graph is still registered, and it is the sender, so nobody is left to tell.
    EXPECT_TRUE(tabCalls.empty());
    list->setSelectionSynchronizer(tabs.get());

    // Editing goes to the tab that is shown.
    tabCalls.clear();
    tabs->selectTab(1);
    tabs->editNewTask(nullptr);
    EXPECT_EQ(tabCalls, std::vector<std::string>{"list.edit"});
}
