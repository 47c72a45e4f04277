/*
 * Tests the split view controller that joins the sidebar and the task tabs: its layout, the
 * hand-over of the sidebar's selection to the tabs, revealing an object, and menu validation. The
 * sidebar and the tabs are fakes placed around a real model. Both fakes write to one shared note
 * log, so the tests can compare the order in which the controller asks them, not just its final
 * answer. The fake sidebar changes what the fake tabs show when one of its lists is selected,
 * which lets a second reveal succeed where the first failed. The fixture must connect the log
 * before the first reveal and disconnect it at the end.
 */
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/ContainerNode.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"

#include "support/AppShellSupport.h"

#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/ToolbarViewController.h"
#include "Controls/BaseViews/ContainerViewController.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/MenuItem.h"
#include "support/NoteLog.h"

#include <gtest/gtest.h>

#include <set>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// A tab that shows the tasks of one list and selects those it shows.
class FakeTab : public Kit::ViewController, public SelectionConsumer {
public:
    explicit FakeTab(const char* name) : _name(name) {}
    ListWrapper* shownList = nullptr;
    // Works out the list an object belongs to: a task's own list, or for a link the list of the
    // task it starts from. Other objects have no list here and are not shown. The test for a null
    // list comes first, so that an object without a list doesn't match a tab that shows no list
    // yet.
    bool reveal(ModelObjectWrapper* object) override
    {
        auto* task = dynamic_cast<TaskWrapper*>(object);
        auto* edge = dynamic_cast<EdgeWrapper*>(object);
        ListWrapper* list = task ? task->list() : edge ? edge->from()->list() : nullptr;
        bool shown = list && list == shownList;
        // The note is written for a refusal too, since the tests check failed attempts as well as
        // successful ones.
        QuilloryTest::note(_name + " reveal " + (shown ? "yes" : "no"));
        return shown;
    }

private:
    std::string _name;
};

// Holds two tabs, the graph at index 0 and the list at index 1, which show the same list at any
// time after show. The selected index decides which of them a reveal should reach.
class FakeTabs : public Kit::ViewController, public TasksTabControlling {
public:
    FakeTabs() : graph(adopt(new FakeTab("graph"))), list(adopt(new FakeTab("list"))) {}
    ObjPtr<FakeTab> graph, list;
    size_t selected = 0;
    void show(ListWrapper* shown) { graph->shownList = list->shownList = shown; }

    size_t numberOfTabs() const override { return 2; }
    size_t selectedTabIndex() const override { return selected; }
    void selectTab(size_t index) override { selected = index; }
    Kit::ViewController* tabViewController(size_t index) const override
    {
        return index == 0 ? graph.get() : index == 1 ? list.get() : nullptr;
    }
    SidebarStructureNode* source = nullptr;
    DatabaseWrapper* sourceDatabase = nullptr;
    // Records the source and leaves the shown list alone. Tests that need a certain list in the
    // tabs call show or go through the fake sidebar.
    void setSource(SidebarStructureNode* node, DatabaseWrapper* database) override
    {
        source = node;
        sourceDatabase = database;
    }
    void editNewTask(TaskWrapper*) override {}
};

// A sidebar with items for some lists and tags; selecting a list shows it in the tabs.
class FakeSidebar : public Kit::ViewController, public SidebarControlling {
public:
    explicit FakeSidebar(FakeTabs* tabs) : _tabs(tabs) {}
    // The objects this sidebar has an item for. Tests fill it to decide whether a selection
    // succeeds.
    std::set<ModelObjectWrapper*> items;
    DatabaseWrapper* database = nullptr;

    SidebarViewControllerDelegate* delegate = nullptr;

    void setDatabase(DatabaseWrapper* d) override { database = d; }
    void setDelegate(SidebarViewControllerDelegate* d) override { delegate = d; }
    SidebarStructureNode* selectedNode() const override { return nullptr; }
    // Despite its name it takes any model object: the reveal test expects lists to arrive here as
    // well as tags. It does not touch the tabs, so the shown list stays the same after it.
    bool selectTagItemIfPresent(ModelObjectWrapper* object) override
    {
        bool found = items.count(object) > 0;
        QuilloryTest::note(std::string("sidebar select ") + (found ? "found" : "missing"));
        return found;
    }
    // The request is noted even when the list has no item, and then the tabs keep their list. As
    // nothing is returned, the caller can learn the outcome only by asking the tab again.
    void selectListItemIfPresent(ListWrapper* list) override
    {
        QuilloryTest::note("sidebar selects list");
        if (items.count(list))
            _tabs->show(list);
    }
    void selectActualItem() override {}
    std::vector<ModelObjectWrapper*> edited;
    bool editListItem(ListWrapper* list) override
    {
        edited.push_back(list);
        return items.count(list) > 0;
    }
    bool editTagItem(TagWrapper* tag) override
    {
        edited.push_back(tag);
        return items.count(tag) > 0;
    }

private:
    FakeTabs* _tabs;
};

