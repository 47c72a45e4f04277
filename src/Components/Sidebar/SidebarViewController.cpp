// The sidebar's view, data source, layout answers and selection. What the
// sections hold and how they follow the model is in SidebarContent.cpp.
//
// The selection is always a single index path. The delegate hears of every
// selection the user makes and of every selection the controller makes on
// request, but not of the selection a reload restores for the same node.

#include "Components/Sidebar/SidebarViewController.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/Search/SearchField.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SearchFieldConstants.h"
#include "Components/Sidebar/SidebarConstants.h"
#include "Components/Sidebar/SupplementaryViews/SidebarCollectionHeaderView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarInterItemGapView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarMaskView.h"
#include "Components/Sidebar/SupplementaryViews/SidebarPlusButtonFooterView.h"
#include "Components/Sidebar/TagContainerNode.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/ListsContainerWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

using ZFoundation::adopt;
using ZFoundation::ObjPtr;
using C = SidebarConstants;

// Builds the sidebar's view tree, answers the collection view's questions about counts, items and
// heights from _sections, and turns selection requests into index paths. Two sets of sections are
// in play: the section objects made in the constructor hold the content, while _sections holds the
// snapshots on screen, and a node counts as shown once indexPathOfNode finds it there. loadView
// creates the parts; viewDidLoad then registers the item kinds, attaches the data source and loads
// the first sections. Insets flow from updateInsets or fullScreenChanged into layoutParts, which
// also runs when the root view lays out. A rename lives in _editing, which itemForIndexPath and
// heightForItem consult, so it must be up to date before the row is reloaded.
ZF_DEFINE_CLASS(SidebarViewController, Kit::ViewController)

namespace {

// The sidebar's panel: the dark fill the content sits on in either
// appearance, which places its parts whenever its size changes.
class SidebarRootView : public Kit::View {
public:
    explicit SidebarRootView(SidebarViewController* owner) : Kit::View({0, 0, 240, 600}), _owner(owner) {}
    // Flipped, so y grows downward here: layoutParts places the search field by its distance from
    // the top edge.
    bool isFlipped() const override { return true; }
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirty) override
    {
        // The named color may not resolve, in which case a fixed dark gray keeps the panel dark.
        context.setFillColor(Kit::Color::named("sidebar-background").value_or(Kit::Color(0.17, 0.18, 0.2, 1)));
        context.fillRect(dirty);
    }
    void layout() override
    {
        // The owner is held weakly because the view can be retained elsewhere and outlive the
        // controller; layout then does nothing.
        if (SidebarViewController* owner = _owner.get())
            owner->layoutParts();
    }
    Kit::AccessibilityRole accessibilityRole() const override { return Kit::AccessibilityRole::Group; }

private:
    Kit::WeakRef<SidebarViewController> _owner;
};

// The three sizing views below are created on first use and kept for the life of the process. They
// are never put on screen, only measured, and each call overwrites what the last one set, so they
// must stay on the main thread.
SidebarCollectionHeaderView& sizingHeaderView()
{
    static SidebarCollectionHeaderView* view = new SidebarCollectionHeaderView();
    return *view;
}

SidebarPlusButtonFooterView& sizingFooterView()
{
    static SidebarPlusButtonFooterView* view = new SidebarPlusButtonFooterView();
    return *view;
}

SidebarCollectionViewItem& sizingItem()
{
    static SidebarCollectionViewItem* item = [] {
        auto* made = new SidebarCollectionViewItem();
        // Asking for the view here makes it exist before the first measurement sets a node on the
        // item.
        made->view();
        return made;
    }();
    return *item;
}

} // namespace

// Only creates the section objects; _sections stays empty until the first reload, so the data
// source reports no sections before then. The lists section alone is given an action and an
// accessibility identifier, which end up on its footer's plus button.
SidebarViewController::SidebarViewController()
    : _sectionOverview(adopt(new ContainersSection("overview", ActionSupport::localized("SidebarSectionOverview")))),
      _sectionTags(adopt(new StructureSection("tags", ActionSupport::localized("SidebarSectionTags"), false, false))),
      _sectionLists(adopt(new StructureSection("lists", ActionSupport::localized("SidebarSectionLists"), false, true,
                                               ActionSelectors::newList(), std::string("ButtonAddList")))),
      _sectionSmart(
          adopt(new ContainersSection("smart", ActionSupport::localized("SidebarSectionSmartToDoLists"))))
{
}

