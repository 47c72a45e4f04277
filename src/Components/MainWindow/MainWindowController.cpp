// Every command of this controller is disabled while its content is not
// the split view controller, so none of them runs without a database.
// Commands are queued (Action::enqueue) with this controller as the
// queue's context; the panels are window-modal and never block.

#include "Components/MainWindow/MainWindowController.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/MainWindow/TasksTabViewController.h"
#include "Components/MainWindow/ToolbarViewController.h"
#include "Components/Search/SearchResultsWindowController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Alert.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SavePanel.h"

#include <QSaveFile>

#include <filesystem>

using ActionSupport::localized;
using ActionSupport::localizedFormat;
using ZFoundation::adopt;

// Turns window-level commands into queued actions, tab switches, imports and exports, and serves
// the action queue as its context. setDatabase only stores the pointer; setContentViewController
// passes it on, so the database has to be set before the split view controller is installed. Most
// methods then begin by asking splitViewController() or tabs(), and a null answer makes them do
// nothing. Import and export work through callbacks that hold a reference to the controller, so it
// stays alive until they are done.
ZF_DEFINE_CLASS(MainWindowController, Kit::WindowController)

namespace {

// The text must match the action names in the main menu. The tab and map selectors are used for
// both registering and validating, so the two cannot drift apart.
const Kit::Selector kSwitchToGraph("switchToGraph:");
const Kit::Selector kSwitchToList("switchToList:");
const Kit::Selector kSwitchToMap("switchToMap:");
const Kit::Selector kImportFromGraphML("importFromGraphML:");
const Kit::Selector kExportToCSV("exportToCSV:");
const Kit::Selector kImportFromCSV("importFromCSV:");
const Kit::Selector kImportFromReminders("importFromReminders:");
const Kit::Selector kCancelOperation("cancelOperation:");
const Kit::Selector kSearchTasks("searchTasks:");
const Kit::Selector kPerformFindPanelAction("performFindPanelAction:");

// A null object fails all four casts and gives false, so reveal and select need no null check of
// their own.
bool isShownObject(ModelObjectWrapper* object)
{
    return dynamic_cast<TaskWrapper*>(object) || dynamic_cast<ListWrapper*>(object) ||
           dynamic_cast<TagWrapper*>(object) || dynamic_cast<EdgeWrapper*>(object);
}

std::u16string u16(const std::string& text) { return Platform::utf8ToUTF16(text); }

} // namespace

MainWindowController::MainWindowController(Kit::Window* window) : Kit::WindowController(window)
{
    registerActions();
}

MainWindowController::~MainWindowController()
{
    // Cleared only while it is still this controller: another one may have become the context
    // since, and must keep it.
    if (ActionQueue::shared().context() == this)
        ActionQueue::shared().setContext(nullptr);
}

void MainWindowController::registerActions()
{
    // The handlers are registered on the controller itself, so they capture plain this; a counted
    // reference in them would have the controller keep itself alive.
    setActionHandler(ActionSelectors::newTask(), [this](ZFoundation::Object*) { newTask(); });
    setActionHandler(ActionSelectors::newList(), [this](ZFoundation::Object*) { newList(); });
    setActionHandler(ActionSelectors::newTag(), [this](ZFoundation::Object*) { newTag(); });
    // 0 is the graph and 1 the list. validateMenuItem uses the same numbers for the check marks.
    setActionHandler(kSwitchToGraph, [this](ZFoundation::Object*) { switchToTab(0); });
    setActionHandler(kSwitchToList, [this](ZFoundation::Object*) { switchToTab(1); });
    // There is no third tab: the map command changes nothing.
    setActionHandler(kSwitchToMap, [](ZFoundation::Object*) {});
    setActionHandler(kImportFromGraphML, [this](ZFoundation::Object*) { importFromGraphML(); });
    setActionHandler(kExportToCSV, [this](ZFoundation::Object*) { exportToCSV(); });
    setActionHandler(kImportFromCSV, [](ZFoundation::Object*) {});
    setActionHandler(kImportFromReminders, [](ZFoundation::Object*) {});
    // Escape closes the search results, which come with the sidebar.
    setActionHandler(kCancelOperation, [this](ZFoundation::Object*) { cancelOperation(); });
    // Closing only hides the window; the program runs on.
    setActionHandler(Kit::Selector("performClose:"), [this](ZFoundation::Object*) { close(); });
    setActionHandler(Kit::Selector("zoom:"), [this](ZFoundation::Object*) {
        if (isWindowLoaded())
            window()->zoom();
    });
    setActionHandler(kSearchTasks, [this](ZFoundation::Object* sender) { searchTasks(sender); });
    setActionHandler(kPerformFindPanelAction, [this](ZFoundation::Object*) { performFindPanelAction(); });
}