class SidebarSplitViewControllerTest : public AppShellTest::FreshUserFixture {
protected:
    // Builds two lists, one task in the first, two linked tasks in the second, and a tag. The tabs
    // start out showing the first list, so its task can be revealed at once while the other tasks
    // need the sidebar.
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        // The fakes write through this pointer, so it is set before the controller under test
        // exists.
        QuilloryTest::noteLog() = &notes;
        ASSERT_TRUE(model.init());
        home = model.createNewList();
        home->setTitle(u"Home");
        work = model.createNewList();
        work->setTitle(u"Work");
        homeTask = model.createNewTaskInList(home);
        workTask = model.createNewTaskInList(work);
        workTask2 = model.createNewTaskInList(work);
        workLink = model.createNewEdge(workTask, workTask2);
        tag = model.createNewTag();
        ASSERT_TRUE(model.commitChanges());

        tabs = adopt(new FakeTabs());
        sidebar = adopt(new FakeSidebar(tabs.get()));
        split = adopt(new SidebarSplitViewController(sidebar.get(), tabs.get()));
        split->view();
        split->setDatabase(&model);
        tabs->show(home);
    }
    void TearDown() override
    {
        // The log belongs to the fixture, so the shared pointer must not keep pointing to it after
        // the test.
        QuilloryTest::noteLog() = nullptr;
        FreshUserFixture::TearDown();
    }

    std::vector<std::string> notes;
    // Members are destroyed in reverse order of declaration, so the fixture lets go of the split,
    // the sidebar and the tabs before the model that they were given goes away.
    MainDataProvider model;
    ListWrapper* home = nullptr;
    ListWrapper* work = nullptr;
    TaskWrapper* homeTask = nullptr;
    TaskWrapper* workTask = nullptr;
    TaskWrapper* workTask2 = nullptr;
    EdgeWrapper* workLink = nullptr;
    TagWrapper* tag = nullptr; // the sidebar never has its item
    ObjPtr<FakeTabs> tabs;
    ObjPtr<FakeSidebar> sidebar;
    ObjPtr<SidebarSplitViewController> split;
};

} // namespace

TEST_F(SidebarSplitViewControllerTest, SplitItemsAreTheSidebarBetween200And300PointsAndTheTaskSide)
{
    ASSERT_EQ(split->splitViewItems().size(), 2u);
    Kit::SplitViewItem* sidebarItem = split->splitViewItems()[0].get();
    Kit::SplitViewItem* taskItem = split->splitViewItems()[1].get();
    EXPECT_EQ(sidebarItem->viewController(), sidebar.get());
    EXPECT_EQ(sidebarItem->minimumThickness(), 200);
    EXPECT_EQ(sidebarItem->maximumThickness(), 300);
    EXPECT_FALSE(sidebarItem->canCollapse());
    EXPECT_FALSE(sidebarItem->isSpringLoaded());
    // The task side is nested: the split item holds the toolbar controller, and the tabs are the
    // content of the task side controller.
    EXPECT_EQ(taskItem->viewController(), split->toolbarViewController());
    EXPECT_FALSE(taskItem->canCollapse());
    EXPECT_EQ(split->taskSideViewController()->contentViewController(), tabs.get());
    EXPECT_EQ(split->minimumThicknessForInlineSidebars(), 1000);
    EXPECT_TRUE(split->splitView()->isVertical());
    EXPECT_EQ(split->splitView()->autosaveName(), "MainSplitView");
    EXPECT_EQ(split->splitView()->dividerColor().rgba(), Kit::Color(0, 0, 0).rgba());
    // The sidebar got the database through the split's setDatabase in SetUp. Nothing in the test
    // passes it on directly.
    EXPECT_EQ(sidebar->database, &model);
}