// Undoes each registration that holds a plain pointer to this controller. The collection view
// needs it too, since its superviews or others may still retain it after the controller has gone
// and would otherwise call a dead data source or delegate.
SidebarViewController::~SidebarViewController()
{
    if (_database) {
        if (ContainerWrapper* lists = _database->containerLists())
            lists->removeChangeObserver(this);
        if (ContainerWrapper* tags = _database->containerTags())
            tags->removeChangeObserver(this);
    }
    if (_syncController)
        _syncController->removeStateChangeObserver(this);
    if (_collectionView) {
        _collectionView->setDataSource(nullptr);
        _collectionView->setDelegate(nullptr);
    }
}

// Nests the parts as root, mask, scroll view, collection view. The search field is not created
// here but in viewDidLoad, as a child of the root next to the mask, so the mask's fades do not
// cover it.
void SidebarViewController::loadView()
{
    auto root = adopt(new SidebarRootView(this));
    root->setAccessibilityIdentifier(u"SidebarRootView");
    _maskView = adopt(new SidebarMaskView(root->bounds()));
    _scrollView = adopt(new Kit::ScrollView(root->bounds()));
    _scrollView->setHasVerticalScroller(true);
    _scrollView->setAutohidesScrollers(true);
    // A legacy scroller's track would be a light band on the dark panel.
    _scrollView->setScrollerStyle(Kit::ScrollerStyle::Overlay);
    _collectionView = adopt(new SidebarCollectionView(root->bounds()));
    _collectionView->setAutoresizingMask(2); // the width follows the clip view
    auto layout = std::make_unique<SidebarLayout>();
    // The list starts at the top inset while the fade reaches further down, so the layout adds the
    // difference: with a fade of 100 and an inset of 78, the content would start 22 lower. It is
    // set before the move below, after which the local pointer is empty.
    layout->setTopContentInset(C::topFadeHeight - C::topInset);
    _collectionView->setCollectionViewLayout(std::move(layout));
    _scrollView->setDocumentView(_collectionView.get());
    _maskView->addSubview(_scrollView.get());
    root->addSubview(_maskView.get());
    // Comes last so that isViewLoaded implies the mask, scroll and collection views exist;
    // layoutParts relies on that.
    setView(root.get());
}

