// The controller observes the database's search results container and
// reloads the whole list on each change: the results of a new query
// replace the old ones at once. One prototype row, laid out at the row
// width, measures every row; the layout asks only when it recomputes
// (a reload or a change of width), never while scrolling.

#include "Components/Search/SearchResultsViewController.h"

#include "Actions/Action.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Components/Search/SFView.h"
#include "Components/Search/SearchConstants.h"
#include "Components/Search/SearchResultsCollectionHeaderView.h"
#include "Components/Search/SearchResultsPanelView.h"
#include "Components/Search/SearchTaskCollectionViewItem.h"
#include "Components/TaskLinkingUI/LinkingDragController.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

using C = SearchConstants;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(SearchResultsViewController, Kit::ViewController)

namespace {
// Adapts the container's plain function callback to a method. The cast holds because setContainer
// registers this function only together with a SearchResultsViewController.
void searchResultsContainerDidChange(ZFoundation::Object* observer)
{
    static_cast<SearchResultsViewController*>(observer)->containerDidChange();
}

} // namespace

// The same height that loadView gives the root view, so the first reload resizes the view only if
// the content needs more.
SearchResultsViewController::SearchResultsViewController() : _listHeight(C::windowHeight) {}

SearchResultsViewController::~SearchResultsViewController()
{
    // The monitor is still there if the controller goes away without viewWillDisappear having run.
    if (_eventMonitor)
        Kit::LocalEventMonitor::remove(_eventMonitor);
    setContainer(nullptr);
    _list.detach();
    // The list holds its drop delegate as a plain pointer and may outlive this controller if
    // something else still refers to it.
    if (SearchResultsCollectionView* list = _list.collectionView())
        list->setDropDelegate(nullptr);
}

void SearchResultsViewController::setDatabase(DatabaseWrapper* database)
{
    // Kept as a plain pointer: the database has to stay alive until another one or null is set
    // here.
    _database = database;
    setContainer(database ? database->searchResultsContainer() : nullptr);
}

void SearchResultsViewController::setContainer(SearchResultsContainerWrapper* container)
{
    // Setting the same container again must not register a second observer or reload the list.
    if (container == _container.get())
        return;
    if (_container)
        _container->removeChangeObserver(this);
    _container = container;
    if (_container) {
        // Before loadView there is no list to fill; loadView does the first reload itself at its
        // end.
        if (collectionView())
            containerDidChange();
        _container->addChangeObserver(this, searchResultsContainerDidChange);
    }
}

void SearchResultsViewController::loadView()
{
    auto* root = new SearchResultsPanelView();
    root->setFrame({0, 0, C::windowWidth, C::windowHeight});
    setView(root);
    // Gives up the reference from new. The lines below go on using root, which now lives through
    // the reference held as the controller's view.
    root->release();
    root->setFillColor(Kit::Color::named("window-background").value_or(Kit::Color(0.93, 0.93, 0.93)));
    root->setHasFill(true);
    root->setCornerRadius(C::panelCornerRadius);
    // A hairline and a soft shadow lift the panel off the content below.
    root->setStrokeColor(C::searchSeparatorColor());
    root->setStrokeWidth(1);
    root->setHasStroke(true);
    root->setHasShadow(true);
    root->setAccessibilityIdentifier(u"WindowSearchResults");

    auto list = adopt(new SearchResultsCollectionView({0, 0, C::windowWidth, C::windowHeight}));
    list->setCollectionViewLayout(std::make_unique<SearchResultsLayout>());
    list->registerItemKind(SearchTaskCollectionViewItem::identifier(), [] {
        return ObjPtr<Kit::CollectionViewItem>(adopt(new SearchTaskCollectionViewItem()));
    });
    list->registerSupplementaryView(Kit::CollectionElementKindSectionHeader,
                                    SearchResultsCollectionHeaderView::reuseIdentifier(),
                                    [] { return ObjPtr<Kit::View>(adopt(new SearchResultsCollectionHeaderView())); });
    list->registerForDraggedTypes({"com.zirt.Link"});
    list->setAccessibilityIdentifier(u"CollectionViewSearchResults");
    _list.make(root->bounds(), list);
    _list.scrollView()->setAutohidesScrollers(true);
    // The controller fills the list and also measures its rows: the layout casts the list's
    // delegate to SearchResultsLayoutDelegate to reach heightForItem.
    _list.attach(this, this);
    list->setDropDelegate(this);
    root->addSubview(_list.scrollView());

    // Added after the list, so the placeholder lies above it when shown.
    _placeholderView = adopt(new Kit::View(root->bounds()));
    _labelPlaceholder = adopt(new ZXLabel());
    _labelPlaceholder->setText(ActionSupport::localized("PlaceholderSearchResults"));
    _labelPlaceholder->setFont(Kit::Font::systemFont(13));
    _labelPlaceholder->setTextColor(Kit::SystemColor::secondaryLabel());
    _placeholderView->addSubview(_labelPlaceholder.get());
    root->addSubview(_placeholderView.get());

    // The callbacks below hold the controller weakly: a strong reference in a handler stored by
    // its own view would form a cycle, and a plain pointer could dangle.
    Kit::WeakRef<SearchResultsViewController> self(this);
    // No particular sender is named, so knobs outside this list can arrive too;
    // linkOutletWantsToInitiateLinking sorts them out.
    _linkRequests.observe(LinkOutletWantsToInitiateLinkingNotification, nullptr,
                          [self](const std::string&, const void* outlet) {
                              if (SearchResultsViewController* s = self.get())
                                  s->linkOutletWantsToInitiateLinking(outlet);
                          });
    // Set before the first reload, because containerDidChange forces a layout that has to place
    // these parts.
    root->layoutHandler = [self] {
        SearchResultsViewController* s = self.get();
        if (!s)
            return;
        Kit::Rect b = s->view()->bounds();
        s->_list.scrollView()->setFrame({0, 0, b.width(), b.height()});
        s->_placeholderView->setFrame({0, 0, b.width(), b.height()});
        // Centres the label at its natural size: in a panel 400 wide, a label 100 wide starts at x
        // = 150.
        Kit::Size label = s->_labelPlaceholder->intrinsicContentSize();
        s->_labelPlaceholder->setFrame(
            {(b.width() - label.width) / 2, (b.height() - label.height) / 2, label.width, label.height});
    };
    // Has to come last, since the reload uses the list, the placeholder and the layout handler
    // made above.
    containerDidChange();
}

