/*
 * Keeps a picker's collection view in step with its container and with the selected suggestion.
 * Container changes pass through reloadContent, which updates the rows, the list's height and the
 * highlight. The pointer does not set the highlight directly: it sets the selected suggestion
 * index, which updateHighlight turns into an index path. A click runs through pickSelectedItems
 * and pickItemAtIndexPath to pick, and then clears the selected suggestion. The list addresses
 * rows by section and item while suggestions have one flat index, and the container translates
 * between the two.
 */
#include "Controls/PickerControl/CollectionViewBasedPickerViewController.h"

#include "Components/MainWindow/PickerControlConstants.h"
#include "Controls/BaseViews/OverlayWindow.h"
#include "Controls/BaseViews/BackgroundView.h"
#include "Controls/Label/ZXLabel.h"
#include "Controls/PickerControl/PickerCollectionViewItem.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

ZF_DEFINE_ABSTRACT_CLASS(CollectionViewBasedPickerViewController, PickerViewController)

using ZFoundation::ObjPtr;

namespace {

// The picker's background, as tall as its list wants to be; the list and
// the placeholder follow its size. It may outlive its picker (an animation
// of its frame still running), which it then no longer asks.
class PickerRootView : public BackgroundView {
public:
    PickerRootView(const Kit::Rect& frame, CollectionViewBasedPickerViewController* picker)
        : BackgroundView(frame), _picker(picker)
    {
    }
    // Reports the background's class, as this local type declares no class of its own.
    const ZFoundation::FoundationClass* getClass() const override { return &BackgroundView::ownClass(); }
    Kit::Size intrinsicContentSize() const override
    {
        CollectionViewBasedPickerViewController* picker = _picker.get();
        // With the list at 21 the view wants 21 + 2 * 4 = 29; once the picker is gone just the
        // insets remain, 8.
        double list = picker ? picker->listHeight() : 0;
        return {-1, list + 2 * CollectionViewBasedPickerViewController::listInset};
    }
    void resizeSubviewsWithOldSize(Kit::Size oldSize) override
    {
        BackgroundView::resizeSubviewsWithOldSize(oldSize);
        placeList();
    }
    void placeList()
    {
        CollectionViewBasedPickerViewController* picker = _picker.get();
        if (!picker)
            return;
        const double inset = CollectionViewBasedPickerViewController::listInset;
        // A view of 240 by 29 gives a list of 232 by 21 at (4, 4). The label then starts at (8, 6)
        // and is 224 wide; its 17 points leave 2 above and 2 below within the one row.
        Kit::Rect list = bounds().insetBy(inset, inset);
        if (Kit::ScrollView* scroll = picker->scrollView()) {
            scroll->setFrame(list);
            scroll->tile();
        }
        if (ZXLabel* label = picker->labelPlaceholder())
            label->setFrame({list.minX() + inset, list.minY() + 2, list.width() - 2 * inset, 17});
    }

private:
    Kit::WeakRef<CollectionViewBasedPickerViewController> _picker;
};

} // namespace

CollectionViewBasedPickerViewController::~CollectionViewBasedPickerViewController()
{
    // viewDidLoad gave this picker to the list as data source and delegate, so the tie is undone
    // before the picker's members are destroyed.
    _list.detach();
}

void CollectionViewBasedPickerViewController::loadView()
{
    const double inset = listInset;
    double height = PickerControlConstants::minimumListHeight;
    auto root = ZFoundation::adopt(new PickerRootView({0, 0, 240, height + 2 * inset}, this));
    auto list = ZFoundation::adopt(new MouseTrackingCollectionView({0, 0, 240 - 2 * inset, height}));
    list->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable);
    _list.make({inset, inset, 240 - 2 * inset, height}, list);
    _list.scrollView()->setHasHorizontalScroller(false);
    root->addSubview(_list.scrollView());
    auto label = ZFoundation::adopt(new ZXLabel);
    label->setHidden(true);
    root->addSubview(label.get());
    setLabelPlaceholder(label.get());
    // The root got its full size in the constructor, so no resize has placed the subviews yet. The
    // scroll view and the label must be stored by now, since placeList asks the picker for them.
    root->placeList();
    setView(root.get());
}