// The order matters: item and supplementary kinds are registered before the data source is
// attached and reload runs, because filling the rows asks for views by those identifiers. The
// insets come last, when the search field exists and can be placed with the rest.
void SidebarViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    installCommands();
    // This is the menu for the empty area; rows get theirs from menuForItem.
    _collectionView->setMenu(ContextualMenuProvider::emptySidebarMenu());
    _collectionView->registerForDraggedTypes({"com.zirt.TaskUID", "com.zirt.TagUID", "com.zirt.ListID"});
    _collectionView->registerItemKind(SidebarCollectionViewItem::identifier(),
                                      [] { return ObjPtr<Kit::CollectionViewItem>(adopt(new SidebarCollectionViewItem())); });
    _collectionView->registerSupplementaryView(Kit::CollectionElementKindSectionHeader,
                                               SidebarCollectionHeaderView::reuseIdentifier(),
                                               [] { return ObjPtr<Kit::View>(adopt(new SidebarCollectionHeaderView())); });
    _collectionView->registerSupplementaryView(Kit::CollectionElementKindSectionFooter,
                                               SidebarPlusButtonFooterView::reuseIdentifier(),
                                               [] { return ObjPtr<Kit::View>(adopt(new SidebarPlusButtonFooterView())); });
    _collectionView->registerSupplementaryView(Kit::CollectionElementKindInterItemGapIndicator,
                                               SidebarInterItemGapView::reuseIdentifier(),
                                               [] { return ObjPtr<Kit::View>(adopt(new SidebarInterItemGapView())); });
    _collectionView->setDataSource(this);
    _collectionView->setDelegate(this);
    // Not animated, as there is no earlier content on screen to animate from.
    reload(false);
    _collectionView->setBackgroundColor(std::nullopt);
    _collectionView->setAccessibilityIdentifier(u"AccessibilitySidebarIdentifier");
    _collectionView->setAccessibilityLabelText(ActionSupport::localized("AccessibilitySidebarLabel"));

    _searchFieldContainerView = adopt(new Kit::View());
    _searchField = adopt(new SearchField());
    _searchField->setTarget(nullptr);
    _searchField->setAction(Kit::Selector("searchTasks:"));
    _searchFieldContainerView->addSubview(_searchField.get());
    view()->addSubview(_searchFieldContainerView.get());

    // Only this window's full screen moves the insets.
    Kit::WeakRef<SidebarViewController> self(this);
    // Both observers listen to windows in general and leave the filtering to fullScreenChanged.
    // They capture a weak reference, so a notification neither keeps the controller alive nor
    // reaches it once it has gone.
    _enterFullScreen.observe(Kit::WindowDidEnterFullScreenNotification, nullptr,
                             [self](const std::string&, const void* window) {
                                 if (SidebarViewController* s = self.get())
                                     s->fullScreenChanged(window, true);
                             });
    _exitFullScreen.observe(Kit::WindowDidExitFullScreenNotification, nullptr,
                            [self](const std::string&, const void* window) {
                                if (SidebarViewController* s = self.get())
                                    s->fullScreenChanged(window, false);
                            });

    _maskView->setShowBottomGradient(true);
    _maskView->awakeFromNib();
    _maskView->layoutGradientLayers();
    updateInsets();
}

// Takes the state from the notification instead of asking the window. The window pointer is only
// compared, never dereferenced, and a sidebar that is in no window ignores the call because a null
// window is rejected first.
void SidebarViewController::fullScreenChanged(const void* window, bool entered)
{
    if (!isViewLoaded() || !window || window != view()->window())
        return;
    _topInset = entered ? C::topInset - C::fullScreenTopInsetReduction : C::topInset;
    // The mask gets the change relative to the normal inset, zero outside full screen, whereas
    // _topInset is the absolute value that layoutParts uses.
    _topInsetShift = entered ? -C::fullScreenTopInsetReduction : 0;
    _maskView->setTopInsetShift(_topInsetShift);
    layoutParts();
    _maskView->layoutGradientLayers();
}

// Recomputes both insets from the window's current state, and lays out only if the view is loaded.
// Without a view or a window it assumes the normal, not full screen, top inset, so it can be
// called at any time.
void SidebarViewController::updateInsets()
{
    Kit::Window* window = isViewLoaded() ? view()->window() : nullptr;
    _topInset = window && window->isFullScreen() ? C::topInset - C::fullScreenTopInsetReduction : C::topInset;
    _bottomInset = C::bottomFadeHeight * 0.55;
    if (isViewLoaded())
        layoutParts();
}

// The mask fills the panel; the list runs from the top inset to the
// bottom inset, and its layout keeps the first header below the top fade.
// The search field sits just above the list, not faded.
void SidebarViewController::layoutParts()
{
    if (!isViewLoaded())
        return;
    Kit::Rect b = view()->bounds();
    _maskView->setFrame(b);
    // The mask's coordinates are unflipped.
    double listHeight = std::max(0.0, b.height() - _topInset - _bottomInset);
    _scrollView->setFrame({0, _bottomInset, b.width(), listHeight});
    Kit::Size content = _collectionView->collectionViewLayout()->contentSize();
    // The width comes from the clip view, not the panel. The height is at least that of the list
    // area, so with few rows the space below the last one still belongs to the collection view and
    // its own menu.
    _collectionView->setFrameSize({_scrollView->contentView()->bounds().width(), std::max(content.height, listHeight)});
    // A layout pass can come before viewDidLoad has created the search field.
    if (_searchFieldContainerView) {
        // The container is 4 higher than the field, which sits at y 2 and so has a margin of 2
        // above and below.
        double height = SearchFieldConstants::height + 2 * 2.0;
        double top = _topInset - (SearchFieldConstants::height + C::searchFieldContainerTopOffset);
        _searchFieldContainerView->setFrame({0, top, b.width(), height});
        _searchField->setFrame(
            {C::leftInset, 2.0, std::max(0.0, b.width() - C::leftInset - C::rightInset), SearchFieldConstants::height});
    }
    _maskView->layoutGradientLayers();
}