// Runs the whole refresh in a fixed order: reload the rows, lay them out, read the height, resize
// the view, then tell the owner. Without a list or a container it does nothing.
void SearchResultsViewController::containerDidChange()
{
    if (!collectionView() || !_container)
        return;
    // Keeps the controller alive to the end, even if heightDidChange drops the last outside
    // reference to it.
    ObjPtr<SearchResultsViewController> keep(this);
    collectionView()->reloadData();
    // The width is set and the list tiled before the height is read, because contentSize only
    // reports what the layout's last pass stored. The height is kept at 1 or more.
    collectionView()->setFrameSize({C::windowWidth, std::max(collectionView()->frame().height(), 1.0)});
    collectionView()->tile();
    double height = listHeight();
    if (height != _listHeight) {
        _listHeight = height;
        view()->setFrameSize({C::windowWidth, height});
    }
    _placeholderView->setHidden(!_container->isEmpty());
    view()->setNeedsLayout(true);
    // Lays out at once, so that the list and placeholder already have their new frames when
    // heightDidChange runs.
    view()->layoutSubtreeIfNeeded();
    // Called on each reload that gets this far, even when the height is the same as before.
    if (heightDidChange)
        heightDidChange(_listHeight);
}

double SearchResultsViewController::listHeight() const
{
    if (!collectionView() || !collectionView()->collectionViewLayout())
        return C::windowHeight;
    double content = collectionView()->collectionViewLayout()->contentSize().height;
    // With limits of 180 and 800, content of 120 gives 180, 400 stays 400, and 950 gives 800,
    // where the list scrolls.
    return std::clamp(content, C::windowHeight, C::maximumListHeight);
}

bool SearchResultsViewController::isPlaceholderShown() const
{
    // False as well before loadView has made the placeholder.
    return _placeholderView && !_placeholderView->isHidden();
}

// Only while the key focus is in a search field: elsewhere (an editor, a
// sheet) the keys keep their own meaning.
bool SearchResultsViewController::handleKeyDown(const Kit::Event& event)
{
    // True lets the event go on to its usual receiver; only keys used here return false.
    if (!collectionView())
        return true;
    Kit::Window* window = view()->window();
    if (!window || !dynamic_cast<SFView*>(window->firstResponder()))
        return true;
    switch (event.keyCode()) {
    case Kit::KeyCode::DownArrow:
        collectionView()->hoverNextItem();
        // Swallowed regardless of whether the hover moved, so the arrow does not also move the
        // cursor in the search field.
        return false;
    case Kit::KeyCode::UpArrow:
        collectionView()->hoverPreviousItem();
        return false;
    case Kit::KeyCode::Return:
    case Kit::KeyCode::Enter:
        // Swallowed only if selectHoveredItem reports success; otherwise the key goes on to the
        // search field.
        return !collectionView()->selectHoveredItem();
    default:
        return true;
    }
}

