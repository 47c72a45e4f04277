// A stored tab index outside the tabs opens the graph. The node is locked
// while it is shown and unlocked before another one comes; lock and unlock
// never nest, so appearing and taking a node can both do it. A selection
// report reaches every other tab once and never comes back to its sender.

#include "Components/MainWindow/TasksTabViewController.h"

#include "Actions/ActionSupport.h"
#include "Components/MainWindow/TabPlaceholderViewController.h"
#include "Controls/SegmentedControl/SpringLoadedSegmentedControl.h"
#include "Layout/AttributedStringGeometry.h"
#include "Model/Bridging/PasteboardPayload.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/AttributedString.h"

#include <algorithm>
#include <cmath>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(TasksTabViewController, Kit::TabViewController)

namespace {

// One maker for the whole process, shared by all controllers of this class. It is empty until
// setPrintViewMakers is called, and viewToPrint tests for that.
TasksTabViewController::PrintViewMaker& graphPrintViewMaker()
{
    static TasksTabViewController::PrintViewMaker maker;
    return maker;
}

TasksTabViewController::PrintViewMaker& listPrintViewMaker()
{
    static TasksTabViewController::PrintViewMaker maker;
    return maker;
}

ObjPtr<Kit::ViewController> orPlaceholder(Kit::ViewController* tab, const char* hintKey)
{
    // A controller that does not implement TasksTabContent is replaced just like a null one, so
    // each tab made by the constructor can be driven through contentOfTab.
    if (tab && dynamic_cast<TasksTabContent*>(tab))
        return ObjPtr<Kit::ViewController>(tab);
    return adopt<Kit::ViewController>(new TabPlaceholderViewController(hintKey));
}

} // namespace

TasksTabViewController::TasksTabViewController(Kit::ViewController* graph, Kit::ViewController* list)
{
    struct Tab {
        ObjPtr<Kit::ViewController> controller;
        const char* labelKey;
        const char* identifier;
    };
    // The order here fixes the tab indexes and has to agree with graphTab and listTab and with the
    // segment labels set in viewDidLoad, because a segment's number is used directly as a tab
    // index.
    const Tab tabs[] = {
        {orPlaceholder(graph, "PlaceholderSecondaryEmptyListGraphView"), "TabNameGraph", "Graph"},
        {orPlaceholder(list, "PlaceholderSecondaryEmptyListListView"), "TabNameList", "List"},
    };
    for (const Tab& tab : tabs) {
        auto item = Kit::TabViewItem::withViewController(tab.controller.get());
        item->setLabel(ActionSupport::localized(tab.labelKey));
        item->setIdentifier(tab.identifier);
        addTabViewItem(item.get());
    }
    auto viewSwitch = adopt(new SpringLoadedSegmentedControl());
    // A task or a link dragged onto a segment and held there opens its tab.
    viewSwitch->registerForDraggedTypes({std::string(PasteboardTypes::TaskUID), std::string(PasteboardTypes::Link),
                                         std::string(Platform::PasteboardTypeString)});
    _viewSwitch = viewSwitch;
}

TasksTabViewController::~TasksTabViewController()
{
    // Releases the lock taken for the node, which may live on in the sidebar after this controller
    // is gone.
    if (_source)
        _source->unlockInterfaces();
    // The tabs do not keep their synchronizer alive, and a tab may outlive this object. Clearing
    // the pointer also makes a tab unregister, which works because _observers still exists while
    // the destructor's body runs.
    for (size_t i = 0; i < numberOfTabs(); ++i)
        if (TasksTabContent* content = contentOfTab(i))
            content->setSelectionSynchronizer(nullptr);
}

void TasksTabViewController::setPrintViewMakers(PrintViewMaker graph, PrintViewMaker list)
{
    graphPrintViewMaker() = std::move(graph);
    listPrintViewMaker() = std::move(list);
}

TasksTabContent* TasksTabViewController::contentOfTab(size_t index) const
{
    return dynamic_cast<TasksTabContent*>(tabViewController(index));
}

TasksTabContent* TasksTabViewController::graphContent() const { return contentOfTab(graphTab); }
TasksTabContent* TasksTabViewController::listContent() const { return contentOfTab(listTab); }

Kit::ViewController* TasksTabViewController::tabViewController(size_t index) const
{
    return index < tabViewItems().size() ? tabViewItems()[index]->viewController() : nullptr;
}

size_t TasksTabViewController::selectedTabIndex() const
{
    // A negative index, meaning no selection, counts as the first tab.
    return size_t(std::max(0, selectedTabViewItemIndex()));
}