// Called on each sync state change, which can arrive before the view is loaded; viewDidLoad does
// the same setup later in that case.
void SidebarViewController::refreshForSyncController()
{
    if (!isViewLoaded())
        return;
    _maskView->setShowBottomGradient(true);
    _maskView->layoutGradientLayers();
    updateInsets();
}

// Data source

int SidebarViewController::numberOfSections(Kit::CollectionView&) { return int(_sections.size()); }

// An out-of-range section counts as empty, so a stale index path cannot read past the snapshots.
int SidebarViewController::numberOfItemsInSection(Kit::CollectionView&, int section)
{
    return section >= 0 && size_t(section) < _sections.size() ? int(_sections[section]->items.size()) : 0;
}

// Supplies the item for a row, normally a recycled one bound to the row's node. During a rename
// the row of the edited node gets the very item that holds the text field, without rebinding it,
// since setNode would disturb the typing.
ObjPtr<Kit::CollectionViewItem> SidebarViewController::itemForIndexPath(Kit::CollectionView& collectionView,
                                                                         const Kit::IndexPath& indexPath)
{
    SidebarStructureNode* shown = node(indexPath);
    // The item being renamed stays on screen unchanged.
    if (_editing && shown && _editing->node.get() == shown)
        return _editing->item;
    auto item = collectionView.makeItem(SidebarCollectionViewItem::identifier(), indexPath);
    // The recycler may offer the item being edited for a different row. Binding that one to
    // another node would break the rename, so a second item is requested.
    if (_editing && item.get() == _editing->item.get())
        item = collectionView.makeItem(SidebarCollectionViewItem::identifier(), indexPath);
    auto* sidebarItem = static_cast<SidebarCollectionViewItem*>(item.get());
    sidebarItem->setNode(shown);
    sidebarItem->setEditingDelegate(this);
    return item;
}

ObjPtr<Kit::View> SidebarViewController::viewForSupplementaryElement(Kit::CollectionView& collectionView,
                                                                      const std::string& kind,
                                                                      const Kit::IndexPath& indexPath)
{
    // The cast turns a negative section into a huge number, so this one comparison rejects both
    // ends of the range. The layout answers below use the same test.
    const StructureSection* section =
        size_t(indexPath.section) < _sections.size() ? _sections[indexPath.section].get() : nullptr;
    if (kind == Kit::CollectionElementKindSectionHeader) {
        auto header = collectionView.makeSupplementaryView(kind, SidebarCollectionHeaderView::reuseIdentifier(), indexPath);
        if (auto* h = dynamic_cast<SidebarCollectionHeaderView*>(header.get()); h && section)
            h->label()->setText(section->title);
        return header;
    }
    if (kind == Kit::CollectionElementKindSectionFooter) {
        auto footer = collectionView.makeSupplementaryView(kind, SidebarPlusButtonFooterView::reuseIdentifier(), indexPath);
        if (auto* f = dynamic_cast<SidebarPlusButtonFooterView*>(footer.get()); f && section) {
            // Set even when the section has no identifier, so a recycled footer does not keep the
            // one of another section. The copy widens char by char, which is right only for ASCII
            // identifiers such as ButtonAddList.
            f->button()->setAccessibilityIdentifier(
                section->footerAccessibilityIdentifier
                    ? std::u16string(section->footerAccessibilityIdentifier->begin(),
                                     section->footerAccessibilityIdentifier->end())
                    : std::u16string());
            if (section->footerAction)
                f->button()->addTarget(nullptr, *section->footerAction, ZXButtonEvent::pressUp);
        }
        return footer;
    }
    // Any kind other than header and footer is treated as the gap indicator.
    return collectionView.makeSupplementaryView(kind, SidebarInterItemGapView::reuseIdentifier(), indexPath);
}