TEST_F(SidebarSplitViewControllerTest, TheSidebarsSelectionBecomesTheSourceOfTheTabs)
{
    ASSERT_EQ(sidebar->delegate, split.get());
    auto node = adopt(new ContainerNode(u"Work", u"List", u"List", {}, {}, work->container(), work->graphContainer()));
    // The delegate call is made by hand, as the sidebar would make it on a selection. The tabs
    // must then receive the same node, together with the database that the split was given.
    sidebar->delegate->sidebarViewControllerDidSelect(*sidebar, node.get());
    EXPECT_EQ(tabs->source, node.get());
    EXPECT_EQ(tabs->sourceDatabase, &model);
}

TEST_F(SidebarSplitViewControllerTest, RevealAsksTheCurrentTabThenSelectsTheObjectsListAndAsksAgain)
{
    struct Case {
        const char* name;
        ModelObjectWrapper* object;
        bool sidebarHasWork;
        bool answer;
        std::vector<std::string> notes;
        ListWrapper* shownAfter;
    };
    // The expected notes spell out the path. For a task of the second list the graph says no, the
    // sidebar selects that list and thereby shows it in the tabs, and the graph then says yes.
    // Without a sidebar item the second answer is no as well. Tags and lists go straight to the
    // sidebar, and a location asks nobody and is refused.
    const Case cases[] = {
        {"task of the shown list", homeTask, true, true, {"graph reveal yes"}, home},
        {"task of another list", workTask, true, true,
         {"graph reveal no", "sidebar selects list", "graph reveal yes"}, work},
        {"link of another list", workLink, true, true,
         {"graph reveal no", "sidebar selects list", "graph reveal yes"}, work},
        {"task whose list the sidebar lacks", workTask, false, false,
         {"graph reveal no", "sidebar selects list", "graph reveal no"}, home},
        {"tag the sidebar lacks", tag, false, false, {"sidebar select missing"}, home},
        {"list the sidebar shows", work, true, true, {"sidebar select found"}, home},
        {"location", model.locationFactory()->createNewLocationWithTitle(u"Office"), true, false, {}, home},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting state is restored for each case, because an earlier case may have left the
        // second list in the tabs and in the sidebar.
        tabs->show(home);
        sidebar->items = {home};
        if (c.sidebarHasWork)
            sidebar->items.insert(work);
        notes.clear();
        EXPECT_EQ(split->reveal(c.object), c.answer);
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(tabs->graph->shownList, c.shownAfter);
    }
}

TEST_F(SidebarSplitViewControllerTest, RevealAsksTheSelectedTabAndNothingWhileTheTaskSideShowsSomethingElse)
{
    // With index 1 selected, the one note must come from the list tab; the graph tab is not asked,
    // although it shows the same list.
    tabs->selected = 1;
    EXPECT_TRUE(split->reveal(homeTask));
    EXPECT_EQ(notes, std::vector<std::string>{"list reveal yes"});

    // Another controller takes the place of the tabs as content. The reveal is then refused
    // without a note, so the hidden tabs were not consulted.
    split->taskSideViewController()->setContentViewController(adopt(new Kit::ViewController()).get());
    notes.clear();
    EXPECT_FALSE(split->revealInCurrentTab(homeTask));
    EXPECT_TRUE(notes.empty());
}

TEST_F(SidebarSplitViewControllerTest, PlaceholdersRevealNothingAndPrintingWaitsForThePrintViews)
{
    // Made without a sidebar or tabs. Revealing a task and revealing a list take different paths,
    // so both are tried, and both must answer false while the split still has its two items.
    auto plain = adopt(new SidebarSplitViewController());
    plain->view();
    plain->setDatabase(&model);
    EXPECT_FALSE(plain->reveal(homeTask));
    EXPECT_FALSE(plain->reveal(home));
    EXPECT_EQ(plain->splitViewItems().size(), 2u);

    auto print = adopt(new Kit::MenuItem(u"Print", Kit::Selector("printContent:")));
    // The print action is disabled here, while an item with another action stays enabled, so the
    // refusal depends on the action and not on the missing tabs.
    EXPECT_FALSE(plain->validateMenuItem(print.get()));
    auto other = adopt(new Kit::MenuItem(u"Other", Kit::Selector("newTask:")));
    EXPECT_TRUE(plain->validateMenuItem(other.get()));
}