void CollectionViewBasedPickerViewController::viewDidLoad()
{
    PickerViewController::viewDidLoad();
    if (MouseTrackingCollectionView* list = _list.collectionView()) {
        // The layout is in place before the picker is attached and before the height is measured;
        // without a layout preferredHeight falls back to one row.
        list->setCollectionViewLayout(defaultLayout());
        list->setSelectable(true);
        _list.attach(this, this);
        _list.scrollView()->setWantsLayer(true);
        _list.scrollView()->layer()->setCornerRadius(PickerControlConstants::itemCornerRadius);
    }
    reloadContent();
    // reloadContent returns early when there is no container, so the height is applied here as
    // well.
    applyListHeight(false);
}

void CollectionViewBasedPickerViewController::viewWillAppear()
{
    PickerViewController::viewWillAppear();
    reloadContent();
}

// ---- data source

int CollectionViewBasedPickerViewController::numberOfSections(Kit::CollectionView&)
{
    return container() ? int(container()->sectionsCount()) : 0;
}

int CollectionViewBasedPickerViewController::numberOfItemsInSection(Kit::CollectionView&, int section)
{
    // A negative section is caught before the cast, which would turn it into a huge unsigned
    // number.
    if (!container() || section < 0)
        return 0;
    auto [location, length] = container()->rangeForSection(uint64_t(section));
    // A location with all bits set stands for no range, and its length is then ignored.
    return location == uint64_t(-1) ? 0 : int(length);
}

ObjPtr<Kit::CollectionViewItem> CollectionViewBasedPickerViewController::itemForIndexPath(Kit::CollectionView&,
                                                                                        const Kit::IndexPath& indexPath)
{
    ObjPtr<PickerCollectionViewItem> item = instantiateCollectionViewItem(indexPath);
    // setHighlightedItemIndexPath can mark just the items that exist at that moment. A row made
    // later, for instance by scrolling, gets its state here, and a reused one loses an old
    // highlight.
    if (item)
        item->setIsHighlighted(_highlightedItemIndexPath == indexPath);
    return item;
}

ObjPtr<Kit::View> CollectionViewBasedPickerViewController::viewForSupplementaryElement(Kit::CollectionView& collectionView,
                                                                                      const std::string& kind,
                                                                                      const Kit::IndexPath& indexPath)
{
    return sectionHeaderView(collectionView, kind, indexPath);
}

ObjPtr<Kit::View> CollectionViewBasedPickerViewController::sectionHeaderView(Kit::CollectionView& collectionView,
                                                                            const std::string& kind,
                                                                            const Kit::IndexPath& indexPath)
{
    std::u16string title = container() ? container()->sectionTitle(uint64_t(indexPath.section)) : std::u16string();
    auto label = ZFoundation::adopt(new ZXLabel);
    label->setText(title);
    label->setFont(Kit::Font::systemFont(11, QFont::Light));
    label->setTextColor(Kit::SystemColor::disabledControlText());
    // The label takes the frame the layout worked out for this header; without attributes it keeps
    // the one it was made with.
    if (Kit::CollectionViewLayout* layout = collectionView.collectionViewLayout())
        if (auto attributes = layout->supplementaryViewAttributes(kind, indexPath))
            label->setFrame(attributes->frame);
    return label;
}

// ---- container, selection, highlight

void CollectionViewBasedPickerViewController::setContainer(PickerContainerInterface* container)
{
    PickerViewController::setContainer(container);
    // Before the view is loaded there is no list to refresh; viewDidLoad does the first reload
    // from the container kept by the base.
    if (!isViewLoaded())
        return;
    collectionView()->reloadData();
    applyListHeight(true);
}

void CollectionViewBasedPickerViewController::setSelectedSuggestionIndex(std::optional<int64_t> index)
{
    // Read before the base stores the new index, so that setting the same index again does no
    // highlight work.
    std::optional<int64_t> old = selectedSuggestionIndex();
    PickerViewController::setSelectedSuggestionIndex(index);
    if (old != index)
        updateHighlight();
}

void CollectionViewBasedPickerViewController::containerDidChange()
{
    PickerViewController::containerDidChange();
    reloadContent();
}

double CollectionViewBasedPickerViewController::preferredHeight()
{
    const double least = PickerControlConstants::minimumListHeight;
    Kit::CollectionViewLayout* layout = collectionView() ? collectionView()->collectionViewLayout() : nullptr;
    if (!layout)
        return least;
    collectionView()->tile();
    double height = layout->contentSize().height;
    // A content height of 100 stays 100, while 400 is cut to 252 and 0 is raised to 21.
    return std::max(least, std::min(height, PickerControlConstants::maximumListHeight));
}