// Layout answers

bool SidebarViewController::showsInterItemGaps(const Kit::CollectionView&, const SidebarLayout&, int section)
{
    if (size_t(section) >= _sections.size())
        return false;
    const std::string& id = _sections[section]->identifier;
    return id == _sectionTags->identifier || id == _sectionLists->identifier;
}

bool SidebarViewController::showsFooter(const Kit::CollectionView&, const SidebarLayout&, int section)
{
    return size_t(section) < _sections.size() && _sections[section]->hasFooter;
}

// Measures the title in the shared header view at the given width. The result is rounded up to a
// whole number so the text is not cut: 20.3 becomes 21, unless the minimum is larger.
double SidebarViewController::heightForHeader(const Kit::CollectionView&, const SidebarLayout&, int section,
                                              double width)
{
    SidebarCollectionHeaderView& header = sizingHeaderView();
    header.setFrameSize({width, C::minimumSupplementaryHeight});
    if (size_t(section) < _sections.size())
        header.label()->setText(_sections[section]->title);
    return std::max(C::minimumSupplementaryHeight, std::ceil(header.label()->intrinsicContentSize().height));
}

// The section is ignored, as the button's own size decides and does not depend on which section it
// serves.
double SidebarViewController::heightForFooter(const Kit::CollectionView&, const SidebarLayout&, int, double width)
{
    SidebarPlusButtonFooterView& footer = sizingFooterView();
    footer.setFrameSize({width, C::minimumSupplementaryHeight});
    return std::max(C::minimumSupplementaryHeight, std::ceil(footer.button()->intrinsicContentSize().height));
}

// Measures the row by binding its node to the shared sizing item. For the node being renamed the
// typed text is passed along, so the row grows as the title wraps; for others a null text leaves
// the measurement to the node.
double SidebarViewController::heightForItem(const Kit::CollectionView&, const SidebarLayout&,
                                            const Kit::IndexPath& indexPath, double width)
{
    SidebarCollectionViewItem& item = sizingItem();
    SidebarStructureNode* shown = node(indexPath);
    item.setNode(shown);
    const std::u16string* text = _editing && shown && _editing->node.get() == shown ? &_editing->string : nullptr;
    double height = item.fittingHeight(width, text);
    // The sizing item outlives this call, so it is unbound to avoid staying tied to a node that
    // may be removed.
    item.setNode(nullptr);
    return std::max(C::minimumItemHeight, height);
}

// Selection

SidebarStructureNode* SidebarViewController::node(const Kit::IndexPath& indexPath) const
{
    if (indexPath.section < 0 || size_t(indexPath.section) >= _sections.size())
        return nullptr;
    const auto& items = _sections[indexPath.section]->items;
    return indexPath.item >= 0 && size_t(indexPath.item) < items.size() ? items[indexPath.item].get() : nullptr;
}

namespace {

// Decides whether two node objects stand for the same model content, so that a node rebuilt for
// the same list still matches the old one. Two list nodes are compared by list alone; any other
// pair of container nodes must agree on both container and graph container. Nodes that are not
// container nodes match only themselves.
bool sameNode(const SidebarStructureNode* a, const SidebarStructureNode* b)
{
    if (a == b)
        return true;
    auto* listA = dynamic_cast<const ListContainerNode*>(a);
    auto* listB = dynamic_cast<const ListContainerNode*>(b);
    if (listA && listB)
        return listA->list()->isEqual(listB->list());
    auto* nodeA = dynamic_cast<const ContainerNode*>(a);
    auto* nodeB = dynamic_cast<const ContainerNode*>(b);
    if (!nodeA || !nodeB)
        return false;
    // Two nulls are equal and a null never equals an object; isEqual is called only when both are
    // present.
    auto equal = [](const ZFoundation::Object* x, const ZFoundation::Object* y) {
        return x == y || (x && y && x->isEqual(y));
    };
    return equal(nodeA->container(), nodeB->container()) && equal(nodeA->graphContainer(), nodeB->graphContainer());
}

} // namespace