void SearchResultsViewController::viewDidAppear()
{
    // Zero means no monitor. A second appearance without a disappearance between must not add
    // another, or each key press would be handled twice.
    if (_eventMonitor)
        return;
    Kit::WeakRef<SearchResultsViewController> self(this);
    _eventMonitor = Kit::LocalEventMonitor::add(Kit::EventMask::KeyDown, [self](const Kit::Event& event) {
        SearchResultsViewController* s = self.get();
        // Once the controller is gone, key presses pass through untouched.
        return s ? s->handleKeyDown(event) : true;
    });
    Analytics::logScreenView("Search Results");
}

void SearchResultsViewController::viewWillDisappear()
{
    // Returns early if viewDidAppear has not run since the last time, so the start and end of the
    // screen view stay paired.
    if (!_eventMonitor)
        return;
    Kit::LocalEventMonitor::remove(_eventMonitor);
    _eventMonitor = 0;
    Analytics::endScreenView();
}

int SearchResultsViewController::numberOfSections(Kit::CollectionView&)
{
    return _container ? int(_container->sectionsCount()) : 0;
}

int SearchResultsViewController::numberOfItemsInSection(Kit::CollectionView&, int section)
{
    // The second part of the range is its length, which is the section's row count.
    return _container ? int(_container->rangeForSectionAtIndex(uint64_t(section)).second) : 0;
}

ObjPtr<TaskWrapper> SearchResultsViewController::taskAt(const Kit::IndexPath& indexPath) const
{
    if (!_container)
        return {};
    // The container's path takes the item first and the section second, the reverse of
    // Kit::IndexPath. Swapped, row 2 of section 0 would fetch row 0 of section 2.
    ObjPtr<ObjectWrapper> object =
        _container->objectAtIndexPath({uint64_t(indexPath.item), uint64_t(indexPath.section)});
    // An object of another class gives null, so callers have to check the result.
    return ObjPtr<TaskWrapper>(dynamic_cast<TaskWrapper*>(object.get()));
}

// Shared by the visible rows and the measuring prototype, so that a row is measured with the same
// task and tokens it later shows. Neither caller is done until it calls update.
void SearchResultsViewController::configure(SearchTaskCollectionViewItem& item, const Kit::IndexPath& indexPath) const
{
    item.setTask(taskAt(indexPath).get());
    item.setTokens(_container ? std::optional(_container->tokens()) : std::nullopt);
}

ZFoundation::ObjPtr<Kit::CollectionViewItem> SearchResultsViewController::itemForIndexPath(
    Kit::CollectionView& collectionView, const Kit::IndexPath& indexPath)
{
    ObjPtr<Kit::CollectionViewItem> made = collectionView.makeItem(SearchTaskCollectionViewItem::identifier(), indexPath);
    auto* item = dynamic_cast<SearchTaskCollectionViewItem*>(made.get());
    if (!item)
        return made;
    configure(*item, indexPath);
    item->update();
    // Results that arrive under a resting pointer show that row hovered.
    if (Kit::Window* window = collectionView.window()) {
        Kit::Point mouse = collectionView.convertPointFromView(window->mouseLocationOutsideOfEventStream(), nullptr);
        // Set to false as well as true, so a row away from the pointer does not keep an earlier
        // hover.
        item->setIsMouseOver(Kit::pointInRect(mouse, collectionView.frameForItemAtIndexPath(indexPath)));
    }
    return made;
}

ZFoundation::ObjPtr<Kit::View> SearchResultsViewController::viewForSupplementaryElement(
    Kit::CollectionView& collectionView, const std::string& kind, const Kit::IndexPath& indexPath)
{
    ObjPtr<Kit::View> made =
        collectionView.makeSupplementaryView(kind, SearchResultsCollectionHeaderView::reuseIdentifier(), indexPath);
    // Without a container the header is returned with its label text untouched.
    if (auto* header = dynamic_cast<SearchResultsCollectionHeaderView*>(made.get()); header && _container)
        header->label()->setText(_container->titleForSectionAtIndex(uint64_t(indexPath.section)));
    return made;
}

void SearchResultsViewController::collectionViewDidSelectItems(Kit::CollectionView&,
                                                               const std::set<Kit::IndexPath>& indexPaths)
{
    if (!_container || indexPaths.empty())
        return;
    // Only the first path in the set's order is revealed, even if several were selected.
    ObjPtr<TaskWrapper> task(taskAt(*indexPaths.begin()));
    if (task && _context)
        _context->reveal(task.get());
}