double CollectionViewBasedPickerViewController::listHeight() const
{
    return _listHeight;
}

void CollectionViewBasedPickerViewController::applyListHeight(bool animated)
{
    if (!scrollView())
        return;
    _listHeight = preferredHeight();
    Kit::View* root = view();
    double height = _listHeight + 2 * listInset;
    // A view its container sizes (an overlay's content) asks the overlay to
    // change, keeping its top edge; before the overlay shows, its
    // presentation reads the intrinsic size.
    if (root->superview() && (root->autoresizingMask() & Kit::AutoresizingMask::HeightSizable)) {
        auto* overlay = root->window() ? dynamic_cast<OverlayWindow*>(root->window()->floatingLayerForView(root)) : nullptr;
        if (overlay && overlay->isVisible()) {
            Kit::Rect layer = overlay->frame();
            // The top edge is maxY here, so the origin moves as the height changes: a layer from
            // 100 to 200 that becomes 150 high then runs from 50 to 200.
            Kit::Rect frame{layer.minX(), layer.maxY() - height, layer.width(), height};
            animated ? overlay->animator().setFrame(frame) : overlay->setFrame(frame);
        }
    } else {
        Kit::Rect frame{root->frame().origin, {root->frame().width(), height}};
        animated ? Kit::animator(root).setFrame(frame) : root->setFrame(frame);
    }
    // The root's intrinsic size is computed from _listHeight, so it is declared stale after that
    // has its new value.
    root->invalidateIntrinsicContentSize();
}

void CollectionViewBasedPickerViewController::setHighlightedItemIndexPath(const std::optional<Kit::IndexPath>& indexPath)
{
    if (indexPath == _highlightedItemIndexPath)
        return;
    // The former row is unmarked while its path is still stored. A row without an item at the
    // moment gives null and is skipped.
    if (collectionView() && _highlightedItemIndexPath)
        if (auto* item = dynamic_cast<PickerCollectionViewItem*>(collectionView()->itemAtIndexPath(*_highlightedItemIndexPath)))
            item->setIsHighlighted(false);
    _highlightedItemIndexPath = indexPath;
    if (collectionView() && indexPath) {
        // Scrolling comes first, so that a row out of sight has the chance to get its item before
        // the highlight is set on it.
        scrollToHighlight(*indexPath);
        if (auto* item = dynamic_cast<PickerCollectionViewItem*>(collectionView()->itemAtIndexPath(*indexPath)))
            item->setIsHighlighted(true);
    }
}

void CollectionViewBasedPickerViewController::scrollToHighlight(const Kit::IndexPath& indexPath)
{
    // None stays in force for a row fully in sight. With 0 to 100 visible, a row from 90 to 111
    // goes to the bottom edge; with 50 to 150 visible, a row from 0 to 21 goes to the top edge.
    // The frame is asked for just when the list has the path.
    Kit::CollectionViewScrollPosition position = Kit::CollectionViewScrollPosition::None;
    if (collectionView()->containsIndexPath(indexPath)) {
        Kit::Rect frame = collectionView()->frameForItemAtIndexPath(indexPath);
        Kit::Rect visible = collectionView()->visibleRect();
        if (visible.maxY() < frame.maxY())
            position = Kit::CollectionViewScrollPosition::Bottom;
        else if (visible.minY() > frame.minY())
            position = Kit::CollectionViewScrollPosition::Top;
    }
    collectionView()->scrollToItemsAtIndexPaths({indexPath}, position);
}

void CollectionViewBasedPickerViewController::updateHighlight()
{
    if (!isViewLoaded())
        return;
    std::optional<int64_t> index = selectedSuggestionIndex();
    // The sign is tested before the cast to unsigned. With three objects the indexes 0 to 2 are
    // accepted, and 3 counts as no selection.
    if (container() && index && *index >= 0 && uint64_t(*index) < container()->objectsCount()) {
        setHighlightedItemIndexPath(container()->indexPathForIndex(uint64_t(*index)));
        return;
    }
    // Pickers that do not leave suggestions unselected keep their last highlight when there is no
    // valid index.
    if (leavesSuggestionUnselected())
        setHighlightedItemIndexPath(std::nullopt);
}