void MainWindowController::setContentViewController(Kit::ViewController* controller)
{
    // The base class goes first, because splitViewController() below reads the content it has just
    // stored. The queue's context is set before the early return, so it is also set for the intro.
    Kit::WindowController::setContentViewController(controller);
    ActionQueue::shared().setContext(this);
    SidebarSplitViewController* split = splitViewController();
    if (!split)
        return;
    split->setDatabase(_database);
    // The tabs' view switch goes into the title band.
    if (auto* tabs = dynamic_cast<TasksTabViewController*>(split->taskListTabViewController())) {
        // The result is dropped; the call is there so that the tabs' view is loaded before its
        // switch is taken.
        tabs->view();
        split->toolbarViewController()->setViewSwitch(tabs->viewSwitch());
        split->toolbarViewController()->installViewSwitch();
    }
    // Never so narrow that the title band's controls run into each other,
    // nor the graph or the list narrower than their 640 points: the sidebar
    // gives way first, down to its own minimum.
    double band = std::max(split->toolbarViewController()->minimumBandWidth(), GlobalConstants::minimumContentWidth);
    // Item 0 is the sidebar and item 1 the task side. If the band's controls need 700 and the
    // content 640, the task side gets 700; if they need 500, it gets 640.
    if (split->splitViewItems().size() >= 2)
        split->splitViewItems()[1]->setMinimumThickness(band);
    if (isWindowLoaded()) {
        // The window's least width is the sum of the parts side by side: with a sidebar minimum of
        // 200, a divider of 1 and a band of 700 it would be 901. The height adds the title band to
        // the content's minimum.
        double width = SidebarSplitViewController::sidebarMinimumWidth + split->splitView()->dividerThickness() + band;
        window()->setContentMinSize({width, ToolbarViewController::bandHeight + GlobalConstants::minimumContentHeight});
    }
}

SidebarSplitViewController* MainWindowController::splitViewController() const
{
    // Looked up afresh on each call, so the commands follow a change of content at once with no
    // state to keep in step.
    return dynamic_cast<SidebarSplitViewController*>(contentViewController());
}

TasksTabControlling* MainWindowController::tabs() const
{
    SidebarSplitViewController* split = splitViewController();
    return split ? dynamic_cast<TasksTabControlling*>(split->taskListTabViewController()) : nullptr;
}

void MainWindowController::newTask()
{
    if (!_database || !splitViewController())
        return;
    // The selected list's node gives its list; any selected node (a tag's) its handler.
    auto* sidebar = dynamic_cast<SidebarControlling*>(splitViewController()->sidebarViewController());
    SidebarStructureNode* node = sidebar ? sidebar->selectedNode() : nullptr;
    auto* listNode = dynamic_cast<ListContainerNode*>(node);
    // With a list selected the task goes into that list. With a tag selected, or nothing, it goes
    // into the default list, and a selected tag still takes part through its node's handler.
    ListWrapper* list = listNode && listNode->list() ? listNode->list() : _database->defaultList();
    Action::enqueue(adopt(new AddTaskAction(list, nullptr, nullptr, node ? node->newTaskHandler() : nullptr)).get());
}

void MainWindowController::newList()
{
    if (_database && splitViewController())
        Action::enqueue(adopt(new AddListAction()).get());
}

void MainWindowController::newTag()
{
    if (_database && splitViewController())
        Action::enqueue(adopt(new AddTagAction()).get());
}

void MainWindowController::switchToTab(size_t index)
{
    // An index past the last tab is dropped here, and so is the request while there are no tabs.
    if (TasksTabControlling* t = tabs(); t && index < t->numberOfTabs())
        t->selectTab(index);
}

void MainWindowController::importFromGraphML()
{
    if (!_database || !splitViewController())
        return;
    auto panel = adopt(new Kit::OpenPanel());
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes({"graphml"});
    ZFoundation::ObjPtr<MainWindowController> self(this);
    // The callback uses a plain pointer to the panel: the panel holds the callback, so a counted
    // pointer inside it would have the panel keep itself alive. The controller is captured
    // counted, as the answer comes after this method has returned.
    Kit::OpenPanel* p = panel.get();
    panel->beginSheetModalForWindow(window(), [self, p](long response) {
        if (response == Kit::ModalResponseOK && !p->path().empty())
            self->importGraphMLFile(p->path());
    });
}

