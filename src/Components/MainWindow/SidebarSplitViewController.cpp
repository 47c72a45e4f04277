// Reveal follows the sidebar's answer for lists and tags; a task or a link
// is looked for in the current tab, then, with its list selected in the
// sidebar, once more. A placeholder sidebar selects nothing, so a task
// another list holds is not revealed until the sidebar exists.

#include "Components/MainWindow/SidebarSplitViewController.h"

#include "Components/MainWindow/MainContentParts.h"
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Components/MainWindow/ToolbarViewController.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Actions/ActionSupport.h"
#include "Controls/BaseViews/ContainerViewController.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/MenuItem.h"

using ZFoundation::adopt;

ZF_DEFINE_CLASS(SidebarSplitView, Kit::SplitView)
ZF_DEFINE_CLASS(SidebarSplitViewController, Kit::SplitViewController)

Kit::Color SidebarSplitView::dividerColor() const { return Kit::Color(0, 0, 0); }

namespace {

// The empty-state screen, as the graph and the list show it.
ZFoundation::ObjPtr<Kit::ViewController> placeholder(const char* primaryKey, const char* secondaryKey)
{
    // Both the storyboard and its scene may be absent. Either way a controller made in code takes
    // over, so the caller gets a usable object and never null.
    Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
    auto controller = aux ? aux->instantiate<PlaceholderViewController>("ListPlaceholderViewController") : nullptr;
    if (!controller)
        controller = adopt(new PlaceholderViewController());
    if (primaryKey)
        controller->setPrimaryString(ActionSupport::localized(primaryKey));
    if (secondaryKey)
        controller->setSecondaryString(ActionSupport::localized(secondaryKey));
    controller->updateContent();
    // Without texts (the sidebar's place) the picture alone would say "no tasks".
    if (!primaryKey && controller->view() && controller->imageView())
        controller->imageView()->setHidden(true);
    return controller;
}

} // namespace

SidebarSplitViewController::SidebarSplitViewController(Kit::ViewController* sidebar, Kit::ViewController* tasksTabs)
    : _sidebar(sidebar), _tabs(tasksTabs), _toolbar(adopt(new ToolbarViewController()))
{
    // The two members are filled here once, so the rest of the class can use them without a null
    // test. What may still fail is the cast to the sidebar or tabs interface, which is why
    // sidebar() and tabs() can answer null.
    if (!_sidebar)
        _sidebar = placeholder(nullptr, nullptr);
    if (!_tabs)
        _tabs = adopt(new TasksTabViewController());
    // Only a real TasksTabViewController reports tab switches and completion changes to this
    // object. A controller of another class passed in by the caller is shown all the same but is
    // given no navigation to report to.
    if (auto* tabs = dynamic_cast<TasksTabViewController*>(_tabs.get()))
        tabs->setTouchBarNavigation(this);
    _toolbar->setContentViewController(_tabs.get());
    setSplitView(adopt(new SidebarSplitView()).get());
}

ContainerViewController* SidebarSplitViewController::taskSideViewController() const
{
    return _toolbar->contentContainer();
}

SidebarSplitViewController::~SidebarSplitViewController() = default;

void SidebarSplitViewController::viewDidLoad()
{
    Kit::SplitViewController::viewDidLoad();
    // A placeholder does not implement SidebarControlling, so it gets no delegate and no node ever
    // arrives from it.
    if (SidebarControlling* s = sidebar())
        s->setDelegate(this);
    splitView()->setVertical(true);
    setMinimumThicknessForInlineSidebars(1000);

    // The order of the two addSplitViewItem calls below decides the panes: the sidebar becomes
    // item 0, the task side item 1. The sidebar stays between 200 and 300 points wide, and neither
    // pane can be collapsed.
    auto sidebarItem = Kit::SplitViewItem::withViewController(_sidebar.get());
    sidebarItem->setMinimumThickness(sidebarMinimumWidth);
    sidebarItem->setMaximumThickness(sidebarMaximumWidth);
    sidebarItem->setCanCollapse(false);
    sidebarItem->setSpringLoaded(false);
    auto taskItem = Kit::SplitViewItem::withViewController(_toolbar.get());
    taskItem->setCanCollapse(false);
    taskItem->setSpringLoaded(false);
    addSplitViewItem(sidebarItem.get());
    addSplitViewItem(taskItem.get());
    // Read after the items are in, so the stored widths find their panes.
    splitView()->setAutosaveName(autosaveName);
}