void TasksTabViewController::loadView()
{
    auto view = adopt(new Kit::View());
    view->setFrame({0, 0, 640, 480});
    setView(view.get());
}

void TasksTabViewController::viewDidLoad()
{
    // Observers are told in the order they register, so the list comes before the graph.
    if (TasksTabContent* list = listContent())
        list->setSelectionSynchronizer(this);
    if (TasksTabContent* graph = graphContent())
        graph->setSelectionSynchronizer(this);

    SegmentedControl* control = _viewSwitch.get();
    control->setAccessibilityIdentifier(u"MainViewSwitch");
    control->setSegmentCount(2);
    control->setLabel(ActionSupport::localized("TabNameGraph"), 0);
    control->setLabel(ActionSupport::localized("TabNameList"), 1);
    // Both segments as wide as the wider label in the system font of 13 points, plus 20.
    double widest = 0;
    for (int segment = 0; segment < 2; ++segment)
        widest = std::max(widest, zx_size(Kit::AttributedString(control->labelForSegment(segment),
                                                                 Kit::Font::systemFont(13))).width);
    // With a widest label of 37.2 points, each segment gets 38 + 20 = 58 and the control 116.
    control->setFrameSize({2 * (std::ceil(widest) + 20), control->intrinsicContentSize().height});
    control->setTarget(this);
    control->setAction(Kit::Selector("switchTabs:"));
    setActionHandler(Kit::Selector("switchTabs:"),
                     [this](ZFoundation::Object* sender) { switchTabs(dynamic_cast<SegmentedControl*>(sender)); });

    int64_t stored = Platform::UserDefaults::standard().integerForKey(selectedTabIndexKey);
    // The sign is tested before the cast, since a negative number would turn into a huge size_t.
    // With two tabs, a stored 1 is kept, while 2 or -1 gives the graph.
    size_t index = stored >= 0 && size_t(stored) < numberOfTabs() ? size_t(stored) : graphTab;
    control->setSelectedSegment(int(index));
    Kit::TabViewController::viewDidLoad();
    // Sets the index directly and not through showTab, so restoring the tab neither writes the
    // default again nor reports a switch to the touch bar navigation.
    setSelectedTabViewItemIndex(int(index));
}

void TasksTabViewController::switchTabs(SegmentedControl* sender)
{
    // The sender is null when the action came from something other than a segmented control, and
    // its segment is negative when none is selected.
    if (!sender || sender->selectedSegment() < 0 || size_t(sender->selectedSegment()) >= numberOfTabs())
        return;
    showTab(size_t(sender->selectedSegment()));
}

void TasksTabViewController::selectTab(size_t index)
{
    if (index >= numberOfTabs())
        return;
    // Asking for the view makes it load first. Otherwise viewDidLoad would run later and put the
    // stored tab in place of the one chosen here.
    view();
    _viewSwitch->setSelectedSegment(int(index));
    showTab(index);
}

void TasksTabViewController::showTab(size_t index)
{
    setSelectedTabViewItemIndex(int(index));
    Platform::UserDefaults::standard().setInteger(selectedTabIndexKey, int64_t(index));
    if (_touchBarNavigation) {
        if (index != graphTab)
            _touchBarNavigation->didSwitchToList();
        else
            _touchBarNavigation->didSwitchToGraph();
    }
}

void TasksTabViewController::setSource(SidebarStructureNode* node, DatabaseWrapper* database)
{
    // A node that is already shown is not unlocked and locked again. Nothing is passed to the tabs
    // either, not even a different database.
    if (node == _source.get())
        return;
    // The old node is unlocked before the assignment, which may release the last reference to it.
    if (_source)
        _source->unlockInterfaces();
    _source = node;
    if (node) {
        // The list side and the graph side of a node each have their own completion object. Both
        // take the remembered mode before the node is locked and handed to the tabs, so neither
        // tab starts out with another mode.
        if (TasksContainerWrapper* container = node->container())
            if (GraphContainerWrapperCompletion* completion = container->interfaceCompletion())
                completion->setMode(_completionControlMode);
        if (TaskGraphContainerWrapper* graph = node->graphContainer())
            if (GraphContainerWrapperCompletion* completion = graph->interfaceCompletion())
                completion->setMode(_completionControlMode);
        node->lockInterfaces();
    }
    if (TasksTabContent* list = listContent()) {
        // The database goes first, so a tab already has it when it takes the node.
        list->setDatabase(database);
        list->setSource(node);
    }
    if (TasksTabContent* graph = graphContent()) {
        graph->setDatabase(database);
        graph->setSource(node);
    }
    if (_touchBarNavigation) {
        // Must follow the setSource calls above, because supportsCompletionControl asks the tab
        // for its node.
        if (supportsCompletionControl())
            _touchBarNavigation->showCompletionControl();
        else
            _touchBarNavigation->hideCompletionControl();
    }
}