void MainWindowController::importGraphMLFile(const std::string& path)
{
    // A second request during a running import is dropped, not queued. The database is tested
    // again because this method can be called without the panel.
    if (!_database || _graphMLImport)
        return;
    ZFoundation::ObjPtr<MainWindowController> self(this);
    auto run = _database->beginGraphMLImport(
        path,
        [self](double done) {
            // There is no sheet during the initial delay, nor after the import has ended; progress
            // reported then is ignored.
            if (self->_importSheet)
                self->_importSheet->setProgress(done);
        },
        [self, path](ZDatabase::GraphMLImportRun::Outcome outcome) { self->graphMLImportDidEnd(path, outcome); });
    if (!run)
        return;
    // Stored before the wait below, since graphMLImportDidEnd clears the member and may run during
    // that wait. Storing it afterwards would leave a finished import in place and block later
    // ones. The local pointer keeps the run alive through the call.
    _graphMLImport = run;
    // A quick import ends before a sheet would show.
    if (_importSheetDelay > 0 && run->finishWithin(_importSheetDelay))
        return;
    _importSheet = adopt(new Kit::ProgressSheet());
    // Only the last part of the path is shown: "/tmp/plan.graphml" appears as "plan.graphml".
    _importSheet->setMessageText(
        localizedFormat("ImportGraphMLProgress", {u16(std::filesystem::path(path).filename().string())}));
    _importSheet->setCancelTitle(localized("ImportGraphMLCancel"));
    _importSheet->beginSheetModalForWindow(window(), [self](long response) {
        // Cancel only asks the run to stop; clearing the members is the work of
        // graphMLImportDidEnd. The run is tested because the import may have ended before this
        // answer arrives.
        if (response == Kit::ModalResponseCancel && self->_graphMLImport)
            self->_graphMLImport->cancel();
    });
}

void MainWindowController::graphMLImportDidEnd(const std::string& path, ZDatabase::GraphMLImportRun::Outcome outcome)
{
    // Cleared before the sheet ends, so the sheet's callback finds no import to cancel and a new
    // import can begin.
    _graphMLImport.reset();
    // The sheet is taken out of the member first and held by the local while it ends. After a
    // quick import there is none, and this is skipped.
    if (auto sheet = std::move(_importSheet))
        sheet->endSheet();
    // Reported only once the progress sheet is gone, as the alert is a sheet on the same window.
    // Other outcomes, a cancelled import included, bring up no message here.
    if (outcome == ZDatabase::GraphMLImportRun::Outcome::Failed)
        showError(localizedFormat("AlertImportGraphMLFailed", {u16(path)}), localized("AlertImportGraphMLFailedInformative"));
}

void MainWindowController::exportToCSV()
{
    if (!_database || !splitViewController())
        return;
    auto panel = adopt(new Kit::SavePanel());
    panel->setAllowedFileTypes({"csv"});
    ZFoundation::ObjPtr<MainWindowController> self(this);
    Kit::SavePanel* p = panel.get();
    panel->beginSheetModalForWindow(window(), [self, p](long response) {
        if (response == Kit::ModalResponseOK && !p->path().empty())
            self->writeCSVFile(p->path());
    });
}

void MainWindowController::writeCSVFile(const std::string& path)
{
    if (!_database)
        return;
    std::string bytes = Platform::utf16ToUTF8(_database->csvString());
    // QSaveFile writes to a temporary file and replaces the target on commit. If a step fails,
    // commit is not reached or does not succeed, and a file already at that path keeps its old
    // content.
    QSaveFile file(QString::fromStdString(path));
    // The steps run left to right and stop at the first failure. A short write counts as one: 600
    // of 1000 bytes taken means no commit.
    bool written = file.open(QIODevice::WriteOnly) &&
                   file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size()) && file.commit();
    // The reason is read from the same file object, so the message has to be built before it goes
    // out of scope.
    if (!written)
        showError(localized("AlertExportCSVFailed"),
                  localizedFormat("AlertExportCSVFailedInformative", {u16(path), file.errorString().toStdU16String()}));
}

void MainWindowController::showError(const std::u16string& message, const std::u16string& informative)
{
    auto alert = adopt(new Kit::Alert());
    alert->setAlertStyle(Kit::AlertStyle::Warning);
    alert->setMessageText(message);
    alert->setInformativeText(informative);
    alert->addButton(localized("ButtonOK"), "ButtonOK");
    // There is a single button and nothing depends on it, so the answer is ignored.
    alert->beginSheetModalForWindow(window(), [](long) {});
}

