#include "Components/MainWindow/MainWindowController.h"

#include "support/AppShellSupport.h"

#include "Actions/ActionSelectors.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Graph/GraphMLImportRun.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/OperationQueue.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/ProgressSheet.h"
#include "Platform/Kit/Sheets.h"
#include "support/ActionTestSupport.h"
#include "support/GraphMLFiles.h"
#include "support/PixelSupport.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// Stands in for the tab area with two tabs. It records the selected index and the tasks handed
// over for editing, and it has no real tab controllers, so nothing that needs a graph or list view
// can work through it.
class TwoTabs : public Kit::ViewController, public TasksTabControlling {
public:
    size_t selected = 0;
    std::vector<TaskWrapper*> edited;
    size_t numberOfTabs() const override { return 2; }
    size_t selectedTabIndex() const override { return selected; }
    // The index is stored without a range check, so an index past the last tab would show up in
    // the test if the controller let it through.
    void selectTab(size_t index) override { selected = index; }
    Kit::ViewController* tabViewController(size_t) const override { return nullptr; }
    void setSource(SidebarStructureNode*, DatabaseWrapper*) override {}
    void editNewTask(TaskWrapper* task) override { edited.push_back(task); }
};

// A sidebar whose selection a test sets.
class SelectingSidebar : public Kit::ViewController, public SidebarControlling {
public:
    // The owning pointer keeps the node alive, because selectedNode hands out only a raw pointer
    // to it.
    ObjPtr<SidebarStructureNode> selected;
    void setDatabase(DatabaseWrapper*) override {}
    void setDelegate(SidebarViewControllerDelegate*) override {}
    SidebarStructureNode* selectedNode() const override { return selected.get(); }
    bool selectTagItemIfPresent(ModelObjectWrapper*) override { return false; }
    void selectListItemIfPresent(ListWrapper*) override {}
    void selectActualItem() override {}
    bool editListItem(ListWrapper*) override { return false; }
    bool editTagItem(TagWrapper*) override { return false; }
};

// Each test gets an initialised model and a shown window whose controller has neither database nor
// content yet, which is the state during the intro. Tests that need the main content call
// installMainContent.
class MainWindowControllerTest : public AppShellTest::FreshUserFixture {
protected:
    void SetUp() override
    {
        FreshUserFixture::SetUp();
        ASSERT_TRUE(model.init());
        window = adopt(new Kit::Window({100, 100, 800, 600}));
        controller = adopt(new MainWindowController(window.get()));
        controller->showWindow(nullptr);
    }
    void TearDown() override
    {
        // The window is closed before the base fixture takes down the surroundings it was set up
        // in.
        controller->close();
        FreshUserFixture::TearDown();
    }

    // The main content, as the application delegate installs it after the intro.
    void installMainContent(Kit::ViewController* tabs = nullptr)
    {
        // The database is set before the split view, so the new content can be given it as it is
        // installed.
        controller->setDatabase(&model);
        controller->setContentViewController(adopt(new SidebarSplitViewController(nullptr, tabs)).get());
    }
    // Asks the controller about a fresh menu item. The state is read only after validation,
    // because validateMenuItem sets the check mark on the item as a side effect.
    bool validates(const char* action, Kit::ControlState* state = nullptr)
    {
        auto item = adopt(new Kit::MenuItem(u"item", Kit::Selector(action)));
        bool enabled = controller->validateMenuItem(item.get());
        if (state)
            *state = item->state();
        return enabled;
    }
    size_t taskCount() { return model.containerAllTasks()->objectsCount(); }
    // Starts importing a chain of 5,000 tasks from Large.graphml, its sheet
    // shown at once; the sheet, or null.
    ObjPtr<Kit::ProgressSheet> startChainImport()
    {
        std::string path = files.file("Large.graphml");
        GraphMLTest::writeChain(path, 5000);
        // The delay must be zero before the import starts; otherwise the sheet might not exist yet
        // when it is fetched two lines below.
        controller->setImportSheetDelay(0);
        controller->importGraphMLFile(path);
        return ObjPtr<Kit::ProgressSheet>(controller->importProgressSheet());
    }
    // The panel the command opened, answered with `path`.
    void choose(const std::string& path)
    {
        // Looks for a visible file dialog among the window's children and stops the test if there
        // is none, since the rest dereferences it.
        QFileDialog* dialog = nullptr;
        for (QFileDialog* d : window->host()->findChildren<QFileDialog*>())
            if (d->isVisible())
                dialog = d;
        ASSERT_TRUE(dialog) << "no panel on the window";
        EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
        dialog->selectFile(QString::fromStdString(path));
        // QFileDialog's accept is protected, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions, so they are sent explicitly. A closed
        // panel then can't linger among the window's children when a test opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Members are destroyed in reverse order, so the model, declared first, outlives the window
    // and the controller that point to it.
    MainDataProvider model;
    ObjPtr<Kit::Window> window;
    ObjPtr<MainWindowController> controller;
    DatabaseTest::TempFolder files;
};

} // namespace