// Scans the snapshots in screen order and returns the first match. A node that is in a section
// object but not yet in _sections gives no path, which is how callers learn that it is not on
// screen.
std::optional<Kit::IndexPath> SidebarViewController::indexPathOfNode(const SidebarStructureNode* wanted) const
{
    if (!wanted)
        return std::nullopt;
    for (size_t s = 0; s < _sections.size(); ++s)
        for (size_t i = 0; i < _sections[s]->items.size(); ++i)
            if (sameNode(_sections[s]->items[i].get(), wanted))
                return Kit::IndexPath{int(s), int(i)};
    return std::nullopt;
}

SidebarStructureNode* SidebarViewController::selectedNode() const
{
    if (!_collectionView || _collectionView->selectionIndexPaths().empty())
        return nullptr;
    // The selection holds at most one path, so the first element is the whole selection.
    return node(*_collectionView->selectionIndexPaths().begin());
}

// Selects without telling the delegate itself; callers follow it with notifySelection. It scrolls
// only as far as needed: with 0 to 500 visible, an item at 490 to 520 is brought to the bottom
// edge, while with 100 to 600 visible, one at 80 to 110 goes to the top. A fully visible item asks
// for no scrolling.
void SidebarViewController::selectAndReveal(const Kit::IndexPath& indexPath)
{
    Kit::Rect item = _collectionView->frameForItemAtIndexPath(indexPath);
    Kit::Rect visible = _collectionView->visibleRect();
    auto position = Kit::CollectionViewScrollPosition::None;
    if (item.maxY() > visible.maxY())
        position = Kit::CollectionViewScrollPosition::Bottom;
    else if (visible.minY() > item.minY())
        position = Kit::CollectionViewScrollPosition::Top;
    // Passes no scroll position, so that the next call alone decides about scrolling.
    _collectionView->selectItemsAtIndexPaths({indexPath}, Kit::CollectionViewScrollPosition::None);
    _collectionView->scrollToItemsAtIndexPaths({indexPath}, position);
}

// Reports the current selection, even if it has not changed. An empty selection or a missing
// delegate means no call.
void SidebarViewController::notifySelection()
{
    if (!_collectionView || _collectionView->selectionIndexPaths().empty() || !_delegate)
        return;
    _delegate->sidebarViewControllerDidSelect(*this, node(*_collectionView->selectionIndexPaths().begin()));
}

void SidebarViewController::collectionViewDidSelectItems(Kit::CollectionView&, const std::set<Kit::IndexPath>&)
{
    // The flag lets the controller change the selection without the delegate hearing of it;
    // whoever sets it must clear it again, or the user's clicks go unreported.
    if (!_ignoreSelectionChanges)
        notifySelection();
}

// Searches the section objects for the model object, then asks indexPathOfNode where that node is
// on screen. An object whose node was added but has not reached the snapshots therefore yields
// false, and nothing is selected or reported.
bool SidebarViewController::selectItem(ModelObjectWrapper* object)
{
    std::optional<Kit::IndexPath> found;
    bool matched = false;
    if (auto* tag = dynamic_cast<TagWrapper*>(object)) {
        for (auto& item : _sectionTags->items)
            if (auto* tagNode = dynamic_cast<TagContainerNode*>(item.get()); tagNode && tagNode->tag()->isEqual(tag)) {
                found = indexPathOfNode(tagNode);
                // Recorded apart from found, because a tag can match here and still have no index
                // path on screen; the lists are then not searched.
                matched = true;
                break;
            }
    }
    if (!matched)
        if (auto* list = dynamic_cast<ListWrapper*>(object))
            for (auto& item : _sectionLists->items)
                if (auto* listNode = dynamic_cast<ListContainerNode*>(item.get());
                    listNode && listNode->list()->isEqual(list)) {
                    found = indexPathOfNode(listNode);
                    break;
                }
    if (!found)
        return false;
    selectAndReveal(*found);
    notifySelection();
    // Gives the list the keyboard focus, which selectListItemIfPresent and selectActualItem leave
    // where it is.
    if (Kit::Window* window = view()->window())
        window->makeFirstResponder(_collectionView.get());
    return true;
}