Kit::ViewController* SidebarSplitViewController::sidebarViewController() const { return _sidebar.get(); }

SidebarControlling* SidebarSplitViewController::sidebar() const
{
    return dynamic_cast<SidebarControlling*>(_sidebar.get());
}

TasksTabControlling* SidebarSplitViewController::tabs() const
{
    return dynamic_cast<TasksTabControlling*>(_tabs.get());
}

void SidebarSplitViewController::setDatabase(DatabaseWrapper* database)
{
    // The tabs are not told here. They receive this pointer together with the next node, in
    // sidebarViewControllerDidSelect, so it has to be set before the sidebar selects something.
    _database = database;
    if (SidebarControlling* s = sidebar())
        s->setDatabase(database);
    _toolbar->setDatabase(database);
}

void SidebarSplitViewController::sidebarViewControllerDidSelect(Kit::ViewController&, SidebarStructureNode* node)
{
    // Holds a reference until the method ends, in case one of the calls below drops the last one
    // held elsewhere.
    ZFoundation::ObjPtr<SidebarSplitViewController> keep(this);
    if (TasksTabControlling* t = tabs())
        t->setSource(node, _database);
    _toolbar->setContentViewController(_tabs.get());
    auto watched = [](SidebarStructureNode* n) {
        return dynamic_cast<ListContainerNode*>(n) || dynamic_cast<TagContainerNode*>(n);
    };
    // The band still has its old node here, and that node tells whether it was registered as an
    // observer, so this test must come before setSource. Going from one list to another removes
    // the observer and adds it again, which leaves one registration; going from a list to any
    // other kind of node leaves none.
    DatabaseWrapper* database = _toolbar->database();
    if (database && watched(_toolbar->source()))
        database->removeChangeObserver(_toolbar.get());
    _toolbar->setSource(node);
    _toolbar->updateInterface();
    if (database && watched(node))
        database->addChangeObserver(_toolbar.get(), &ToolbarViewController::databaseDidChangeAction);
}

Kit::ViewController* SidebarSplitViewController::currentContentViewController() const
{
    return _toolbar->embeddedViewController();
}

bool SidebarSplitViewController::revealInCurrentTab(ModelObjectWrapper* object)
{
    TasksTabControlling* t = tabs();
    // When the band shows something other than the tabs, the selected tab is not on screen, and
    // revealing there would report a success nobody can see.
    if (!t || currentContentViewController() != _tabs.get())
        return false;
    auto* consumer = dynamic_cast<SelectionConsumer*>(t->tabViewController(t->selectedTabIndex()));
    return consumer && consumer->reveal(object);
}

bool SidebarSplitViewController::reveal(ModelObjectWrapper* object)
{
    if (dynamic_cast<TagWrapper*>(object) || dynamic_cast<ListWrapper*>(object)) {
        SidebarControlling* s = sidebar();
        return s && s->selectTagItemIfPresent(object);
    }
    auto* task = dynamic_cast<TaskWrapper*>(object);
    auto* edge = dynamic_cast<EdgeWrapper*>(object);
    if (!task && !edge)
        return false;
    // The tab is tried first so that an object already on show does not change the sidebar's
    // selection.
    if (revealInCurrentTab(object))
        return true;
    // A link has no list of its own here and goes by the list of the task it starts from. Without
    // such a task there is no list, and the sidebar is left as it is.
    ListWrapper* list = task ? task->list() : (edge->from() ? edge->from()->list() : nullptr);
    if (SidebarControlling* s = sidebar(); s && list)
        s->selectListItemIfPresent(list);
    // The sidebar's answer is not looked at. This second try can succeed where the first failed
    // only if the selection has by now brought the new node to the tabs through
    // sidebarViewControllerDidSelect.
    return revealInCurrentTab(object);
}

bool SidebarSplitViewController::validateMenuItem(Kit::MenuItem* item)
{
    if (item->action() == Kit::Selector("printContent:"))
        return false;
    return Kit::SplitViewController::validateMenuItem(item);
}
