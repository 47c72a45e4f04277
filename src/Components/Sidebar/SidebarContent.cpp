// What the sidebar shows and how it follows the model. A change of the
// number or order of lists or tags, or of which fixed items are visible, is
// shown once, animated, after every notification of its commit has been
// delivered ("UpdateUserInterface"); a change of content only (a renamed
// list) reloads at once without animation. Lists and tags keep one node
// each from rebuild to rebuild, so that a moved list animates as a move.

#include "Components/Sidebar/SidebarViewController.h"

#include "Actions/ActionSupport.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SidebarPermutations.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DefaultListStubWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/Application.h"

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

namespace {

// One row of the table in attachDatabase, from which a fixed sidebar item is made. The containers
// are given as pointers to member functions, so the table can name them without calling them.
struct FixedNode {
    ContainersSection* section;
    const char* titleKey;
    const char* analyticsLabel;
    const char16_t* accessibilityIdentifier;
    const char* icon;
    const char* toolbarIcon;
    TasksContainerWrapper* (DatabaseWrapper::*container)();
    TaskGraphContainerWrapper* (DatabaseWrapper::*graphContainer)();
    bool alwaysVisible;
};

// Widens each char to one char16_t without decoding, which is right for ASCII only. The analytics
// labels passed to it are plain ASCII.
std::u16string u16(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// The observer must be a SidebarViewController, because the callbacks cast it back with no check.
// The method argument serves only to pick a callback: anything other than listsDidChange gets
// tagsDidChange, so a third kind of change needs its own branch. A null container is skipped.
void observe(ContainerWrapper* container, ZFoundation::Object* observer, void (SidebarViewController::*method)())
{
    if (!container)
        return;
    // One action per method: the two containers call different ones.
    if (method == &SidebarViewController::listsDidChange)
        container->addChangeObserver(observer, [](ZFoundation::Object* o) {
            static_cast<SidebarViewController*>(o)->listsDidChange();
        });
    else
        container->addChangeObserver(observer, [](ZFoundation::Object* o) {
            static_cast<SidebarViewController*>(o)->tagsDidChange();
        });
}

} // namespace

// Detaching comes first because detachDatabase reaches the old containers through _database; once
// the pointer is replaced, the observers could no longer be removed from them. Null is accepted
// and leaves the controller without a database.
void SidebarViewController::setDatabase(DatabaseWrapper* database)
{
    detachDatabase();
    _database = database;
    attachDatabase();
}

// Builds the fixed nodes, shows them with a plain reload, then starts to observe the lists, the
// tags and the sync controller. The reload does nothing while the view is not loaded.
void SidebarViewController::attachDatabase()
{
    _itemActual.reset();
    if (_database) {
        const FixedNode fixed[] = {
            {_sectionOverview.get(), "SidebarActual", "Actual", u"SidebarItemActual", "sidebar-actual", "toolbar-actual",
             &DatabaseWrapper::containerActualTasks, &DatabaseWrapper::graphContainerActual, true},
            {_sectionOverview.get(), "SidebarComplete", "Complete", u"SidebarItemCompleted", "sidebar-complete",
             "toolbar-complete", &DatabaseWrapper::containerCompleteTasks, &DatabaseWrapper::graphContainerCompleted,
             false},
            {_sectionOverview.get(), "SidebarOverdue", "Overdue", u"SidebarItemOverdue", "sidebar-overdue",
             "toolbar-overdue", &DatabaseWrapper::containerOverdueTasks, &DatabaseWrapper::graphContainerOverdue, false},
            {_sectionOverview.get(), "SidebarIssues", "Issues", u"SidebarItemIssues", "sidebar-issues", "toolbar-issues",
             &DatabaseWrapper::containerCircleTasks, &DatabaseWrapper::graphContainerCircles, false},
            {_sectionSmart.get(), "SidebarToday", "Today", u"SidebarItemToday", "sidebar-today", "toolbar-today",
             &DatabaseWrapper::containerDueToday, &DatabaseWrapper::graphContainerDueToday, true},
            {_sectionSmart.get(), "SidebarUpcoming", "Upcoming", u"SidebarItemUpcoming", "sidebar-duesoon",
             "toolbar-upcoming", &DatabaseWrapper::containerDueSoon, &DatabaseWrapper::graphContainerDueSoon, true},
            {_sectionSmart.get(), "SidebarAnytime", "Anytime", u"SidebarItemAnytime", "sidebar-anytime",
             "toolbar-anytime", &DatabaseWrapper::containerAnytime, &DatabaseWrapper::graphContainerAnytime, true},
            {_sectionSmart.get(), "SidebarDelegated", "Delegated", u"SidebarItemDelegated", "sidebar-delegated",
             "toolbar-delegated", &DatabaseWrapper::containerDelegatedTasks, &DatabaseWrapper::graphContainerDelegated,
             false},
        };
        for (const FixedNode& f : fixed) {
            // Copied to a local so that the closure below captures the pointer itself and not the
            // controller. A node thus keeps asking the database it was made for, even after
            // _database is replaced.
            DatabaseWrapper* database = _database;
            auto graph = f.graphContainer;
            // The tasks container is fetched now, while the graph container is wrapped in a
            // closure and fetched only when it is asked for.
            auto node = adopt(new ContainerNode(
                ActionSupport::localized(f.titleKey), u16(f.analyticsLabel), f.accessibilityIdentifier,
                Kit::Image::named(f.icon), Kit::Image::named(f.toolbarIcon),
                ObjPtr<TasksContainerWrapper>((_database->*f.container)()),
                ContainerNode::LazyGraphContainer(
                    [database, graph] { return ObjPtr<TaskGraphContainerWrapper>((database->*graph)()); })));
            f.section->addContainerNode(node.get(), f.alwaysVisible);
            // Keeps the first node made, so the "Actual" row has to stay at the top of the table.
            if (!_itemActual)
                _itemActual = node;
        }
        _sectionOverview->setDelegate(this);
        _sectionSmart->setDelegate(this);
    }
    reload(false);
    // Stays null when there is no database or when it is not a MainDataProvider; the call at the
    // end then leaves the sidebar with no sync controller.
    SyncController* sync = nullptr;
    if (_database) {
        observe(_database->containerLists(), this, &SidebarViewController::listsDidChange);
        observe(_database->containerTags(), this, &SidebarViewController::tagsDidChange);
        if (auto* provider = dynamic_cast<MainDataProvider*>(_database))
            sync = provider->syncController();
    }
    setSyncController(sync);
}

// Undoes the observing done by attachDatabase. It leaves _database set, so a caller that is
// dropping the database must replace the pointer itself, as setDatabase does.
void SidebarViewController::detachDatabase()
{
    if (_database) {
        if (ContainerWrapper* lists = _database->containerLists())
            lists->removeChangeObserver(this);
        if (ContainerWrapper* tags = _database->containerTags())
            tags->removeChangeObserver(this);
    }
    setSyncController(nullptr);
}

// The old controller is unsubscribed before its pointer is overwritten, and the refresh runs after
// the new one is stored so that it sees the new state. Null is allowed and means that there is
// nothing to follow.
void SidebarViewController::setSyncController(SyncController* controller)
{
    if (_syncController)
        _syncController->removeStateChangeObserver(this);
    _syncController = controller;
    refreshForSyncController();
    if (_syncController)
        _syncController->addStateChangeObserver(this);
}

namespace {

// Refills the section from the container in its order, reusing cached
// nodes; `cacheable` says whether a new node may be kept for next time.
template <class Wrapper, class Node, class Cache>
void rebuildItems(StructureSection& section, ContainerWrapper* container, Cache& cache,
                  bool (*cacheable)(const Wrapper*))
{
    // Clearing the section does not lose the cached nodes, as the cache holds its own references.
    // With a null container the loop runs zero times and the section stays empty.
    section.items.clear();
    for (uint64_t i = 0, n = container ? container->objectsCount() : 0; i < n; ++i) {
        ObjPtr<ObjectWrapper> object = container->objectAtIndex(i);
        auto* wrapper = dynamic_cast<Wrapper*>(object.get());
        // Objects of another type are passed over, so a row's position in the section can be lower
        // than its index in the container.
        if (!wrapper)
            continue;
        ObjPtr<ContainerNode> node;
        if (auto found = cache.find(object); found != cache.end())
            node = found->second;
        if (!node) {
            node = adopt(new Node(wrapper));
            if (cacheable(wrapper))
                cache.emplace(object, node);
        }
        section.items.push_back(node);
    }
}

} // namespace

void SidebarViewController::rebuildListItems()
{
    // The placeholder default list gets a new node every time.
    rebuildItems<ListWrapper, ListContainerNode>(
        *_sectionLists, _database ? _database->containerLists() : nullptr, _listContainersCache,
        +[](const ListWrapper* list) { return !dynamic_cast<const DefaultListStubWrapper*>(list); });
}

void SidebarViewController::rebuildTagItems()
{
    // Tags have no placeholder object, so each new tag node may be cached.
    rebuildItems<TagWrapper, TagContainerNode>(*_sectionTags, _database ? _database->containerTags() : nullptr,
                                               _tagContainersCache, +[](const TagWrapper*) { return true; });
}

// The items are rebuilt first because the snapshots are made from the sections. The order here
// sets the section numbers: lists 0, overview 1, smart 2, tags 3. The fallback selection in reload
// relies on overview being 1. Tags come last, so leaving them out when there are none does not
// shift the others.
SidebarViewController::Snapshots SidebarViewController::makeSnapshots()
{
    rebuildListItems();
    rebuildTagItems();
    Snapshots snapshots{adopt(new SectionSnapshot(*_sectionLists)), adopt(new SectionSnapshot(*_sectionOverview)),
                        adopt(new SectionSnapshot(*_sectionSmart))};
    if (!_sectionTags->items.empty())
        snapshots.push_back(adopt(new SectionSnapshot(*_sectionTags)));
    return snapshots;
}

// Replaces the shown sections, then repairs what depended on the old ones: insets, a rename in
// progress and the selection. It does nothing without a database or before the view is loaded.
void SidebarViewController::reload(bool animated)
{
    if (!_database || !isViewLoaded())
        return;
    // Read before the sections are replaced, while the selection still refers to the old ones. The
    // reference keeps the node alive even if the rebuild drops it.
    ObjPtr<SidebarStructureNode> previous(selectedNode());
    if (animated) {
        // The old snapshots are copied first, since the animated path needs both states to work
        // out what moved, came or went.
        Snapshots old = _sections;
        _sections = makeSnapshots();
        SidebarPermutations::reloadSidebar(*_collectionView, old, _sections);
    } else {
        _sections = makeSnapshots();
        _collectionView->reloadData();
    }
    updateInsets();
    // A rename ends, keeping the old title, when its node is no longer shown.
    if (_editing && !indexPathOfNode(_editing->node.get())) {
        // The item is held locally and _editing is cleared before the rename is ended, so whatever
        // endEditing calls back finds no rename in progress, and the item outlives the reset.
        ObjPtr<SidebarCollectionViewItem> item = _editing->item;
        _editing.reset();
        item->endEditing(true);
    }
    // Raised while the selection is restored in code. Both ways out below must lower it again,
    // including the early return.
    _ignoreSelectionChanges = true;
    // If the earlier node is still shown, it is selected at its new place without notifySelection,
    // since the selected node is the same. For example, a list that moves from row 2 to row 0
    // stays selected at {0, 0}.
    if (previous)
        if (std::optional<Kit::IndexPath> found = indexPathOfNode(previous.get())) {
            _collectionView->selectItemsAtIndexPaths({*found}, Kit::CollectionViewScrollPosition::None);
            _ignoreSelectionChanges = false;
            return;
        }
    // With nothing selected before, or the selected node gone, the first overview item is taken.
    // This is a real change of selection, so it is announced explicitly.
    if (!_sections.empty()) {
        _collectionView->selectItemsAtIndexPaths({Kit::IndexPath{1, 0}}, Kit::CollectionViewScrollPosition::None);
        notifySelection();
    }
    _ignoreSelectionChanges = false;
}

namespace {

// Drops the nodes of deleted objects; answers whether the container's
// structure changed (count or order).
template <class Cache>
bool pruneAndClassify(Cache& cache, ContainerWrapper* container, bool* contentOnly)
{
    // Only entries whose key is a database object marked as deleted are dropped; keys of another
    // type stay. Without this the cache would hold nodes of deleted objects for as long as the
    // controller lives.
    std::erase_if(cache, [](const auto& entry) {
        auto* row = dynamic_cast<const DBObjectWrapper*>(entry.first.get());
        return row && row->isDeleted();
    });
    *contentOnly = container && container->objectContentDidChange();
    // A commit can change both content and structure. The callers test this result first, so such
    // a commit takes the scheduled, animated path and contentOnly is then ignored. A null
    // container reports no change of either kind.
    return container && (container->objectCountDidChange() || container->objectOrderDidChange());
}

} // namespace

// A structural change waits for the shared update, while a change of content reloads at once. If
// neither is reported, the sidebar is left as it is.
void SidebarViewController::listsDidChange()
{
    bool contentOnly = false;
    if (pruneAndClassify(_listContainersCache, _database ? _database->containerLists() : nullptr, &contentOnly))
        scheduleUserInterfaceUpdate();
    else if (contentOnly)
        reload(false);
}

// The same choice for tags, with their own cache. Both methods use the same scheduled update, so a
// commit that touches lists and tags is shown in one step.
void SidebarViewController::tagsDidChange()
{
    bool contentOnly = false;
    if (pruneAndClassify(_tagContainersCache, _database ? _database->containerTags() : nullptr, &contentOnly))
        scheduleUserInterfaceUpdate();
    else if (contentOnly)
        reload(false);
}

// The flag merges requests. If a commit adds a list and removes a tag, the first call registers
// the observation, the second returns here, and one reload shows both changes.
void SidebarViewController::scheduleUserInterfaceUpdate()
{
    if (_waitingForNotifications)
        return;
    _waitingForNotifications = true;
    // A weak reference, so that a pending update neither keeps the controller alive nor runs after
    // it is gone.
    Kit::WeakRef<SidebarViewController> self(this);
    _updateObservation.observe(AppDelegate::UpdateUserInterfaceNotification, Kit::Application::shared(),
                               [self](const std::string&, const void*) {
                                   if (SidebarViewController* s = self.get())
                                       s->updateUserInterface();
                               });
}

// Runs when the awaited notification arrives. The observation serves one update: it is dropped
// with the flag at the end, and the next structural change registers a new one.
void SidebarViewController::updateUserInterface()
{
    // Holds the controller until the method ends, so the members used after the reload are still
    // there even if something called during it lets go of the controller.
    ObjPtr<SidebarViewController> keep(this);
    reload(true);
    if (_waitingForNotifications) {
        _waitingForNotifications = false;
        _updateObservation.reset();
    }
}