// Stops at the first node with an equal list, whether or not it is on screen; if it is not, the
// old selection stays and the delegate is not told.
void SidebarViewController::selectListItemIfPresent(ListWrapper* list)
{
    if (!list)
        return;
    for (auto& item : _sectionLists->items)
        if (auto* listNode = dynamic_cast<ListContainerNode*>(item.get()); listNode && listNode->list()->isEqual(list)) {
            if (std::optional<Kit::IndexPath> found = indexPathOfNode(listNode)) {
                selectAndReveal(*found);
                notifySelection();
            }
            return;
        }
}

// Does nothing while there is no Actual node, as indexPathOfNode answers a null node with no path.
void SidebarViewController::selectActualItem()
{
    if (std::optional<Kit::IndexPath> found = indexPathOfNode(_itemActual.get())) {
        selectAndReveal(*found);
        notifySelection();
    }
}

// Only list and tag nodes have a menu. Other rows return an empty pointer, and the default menu
// passed in is not used as a substitute.
ObjPtr<Kit::Menu> SidebarViewController::menuForItem(SidebarCollectionView&, Kit::Menu*, const Kit::IndexPath& indexPath)
{
    SidebarStructureNode* clicked = node(indexPath);
    if (auto* list = dynamic_cast<ListContainerNode*>(clicked))
        return ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(list->list()));
    if (auto* tag = dynamic_cast<TagContainerNode*>(clicked))
        return ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(tag->tag()));
    return {};
}

// Rename bookkeeping: the row is measured with the text typed so far, and
// the data source keeps handing out the item being edited.

void SidebarViewController::itemDidBeginEditing(SidebarCollectionViewItem& item, SidebarStructureNode* node)
{
    auto* editable = dynamic_cast<EditableSidebarStructureNode*>(node);
    if (!editable)
        return;
    _editing = Editing{ObjPtr<SidebarCollectionViewItem>(&item), ObjPtr<SidebarStructureNode>(node),
                       editable->editableTitle()};
}

void SidebarViewController::itemTextDidChange(SidebarCollectionViewItem&, SidebarStructureNode*,
                                              const std::u16string& text)
{
    if (!_editing)
        return;
    // Stored before the reload, because heightForItem reads this string when the row is measured
    // again.
    _editing->string = text;
    reloadEditedItem();
}

void SidebarViewController::itemDidEndEditing(SidebarCollectionViewItem&, SidebarStructureNode* node)
{
    // A rename whose node has gone ends here too, so no stale record stays.
    if (!_editing || _editing->node.get() != node)
        return;
    // Looked up before the record is cleared, since that record may hold the last reference to the
    // node.
    std::optional<Kit::IndexPath> found = indexPathOfNode(node);
    // Cleared before the reload, so that the data source binds an item afresh and the height
    // follows the node's title instead of the typed text.
    _editing.reset();
    if (found) {
        _collectionView->reloadItemsAtIndexPaths({*found});
        _collectionView->selectItemsAtIndexPaths({*found}, Kit::CollectionViewScrollPosition::None);
    }
}

// Reloads the edited row so its height follows the text. Requires _editing to be set, which
// itemTextDidChange checks first. If the node is no longer on screen, nothing is reloaded but the
// record stays until editing ends.
void SidebarViewController::reloadEditedItem()
{
    std::optional<Kit::IndexPath> found = indexPathOfNode(_editing->node.get());
    if (!found)
        return;
    // The data source hands the edited item back, so its field keeps the focus.
    _collectionView->reloadItemsAtIndexPaths({*found});
    // Selects the row again after the reload, without scrolling, so each keystroke leaves the
    // selection on the renamed row.
    _collectionView->selectItemsAtIndexPaths({*found}, Kit::CollectionViewScrollPosition::None);
}