void TasksTabViewController::editNewTask(TaskWrapper* task)
{
    if (TasksTabContent* content = contentOfTab(selectedTabIndex()))
        content->editNewTask(task);
}

bool TasksTabViewController::supportsCompletionControl() const
{
    // Goes by the segment, not by the selected tab item. No control yet, or no selected segment,
    // counts as the graph.
    bool graph = !_viewSwitch || _viewSwitch->selectedSegment() <= 0;
    TasksTabContent* content = graph ? graphContent() : listContent();
    SidebarStructureNode* node = content ? content->source() : nullptr;
    if (!node)
        return false;
    if (graph) {
        TaskGraphContainerWrapper* container = node->graphContainer();
        return container && container->interfaceCompletion();
    }
    TasksContainerWrapper* container = node->container();
    return container && container->interfaceCompletion();
}

void TasksTabViewController::setCompletionControlMode(int64_t mode)
{
    // Remembered even when the present node has no completion control, since setSource applies it
    // to the next one.
    _completionControlMode = mode;
    if (supportsCompletionControl())
        if (TasksTabContent* list = listContent(); list && list->source())
            list->source()->setCompletionMode(mode);
    if (_touchBarNavigation)
        _touchBarNavigation->completionControlModeDidChange(mode);
}

ObjPtr<Kit::View> TasksTabViewController::viewToPrint()
{
    const PrintViewMaker& maker = selectedTabIndex() != graphTab ? listPrintViewMaker() : graphPrintViewMaker();
    // The result is null when no maker was set for the selected tab or no node is shown.
    return maker && _source ? maker(_source.get()) : nullptr;
}

void TasksTabViewController::viewDidAppear()
{
    Kit::TabViewController::viewDidAppear();
    // setSource may already have locked this node before the view appeared; the repeated call
    // relies on locks not nesting.
    if (_source)
        _source->lockInterfaces();
}

void TasksTabViewController::viewWillDisappear()
{
    Kit::TabViewController::viewWillDisappear();
    if (_source)
        _source->unlockInterfaces();
}

void TasksTabViewController::registerObserver(SelectionObserver* observer)
{
    // A second registration is ignored, so nobody is told twice of one report. The pointer is not
    // owned, and an observer has to unregister before it is destroyed.
    if (observer && std::find(_observers.begin(), _observers.end(), observer) == _observers.end())
        _observers.push_back(observer);
}

void TasksTabViewController::unregisterObserver(SelectionObserver* observer)
{
    std::erase(_observers, observer);
    // An observer may leave while its own report is still being passed on, and its pointer must
    // not stay in this list either.
    std::erase(_observersToIgnore, observer);
}

void TasksTabViewController::notifyObservers(SelectionObserver* sender,
                                             const std::function<void(SelectionObserver*)>& tell)
{
    ObjPtr<TasksTabViewController> keep(this);
    // Stops echoes. If the graph reports and the list, on being told, reports the same object
    // back, the nested call finds both on the ignore list and tells neither. Without the entry the
    // two tabs could call each other without end.
    _observersToIgnore.push_back(sender);
    // The calls below may register or unregister observers and so change _observers, which would
    // break a loop running over it directly. One that registers meanwhile hears only of the next
    // report.
    std::vector<SelectionObserver*> snapshot;
    for (SelectionObserver* observer : _observers)
        if (std::find(_observersToIgnore.begin(), _observersToIgnore.end(), observer) == _observersToIgnore.end())
            snapshot.push_back(observer);
    for (SelectionObserver* observer : snapshot)
        // One that left while the others were told is not told any more.
        if (std::find(_observers.begin(), _observers.end(), observer) != _observers.end())
            tell(observer);
    // Erases a single entry, because a sender that reports again during its own report is listed
    // once for each running call. The entry may also be gone already, if the sender unregistered.
    if (auto it = std::find(_observersToIgnore.begin(), _observersToIgnore.end(), sender);
        it != _observersToIgnore.end())
        _observersToIgnore.erase(it);
}

void TasksTabViewController::selectionDidChange(ModelObjectWrapper* object, SelectionObserver* sender)
{
    notifyObservers(sender, [object](SelectionObserver* observer) { observer->selectionDidChange(object); });
}

void TasksTabViewController::selectionDidClear(SelectionObserver* sender)
{
    notifyObservers(sender, [](SelectionObserver* observer) { observer->selectionDidClear(); });
}