TEST_F(MainWindowControllerTest, DuringTheIntroEveryCommandIsDisabledAndDoesNothing)
{
    controller->setContentViewController(adopt(new Kit::ViewController()).get());
    EXPECT_EQ(ActionQueue::shared().context(), controller.get());
    for (const char* action : {"newTask:", "newList:", "newTag:", "switchToGraph:", "switchToList:",
                               "importFromGraphML:", "exportToCSV:", "cancelOperation:", "searchTasks:"}) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(validates(action));
    }
    // Even with a database the command must do nothing, because the content is still a plain view
    // controller. performAction is called directly, without the menu's validation in front of it.
    controller->setDatabase(&model);
    controller->performAction(ActionSelectors::newTask(), nullptr);
    EXPECT_EQ(taskCount(), 0u);
    EXPECT_FALSE(window->host()->findChild<QFileDialog*>());
}

TEST_F(MainWindowControllerTest, WithTheMainContentTheCommandsAreEnabledAndTheTabItemsShowTheSelectedTab)
{
    auto tabs = adopt(new TwoTabs());
    // Starting on the second tab makes the list item the checked one, so a controller that always
    // marked the first tab would fail.
    tabs->selected = 1;
    installMainContent(tabs.get());
    EXPECT_EQ(controller->splitViewController()->database(), &model);
    EXPECT_EQ(ActionQueue::shared().context(), controller.get());

    struct Case {
        const char* action;
        bool enabled;
        Kit::ControlState state;
    };
    // switchToMap: asks for a tab beyond the two that exist, so it is disabled, while the other
    // commands are enabled and only the current tab's item is on.
    const Case cases[] = {
        {"newTask:", true, Kit::ControlState::Off},
        {"newList:", true, Kit::ControlState::Off},
        {"newTag:", true, Kit::ControlState::Off},
        {"importFromGraphML:", true, Kit::ControlState::Off},
        {"exportToCSV:", true, Kit::ControlState::Off},
        {"switchToGraph:", true, Kit::ControlState::Off},
        {"switchToList:", true, Kit::ControlState::On},
        {"switchToMap:", false, Kit::ControlState::Off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Kit::ControlState state = Kit::ControlState::Off;
        EXPECT_EQ(validates(c.action, &state), c.enabled);
        EXPECT_EQ(state, c.state);
    }

    controller->performAction(Kit::Selector("switchToGraph:"), nullptr);
    EXPECT_EQ(tabs->selected, 0u);
    // The disabled command is sent anyway, which shows that the range is checked when the action
    // runs and not only in the menu.
    controller->performAction(Kit::Selector("switchToMap:"), nullptr);
    EXPECT_EQ(tabs->selected, 0u) << "a stored or asked-for tab past the last changes nothing";
}

TEST_F(MainWindowControllerTest, NewTaskGoesToTheDefaultListAndIsHandedToTheTabsForEditing)
{
    auto tabs = adopt(new TwoTabs());
    installMainContent(tabs.get());
    controller->performAction(ActionSelectors::newTask(), nullptr);
    ASSERT_EQ(taskCount(), 1u);
    ObjPtr<ObjectWrapper> first = model.containerAllTasks()->objectAtIndex(0);
    auto* task = dynamic_cast<TaskWrapper*>(first.get());
    ASSERT_TRUE(task);
    EXPECT_EQ(task->list(), model.defaultList());
    // Comparing the whole vector proves that the task was handed over exactly once and that it is
    // the one in the model.
    EXPECT_EQ(tabs->edited, (std::vector<TaskWrapper*>{task}));
    EXPECT_TRUE(ActionQueue::shared().isEmpty());
}

TEST_F(MainWindowControllerTest, NewTaskGoesToTheSelectedListAndTakesTheSelectedTag)
{
    ListWrapper* work = model.createNewList();
    work->setTitle(u"Work");
    TagWrapper* errands = model.createNewTag();
    errands->setTitle(u"Errands");
    ASSERT_TRUE(model.commitChanges());
    auto sidebar = adopt(new SelectingSidebar());
    controller->setDatabase(&model);
    controller->setContentViewController(adopt(new SidebarSplitViewController(sidebar.get(), nullptr)).get());

    struct Case {
        const char* selection;
        ObjPtr<SidebarStructureNode> node;
        ListWrapper* list;
        bool tagged;
    };
    // A selected list decides where the task goes, and a selected tag is put on a task in the
    // default list. With nothing selected the task goes to the default list untagged.
    const Case cases[] = {
        {"a list", adopt<SidebarStructureNode>(new ListContainerNode(work)), work, false},
        {"a tag", adopt<SidebarStructureNode>(new TagContainerNode(errands)), model.defaultList(), true},
        {"nothing", nullptr, model.defaultList(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        sidebar->selected = c.node;
        // Collects the tasks as a set, so the new one can be found by comparing before and after
        // without relying on its position in the container. Tasks pile up over the cases: the
        // counts go from 0 to 1, 1 to 2 and 2 to 3.
        auto tasks = [&] {
            std::set<TaskWrapper*> all;
            for (size_t i = 0; i < taskCount(); ++i) {
                ObjPtr<ObjectWrapper> object = model.containerAllTasks()->objectAtIndex(i);
                all.insert(dynamic_cast<TaskWrapper*>(object.get()));
            }
            return all;
        };
        std::set<TaskWrapper*> before = tasks();
        controller->performAction(ActionSelectors::newTask(), nullptr);
        std::set<TaskWrapper*> after = tasks();
        ASSERT_EQ(after.size(), before.size() + 1);
        TaskWrapper* made = nullptr;
        for (TaskWrapper* task : after)
            if (!before.count(task))
                made = task;
        ASSERT_TRUE(made);
        EXPECT_EQ(made->list(), c.list);
        EXPECT_EQ(made->hasTag(errands), c.tagged);
    }
    sidebar->selected = nullptr;
}

TEST_F(MainWindowControllerTest, CSVExportWritesTheTasksThroughTheSavePanel)
{
    installMainContent();
    TaskWrapper* task = model.createNewTaskInList(model.defaultList());
    task->setTitle(u"Buy milk, eggs");
    ASSERT_TRUE(model.commitChanges());

    controller->performAction(Kit::Selector("exportToCSV:"), nullptr);
    choose(files.file("tasks.csv"));
    std::ifstream in(files.file("tasks.csv"));
    std::stringstream text;
    text << in.rdbuf();
    // Searching backwards from position 0 can match only at the start, so this tests that the file
    // begins with the header row.
    EXPECT_EQ(text.str().rfind("Title,Notes,Due Date,Completed,Delegate,Location,List\n", 0), 0u) << text.str();
    // The title contains a comma, so it must be quoted or it would split into two columns.
    EXPECT_NE(text.str().find("\"Buy milk, eggs\""), std::string::npos) << text.str();
}

TEST_F(MainWindowControllerTest, AnExportThatCannotBeWrittenIsReportedInASheet)
{
    installMainContent();
    // The presenter has to exist before the write, so that it records the alert.
    ActionTest::ScriptedAlertPresenter alerts;
    // The folder does not exist, so opening the file fails. The call skips the save panel, which
    // is not what is tested here.
    controller->writeCSVFile(files.file("missing-folder/tasks.csv"));
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_FALSE(alerts.shown[0].modal);
    EXPECT_NE(ActionTest::utf8(alerts.shown[0].alert->informativeText()).find("missing-folder/tasks.csv"),
              std::string::npos);
}

TEST_F(MainWindowControllerTest, AGraphMLFileThatDoesNotImportShowsAnErrorAndChangesNothing)
{
    installMainContent();
    model.createNewTaskInList(model.defaultList());
    ASSERT_TRUE(model.commitChanges());
    // The first text breaks off inside an element after a task has begun, and the second has no
    // markup at all. Neither may leave a partial import behind.
    const char* files_[] = {
        "<graphml><graph><node id=\"a\"><data key=\"title\">half",
        "not xml at all",
    };
    for (const char* bytes : files_) {
        SCOPED_TRACE(bytes);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the import opens the file.
        std::ofstream(files.file("bad.graphml"), std::ios::trunc) << bytes;
        // A new presenter for each case makes the count of alerts start at zero again.
        ActionTest::ScriptedAlertPresenter alerts;
        controller->performAction(Kit::Selector("importFromGraphML:"), nullptr);
        choose(files.file("bad.graphml"));
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_NE(ActionTest::utf8(alerts.shown[0].alert->messageText()).find("bad.graphml"), std::string::npos);
        EXPECT_EQ(taskCount(), 1u);
        EXPECT_EQ(model.containerLists()->objectsCount(), 1u);
    }
}

// Holds the GraphML reading queue for the scope, or until let go.
class HeldGraphMLReading {
public:
    // A suspended queue starts no new operation, so the reading stays pending and the test can
    // look at the sheet in a known state.
    HeldGraphMLReading() { ZDatabase::GraphMLImportRun::readingQueue().setSuspended(true); }
    // The queue is shared, so it must be released even when an assertion leaves the test early; a
    // queue left suspended would stall later imports. Letting go twice only sets the same flag
    // again.
    ~HeldGraphMLReading() { letGo(); }
    void letGo() { ZDatabase::GraphMLImportRun::readingQueue().setSuspended(false); }
};

TEST_F(MainWindowControllerTest, AGraphMLImportShowsItsProgressInASheetWhileTheWindowKeepsAnswering)
{
    installMainContent();
    ActionTest::ScriptedAlertPresenter alerts;
    // The hold must come before the import starts, or the worker could already be reading.
    HeldGraphMLReading held;
    // This reference keeps the sheet alive after the controller drops it, so its final progress
    // can still be read at the end.
    ObjPtr<Kit::ProgressSheet> sheet = startChainImport();
    ASSERT_TRUE(controller->graphMLImport());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->dialog());
    EXPECT_EQ(sheet->dialog()->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(sheet->dialog()->isVisible());
    EXPECT_TRUE(Kit::windowHasAttachedSheet(window.get()));
    EXPECT_NE(ActionTest::utf8(sheet->messageText()).find("Large.graphml"), std::string::npos);
    ASSERT_TRUE(KitTest::savePicture(sheet->dialog()->grab().toImage(), "pictures/graphml-import-sheet"));
    // While the file waits to be read the event loop turns and nothing is imported.
    int turns = 0;
    // A timer with interval zero fires whenever the loop gets round to it, so ten ticks show that
    // the window is not blocked by the pending import.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    // The time limit turns a blocked loop into a failed expectation instead of a test that never
    // ends.
    while (turns < 10 && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ticker.stop();
    EXPECT_GE(turns, 10);
    EXPECT_TRUE(controller->graphMLImport());
    EXPECT_TRUE(sheet->isShown());
    EXPECT_EQ(taskCount(), 0u);
    held.letGo();
    clock.restart();
    // The controller returns null for the import once it is over, which is the signal to stop
    // turning the loop.
    while (controller->graphMLImport() && clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(controller->graphMLImport());
    // The bar followed the reading to its end.
    EXPECT_EQ(sheet->progress(), 1.0);
    EXPECT_FALSE(controller->importProgressSheet());
    EXPECT_FALSE(Kit::windowHasAttachedSheet(window.get()));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(taskCount(), 5000u);
}

TEST_F(MainWindowControllerTest, CancelInTheGraphMLImportSheetImportsNothing)
{
    installMainContent();
    // One committed task is there beforehand, so the final count of 1 shows both that nothing was
    // added and that nothing was lost.
    model.createNewTaskInList(model.defaultList());
    ASSERT_TRUE(model.commitChanges());
    ActionTest::ScriptedAlertPresenter alerts;
    HeldGraphMLReading held;
    ObjPtr<Kit::ProgressSheet> sheet = startChainImport();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->cancelButton());
    sheet->cancelButton()->click();
    // The state is checked straight after the click, without turning the loop, so cancelling has
    // to take effect at once.
    EXPECT_FALSE(controller->graphMLImport());
    EXPECT_FALSE(sheet->isShown());
    EXPECT_FALSE(controller->importProgressSheet());
    // The worker ends on its own; what it read is dropped.
    held.letGo();
    QElapsedTimer clock;
    clock.start();
    // The loop is turned for 300 ms after the queue is released, giving a late result from the
    // worker the chance to arrive and wrongly be applied.
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(Kit::windowHasAttachedSheet(window.get()));
    EXPECT_TRUE(alerts.shown.empty());
    EXPECT_EQ(taskCount(), 1u);
    EXPECT_EQ(model.containerLists()->objectsCount(), 1u);
}

TEST_F(MainWindowControllerTest, TheWindowAnswersWhileTheImportIsAppliedAndCancelThenImportsNothing)
{
    installMainContent();
    model.createNewTaskInList(model.defaultList());
    ASSERT_TRUE(model.commitChanges());
    ActionTest::ScriptedAlertPresenter alerts;
    std::string path = files.file("Large.graphml");
    GraphMLTest::writeChain(path, 5000);
    controller->setImportSheetDelay(0);
    controller->importGraphMLFile(path);
    ObjPtr<Kit::ProgressSheet> sheet(controller->importProgressSheet());
    ASSERT_TRUE(sheet);
    // The event loop turns while the document is applied, the bar moving on.
    int turnsWhileApplying = 0;
    // A negative value means that no progress has been seen yet, as real progress is never below
    // zero.
    double firstApplied = -1;
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // The run is fetched again on each tick, because the controller drops it when the import
        // ends and a kept pointer would dangle.
        ZDatabase::GraphMLImportRun* run = controller->graphMLImport();
        if (!run || !run->isApplying())
            return;
        ++turnsWhileApplying;
        if (firstApplied < 0)
            firstApplied = sheet->progress();
    });
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    // Goes on until the loop has turned three times during applying and the bar has moved past its
    // first reading there. If that was 0.50, three ticks at 0.50 are not enough, but a later 0.51
    // is. The end of the import or the time limit also stops it.
    while (controller->graphMLImport() && (turnsWhileApplying < 3 || sheet->progress() <= firstApplied) &&
           clock.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ticker.stop();
    ASSERT_GE(turnsWhileApplying, 3);
    // The import must still be running here, or the cancel below would not interrupt the applying.
    ASSERT_TRUE(controller->graphMLImport());
    EXPECT_GT(sheet->progress(), firstApplied);
    EXPECT_LT(sheet->progress(), 1.0);
    ASSERT_TRUE(sheet->cancelButton());
    sheet->cancelButton()->click();
    EXPECT_FALSE(controller->graphMLImport());
    EXPECT_FALSE(controller->importProgressSheet());
    EXPECT_TRUE(alerts.shown.empty());
    // Part of the document had already been applied when cancel was clicked, so a count of 1 means
    // that this part was taken back.
    EXPECT_EQ(taskCount(), 1u);
    EXPECT_EQ(model.containerLists()->objectsCount(), 1u);
    // Commits go on as before.
    model.createNewTaskInList(model.defaultList());
    // A commit that works after the cancel shows that the abandoned import left the model usable.
    EXPECT_TRUE(model.commitChanges());
    EXPECT_EQ(taskCount(), 2u);
}

TEST_F(MainWindowControllerTest, EscapeAndTheContextsRequestsDoNothingWithoutTheirViews)
{
    // The split view gets neither sidebar nor tabs, so each request below meets missing views and
    // must return normally.
    installMainContent();
    TaskWrapper* task = model.createNewTaskInList(model.defaultList());
    ASSERT_TRUE(model.commitChanges());
    controller->performAction(Kit::Selector("cancelOperation:"), nullptr);
    EXPECT_FALSE(controller->reveal(task));
    EXPECT_FALSE(controller->select(task));
    // With no editor open there is nothing that could refuse to end, so the answer is true, unlike
    // reveal and select, which have no view to show the task in.
    EXPECT_TRUE(controller->endEditing());
    EXPECT_EQ(controller->windowForSheet(), window.get());
}