bool MainWindowController::validateMenuItem(Kit::MenuItem* item)
{
    // This is what disables the controller's commands during the intro.
    if (!splitViewController())
        return false;
    Kit::Selector action = item->action();
    if (action == kSwitchToGraph || action == kSwitchToList) {
        TasksTabControlling* t = tabs();
        size_t index = action == kSwitchToGraph ? 0 : 1;
        // Validation also refreshes the check mark. With the list tab selected, index 1, the graph
        // item turns Off and the list item On, and both stay enabled. Without tabs both are Off
        // and disabled.
        item->setState(t && t->selectedTabIndex() == index ? Kit::ControlState::On : Kit::ControlState::Off);
        return t && index < t->numberOfTabs();
    }
    if (action == kSwitchToMap)
        return false;
    return true;
}

// First of three steps: this hides both sides, slideInSidebar then opens the sidebar and
// fadeInTaskSide shows the rest. Once this has run, the task side stays at opacity 0 until
// fadeInTaskSide is called, so the last step must not be left out.
void MainWindowController::prepareEntrance()
{
    SidebarSplitViewController* split = splitViewController();
    if (!split || split->splitViewItems().size() < 2)
        return;
    split->splitViewItems()[0]->setCollapsed(true, false);
    split->splitViewItems()[1]->viewController()->view()->setAlphaValue(0);
}

void MainWindowController::slideInSidebar()
{
    SidebarSplitViewController* split = splitViewController();
    // Needs the sidebar item alone, so one item is enough here, where the task side's methods ask
    // for two.
    if (split && !split->splitViewItems().empty())
        split->splitViewItems()[0]->setCollapsed(false, true);
}

void MainWindowController::fadeInTaskSide()
{
    SidebarSplitViewController* split = splitViewController();
    if (split && split->splitViewItems().size() >= 2)
        split->splitViewItems()[1]->viewController()->view()->setAlphaValue(1);
}

bool MainWindowController::endEditing()
{
    // Tested first so that the question does not touch a window that is not loaded; with no window
    // nothing can be in editing.
    if (!isWindowLoaded())
        return true;
    Kit::Window* w = window();
    Kit::Responder* first = w->firstResponder();
    // Only a text object has an edit to finish. A focused list or graph keeps the focus, and the
    // answer is true.
    if (!first || !first->isTextObject())
        return true;
    // Taking the focus away ends the edit. False means the text object would not give it up, so
    // the edit is still open.
    return w->makeFirstResponder(nullptr);
}

bool MainWindowController::reveal(ModelObjectWrapper* object)
{
    SidebarSplitViewController* split = splitViewController();
    // The kind of object is tested before the split view controller is asked, so null and other
    // model objects are turned down without changing the selection.
    return split && isShownObject(object) && split->reveal(object);
}

bool MainWindowController::select(ModelObjectWrapper* object)
{
    // Revealing comes first so that the item is in view before its title opens. Success also
    // proves that there is a split view controller, which the sidebar lookup below uses unchecked.
    // For a list or tag the result is whether renaming began; an edge gives true, and a task gives
    // false although it has been revealed.
    if (!reveal(object))
        return false;
    // A list or tag an action hands over (a new one, say) opens for renaming.
    auto* sidebar = dynamic_cast<SidebarControlling*>(splitViewController()->sidebarViewController());
    if (auto* list = dynamic_cast<ListWrapper*>(object))
        return sidebar && sidebar->editListItem(list);
    if (auto* tag = dynamic_cast<TagWrapper*>(object))
        return sidebar && sidebar->editTagItem(tag);
    // Selecting tasks for editing comes with the tabs.
    return dynamic_cast<EdgeWrapper*>(object) != nullptr;
}

void MainWindowController::editNewTask(TaskWrapper* task)
{
    // A null task is dropped here, and so is the request while the content has no tabs.
    if (TasksTabControlling* t = tabs(); t && task)
        t->editNewTask(task);
}

void MainWindowController::selectActualItem()
{
    if (SidebarSplitViewController* split = splitViewController())
        if (auto* sidebar = dynamic_cast<SidebarControlling*>(split->sidebarViewController()))
            sidebar->selectActualItem();
}

Kit::Window* MainWindowController::windowForSheet() const
{
    // The application's current main window gets the sheet, which need not be this controller's
    // window; its own is used when there is none. The cast is needed because window() is not
    // const.
    if (Kit::Window* main = Kit::Application::shared()->mainWindow())
        return main;
    return const_cast<MainWindowController*>(this)->window();
}