void CollectionViewBasedPickerViewController::reloadContent()
{
    if (!collectionView() || !container())
        return;
    // The batch's completion takes its own copy of this pointer, so the picker lives until the
    // completion has run.
    ObjPtr<CollectionViewBasedPickerViewController> keep(this);
    std::optional<std::set<Kit::IndexPath>> inserted = container()->rowsToInsert();
    std::optional<std::set<Kit::IndexPath>> removed = container()->rowsToRemove();
    // Two empty sets still count as a described change and take the batch path; one missing set is
    // enough for a full reload.
    if (inserted && removed) {
        Kit::AnimationContext::runAnimationGroup(
            [&](Kit::AnimationContext& context) {
                context.setDuration(batchDuration);
                context.setTimingFunction(PickerControlConstants::timingFunction());
                collectionView()->performBatchUpdates(
                    [&] {
                        if (!removed->empty())
                            collectionView()->deleteItemsAtIndexPaths(*removed);
                        if (!inserted->empty())
                            collectionView()->insertItemsAtIndexPaths(*inserted);
                    },
                    [keep](bool) { keep->updateHighlight(); });
                // Called inside the animation group, so that the height moves with the same
                // duration and timing as the rows.
                applyListHeight(true);
            });
    } else {
        collectionView()->reloadData();
        // Laid out at once, so that the height is measured on the new rows and updateHighlight can
        // find their items.
        collectionView()->layoutSubtreeIfNeeded();
        applyListHeight(false);
        updateHighlight();
    }
    if (ZXLabel* label = labelPlaceholder())
        label->setHidden(!container()->isEmpty());
}

// ---- picking and hovering

void CollectionViewBasedPickerViewController::collectionViewDidSelectItems(Kit::CollectionView& collectionView,
                                                                           const std::set<Kit::IndexPath>& indexPaths)
{
    pickSelectedItems(collectionView, indexPaths);
}

void CollectionViewBasedPickerViewController::pickSelectedItems(Kit::CollectionView& collectionView,
                                                                const std::set<Kit::IndexPath>& indexPaths)
{
    // A pick runs code outside this class that may release the picker, which is still used
    // afterwards.
    ObjPtr<CollectionViewBasedPickerViewController> keep(this);
    collectionView.deselectAll();
    if (!indexPaths.empty()) {
        Kit::IndexPath path = *indexPaths.begin();
        // The item is looked up and held before the pick, because the pick can change the
        // container and the same path may then belong to another row. Of several paths just the
        // lowest is picked.
        ObjPtr<PickerCollectionViewItem> item(dynamic_cast<PickerCollectionViewItem*>(collectionView.itemAtIndexPath(path)));
        if (item) {
            pickItemAtIndexPath(path);
            item->setIsHidden(true);
        }
    }
    setSelectedSuggestionIndex(std::nullopt);
}

void CollectionViewBasedPickerViewController::pickItemAtIndexPath(const Kit::IndexPath& indexPath)
{
    if (!container() || !collectionView())
        return;
    // The rectangle is taken before pick is called, while the row is still in its place. It goes
    // from the list's coordinates to the window's and then to the screen's; without a window the
    // last step is left out.
    Kit::Rect rect = collectionView()->convertRectToView(collectionView()->frameForItemAtIndexPath(indexPath), nullptr);
    if (Kit::Window* w = collectionView()->window())
        rect = w->convertRectToScreen(rect);
    ObjPtr<ZFoundation::Object> object = container()->objectAtIndexPath(indexPath);
    if (object)
        pick(object.get(), rect);
}

void CollectionViewBasedPickerViewController::collectionViewMouseEnteredItemAtIndexPath(MouseTrackingCollectionView&,
                                                                                        const Kit::IndexPath& indexPath)
{
    if (!container())
        return;
    int64_t index = container()->indexForIndexPath(indexPath);
    // A negative index means the container does not know the path, and the selection is cleared.
    setSelectedSuggestionIndex(index < 0 ? std::nullopt : std::optional<int64_t>(index));
}

void CollectionViewBasedPickerViewController::collectionViewMouseExitedItemAtIndexPath(MouseTrackingCollectionView&,
                                                                                       const Kit::IndexPath&)
{
    // Otherwise the suggestion last pointed at stays selected after the pointer has left its row.
    if (leavesSuggestionUnselected())
        setSelectedSuggestionIndex(std::nullopt);
}