void SearchResultsViewController::collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView& view,
                                                                            const Kit::IndexPath& indexPath)
{
    if (auto* item = dynamic_cast<SearchTaskCollectionViewItem*>(view.itemAtIndexPath(indexPath))) {
        item->setIsMouseOver(true);
        // Hover and selection are not shown side by side: entering a row drops the selection, and
        // the loop then clears visible rows that are still marked as selected.
        view.deselectAll();
        for (Kit::CollectionViewItem* other : view.visibleItems())
            if (other != item && other->isSelected())
                other->setSelected(false);
    }
}

void SearchResultsViewController::collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView& view,
                                                                           const Kit::IndexPath& indexPath)
{
    if (auto* item = dynamic_cast<SearchTaskCollectionViewItem*>(view.itemAtIndexPath(indexPath)))
        item->setIsMouseOver(false);
}

// Called by the layout's prepare for each row, with the row width after the insets. The prototype
// is made on first use, then refilled for each row and never put in the list.
double SearchResultsViewController::heightForItem(const Kit::CollectionView&, const SearchResultsLayout&,
                                                  const Kit::IndexPath& indexPath, double width)
{
    if (!_prototype)
        _prototype = adopt(new SearchTaskCollectionViewItem());
    configure(*_prototype, indexPath);
    _prototype->update();
    double height = _prototype->fittingHeight(width);
    // Emptied after measuring, so that the prototype does not stay tied to the last row's task and
    // query.
    _prototype->setTask(nullptr);
    _prototype->setTokens(std::nullopt);
    // Short content still gets the minimum row height.
    return std::max(height, SearchTaskCollectionViewItem::minimumHeight);
}

uint32_t SearchResultsViewController::validateDrop(const Platform::PasteboardReading& pasteboard,
                                                   const Kit::IndexPath& indexPath)
{
    if (!_database || !_container)
        return Kit::DragOperation::None;
    // Either lookup may fail: the pasteboard may hold no known task, and the row may have none.
    // Both cases refuse the drop.
    TaskWrapper* dragged = _database->taskFromPasteboard(pasteboard);
    ObjPtr<TaskWrapper> target = taskAt(indexPath);
    return dragged && target && dragged->canConnectTo(target.get()) ? Kit::DragOperation::Private : Kit::DragOperation::None;
}

bool SearchResultsViewController::acceptDrop(const Platform::PasteboardReading& pasteboard,
                                             const Kit::IndexPath& indexPath)
{
    if (!_database || !_container)
        return true;
    ObjPtr<TaskWrapper> dragged(_database->taskFromPasteboard(pasteboard));
    ObjPtr<TaskWrapper> target(taskAt(indexPath));
    // The order gives the link its direction: from the dragged task to the one dropped on. The
    // action runs through the queue, not within this call.
    if (dragged && target)
        Action::enqueue(adopt<Action>(new AddEdgeAction(dragged.get(), target.get())).get());
    return true;
}

// The pointer from the notification is only compared by address, and work is done on the matching
// outlet found in a visible row, so a foreign sender is never dereferenced.
void SearchResultsViewController::linkOutletWantsToInitiateLinking(const void* object)
{
    if (!collectionView() || !object)
        return;
    // Only knobs of the rows on screen are ours.
    for (Kit::CollectionViewItem* shown : collectionView()->visibleItems()) {
        // The cast relies on loadView registering this one item class for the list.
        auto* item = static_cast<SearchTaskCollectionViewItem*>(shown);
        LinkerOutletView* outlet = item->linkerOutlet();
        if (outlet != object || !outlet->taskID())
            continue;
        // Holds the knob through the call, in case a reload during the drag lets go of its row.
        ObjPtr<LinkerOutletView> keep(outlet);
        LinkingDragController::shared().startLinkingDrag(*outlet->taskID(), this, outlet, outlet->lastDragEvent());
        return;
    }
}

// Goes from the drag's task ID to the task, its flat index in the container, its section and item,
// and last the row's item in the list. Each step may end in null.
LinkingSource* SearchResultsViewController::linkingSource()
{
    if (!_database || !_container || !collectionView())
        return nullptr;
    TaskWrapper* task = _database->taskWithID(LinkingDragController::shared().sourceTaskID());
    if (!task)
        return nullptr;
    uint64_t index = _container->indexOfObject(task);
    // An index at or past the object count means the task is not among the results.
    if (index >= _container->objectsCount())
        return nullptr;
    ::IndexPath path = _container->indexPathAtIndex(index);
    // Turns the container's path back into the list's order, section first.
    return dynamic_cast<SearchTaskCollectionViewItem*>(
        collectionView()->itemAtIndexPath({int(path.section), int(path.item)}));
}

Kit::View* SearchResultsViewController::linkingAreaView() const
{
    // The scroll view's parent is the panel's root view, so the linking area covers the whole
    // panel; before loadView it is null.
    return _list.scrollView() ? _list.scrollView()->superview() : nullptr;
}
