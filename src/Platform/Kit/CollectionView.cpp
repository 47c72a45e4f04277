/*
 * Shows a data source's items and supplementary views, holding views just for what the layout
 * places in the visible rectangle. Changes to the data go through reloadData or a batch, both of
 * which refresh the cached counts, mark the layout invalid and end in tile. There ensureLayout
 * brings frames up to date, views that left the visible rectangle go to pools, and the data source
 * is asked for those that entered. It can draw on the pools through makeItem and
 * makeSupplementaryView. The selection is a set of index paths, separate from the items, so it
 * outlives their recycling.
 */
#include "Platform/Kit/CollectionView.h"

#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/CollectionViewFlowLayout.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(CollectionView, View)

CollectionView::CollectionView(const Rect& frame)
    : View(frame), _layout(std::make_unique<CollectionViewFlowLayout>())
{
}

CollectionView::~CollectionView() = default;

void CollectionView::setDataSource(CollectionViewDataSource* dataSource)
{
    _dataSource = dataSource;
    // Reloads at once; with a null source this recycles the shown views and empties the counts and
    // the selection.
    reloadData();
}

void CollectionView::setCollectionViewLayout(std::unique_ptr<CollectionViewLayout> layout)
{
    // A null layout is ignored, so _layout, set by the constructor, is never null and is used
    // elsewhere without a check.
    if (!layout)
        return;
    _layout = std::move(layout);
    // Counts, selection and shown items stay; tile works out new frames and fetches what the new
    // layout brings into view.
    _layoutValid = false;
    tile();
}

void CollectionView::registerItemKind(const std::string& kind, std::function<ObjPtr<CollectionViewItem>()> factory)
{
    _factories[kind] = std::move(factory);
}

// Takes a pooled item of the kind first, else has the factory make one. The kind is noted once, at
// creation, so that recycle can find the right pool later. An unregistered kind gives an empty
// pointer.
ObjPtr<CollectionViewItem> CollectionView::makeItem(const std::string& kind, const IndexPath&)
{
    ObjPtr<CollectionViewItem> item;
    if (auto& pool = _pool[kind]; !pool.empty()) {
        item = pool.back();
        pool.pop_back();
        return item;
    }
    auto factory = _factories.find(kind);
    if (factory == _factories.end())
        return {};
    item = factory->second();
    if (item)
        _kinds[item.get()] = kind;
    return item;
}

void CollectionView::recycle(CollectionViewItem* item)
{
    // Holds the item through the calls below, in case the caller's reference goes away meanwhile.
    ObjPtr<CollectionViewItem> keep(item);
    if (item->isViewLoaded())
        item->view()->removeFromSuperview();
    item->prepareForReuse();
    // An item that makeItem did not create has no recorded kind and is not pooled.
    if (auto kind = _kinds.find(item); kind != _kinds.end())
        _pool[kind->second].push_back(keep);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               std::function<ObjPtr<View>()> factory)
{
    _supplementaryFactories[{kind, identifier}] = std::move(factory);
}

ObjPtr<View> CollectionView::makeSupplementaryView(const std::string& kind, const std::string& identifier,
                                                   const IndexPath&)
{
    // Pools and factories are keyed by kind and identifier together, so one kind can have several
    // sorts of view.
    std::pair<std::string, std::string> key{kind, identifier};
    if (auto& pool = _supplementaryPool[key]; !pool.empty()) {
        ObjPtr<View> view = pool.back();
        pool.pop_back();
        return view;
    }
    auto factory = _supplementaryFactories.find(key);
    if (factory == _supplementaryFactories.end())
        return {};
    ObjPtr<View> view = factory->second();
    if (view)
        _supplementaryKinds[view.get()] = key;
    return view;
}

void CollectionView::recycleSupplementary(View* view)
{
    ObjPtr<View> keep(view);
    view->removeFromSuperview();
    if (auto kind = _supplementaryKinds.find(view); kind != _supplementaryKinds.end())
        _supplementaryPool[kind->second].push_back(keep);
}

View* CollectionView::supplementaryViewForElementKind(const std::string& kind, const IndexPath& indexPath) const
{
    auto it = _visibleSupplementary.find({kind, indexPath});
    return it == _visibleSupplementary.end() ? nullptr : it->second.get();
}

// Works like the item part of tile: collects the wanted frames, recycles the rest, then fills in
// what is missing. Recycling comes first so that the data source can reuse those views in the same
// pass.
void CollectionView::tileSupplementaryViews(const Rect& visible)
{
    std::map<std::pair<std::string, IndexPath>, Rect> wanted;
    if (!visible.isEmpty())
        for (const CollectionViewLayoutAttributes& a : _layout->elementsInRect(visible))
            if (a.category == CollectionElementCategory::SupplementaryView)
                wanted.emplace(std::make_pair(a.kind, a.indexPath), a.frame);
    for (auto it = _visibleSupplementary.begin(); it != _visibleSupplementary.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // The reference is taken before the erase, which drops the map's own.
        ObjPtr<View> view = it->second;
        it = _visibleSupplementary.erase(it);
        recycleSupplementary(view.get());
    }
    for (auto& [key, frame] : wanted) {
        ObjPtr<View> view;
        if (auto found = _visibleSupplementary.find(key); found != _visibleSupplementary.end()) {
            view = found->second;
        } else {
            // When the source returns no view nothing is recorded, so it is asked again at the
            // next tiling.
            if (!_dataSource || !(view = _dataSource->viewForSupplementaryElement(*this, key.first, key.second)))
                continue;
            _visibleSupplementary.emplace(key, view);
        }
        // A running frame animation is left to finish; setting the frame here would interfere with
        // it.
        if (!Animator::isAnimating(view.get(), "frame"))
            view->setFrame(frame);
        if (view->superview() != this)
            addSubview(view.get());
    }
}

// ---- drop targets

std::optional<CollectionViewLayoutAttributes> CollectionView::dropTargetAtPoint(Point point) const
{
    // Frames from an invalid layout may belong to old data, so there is no target until the next
    // layout pass.
    return _layoutValid ? _layout->dropTargetAtPoint(point) : std::nullopt;
}

void CollectionView::setDropTarget(const std::optional<CollectionViewLayoutAttributes>& target)
{
    ObjPtr<CollectionView> keep(this);
    // The old highlight is cleared before the new one is set, so that an item that stays the
    // target ends up highlighted.
    if (_dropTarget && _dropTarget->category == CollectionElementCategory::Item)
        if (CollectionViewItem* item = itemAtIndexPath(_dropTarget->indexPath))
            item->setHighlightState(CollectionViewItemHighlightState::None);
    _dropTarget = target;
    if (_dropTarget && _dropTarget->category == CollectionElementCategory::Item)
        if (CollectionViewItem* item = itemAtIndexPath(_dropTarget->indexPath))
            item->setHighlightState(CollectionViewItemHighlightState::AsDropTarget);
    bool gap = _dropTarget && _dropTarget->category == CollectionElementCategory::InterItemGap;
    if (gap && !_gapIndicator) {
        // The indicator comes from the first factory registered for the gap kind, whatever its
        // identifier. It is created at the first gap and then kept; later calls only place it or
        // take it out of the view.
        for (auto& [key, factory] : _supplementaryFactories)
            if (key.first == CollectionElementKindInterItemGapIndicator) {
                _gapIndicator = factory();
                break;
            }
    }
    if (!_gapIndicator)
        return;
    if (gap) {
        _gapIndicator->setFrame(_dropTarget->frame);
        if (_gapIndicator->superview() != this)
            addSubview(_gapIndicator.get());
    } else {
        _gapIndicator->removeFromSuperview();
    }
}

// ---- data

void CollectionView::reloadData()
{
    // The counts are refilled first because the selection check below relies on them. Negative
    // answers from the source count as zero.
    _counts.clear();
    if (_dataSource) {
        int sections = std::max(0, _dataSource->numberOfSections(*this));
        _counts.resize(sections);
        for (int s = 0; s < sections; ++s)
            _counts[s] = std::max(0, _dataSource->numberOfItemsInSection(*this, s));
    }
    // Loops over a copy, since recycling calls into item code that could reach back and change the
    // map.
    for (auto& [path, item] : std::map(_visible))
        recycle(item.get());
    _visible.clear();
    for (auto& [key, view] : std::map(_visibleSupplementary))
        recycleSupplementary(view.get());
    _visibleSupplementary.clear();
    // The selection is kept by position, not by content: if section 0 shrinks to 3 items, a
    // selected item 1 stays selected and item 4 drops out. The delegate is not told.
    std::set<IndexPath> kept;
    for (const IndexPath& p : _selection)
        if (containsIndexPath(p))
            kept.insert(p);
    _selection = kept;
    _layoutValid = false;
    tile();
}

void CollectionView::reloadItemsAtIndexPaths(const std::set<IndexPath>& indexPaths)
{
    ObjPtr<CollectionView> keep(this);
    for (const IndexPath& path : indexPaths) {
        auto found = _visible.find(path);
        // Paths that are not shown need no work, as tile fetches them when they come into view.
        if (found == _visible.end() || !_dataSource)
            continue;
        ObjPtr<CollectionViewItem> fresh = _dataSource->itemForIndexPath(*this, path);
        // The old item is not in the pool yet, so makeItem cannot hand it out for this path.
        // Getting the same item back means that the source kept it, and it stays in place.
        if (fresh.get() == found->second.get())
            continue;
        ObjPtr<CollectionViewItem> old = found->second;
        _visible.erase(found);
        recycle(old.get());
        if (fresh) {
            fresh->_indexPath = path;
            fresh->setSelected(_selection.count(path) > 0);
            _visible.emplace(path, fresh);
        }
    }
    // New content may have another size, so the frames are worked out again; tile also asks once
    // more for a path that got no item above.
    _layoutValid = false;
    tile();
}

// ---- batch updates

void CollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion)
{
    ObjPtr<CollectionView> keep(this);
    // The outermost call takes a snapshot in which each slot remembers its item's old path. The
    // edit methods change these slots and not the shown items. They call this method themselves,
    // so inside a batch they join it, and outside one each forms a batch of its own.
    if (_batchDepth++ == 0) {
        _batchBroken = false;
        _batch.assign(_counts.size(), {});
        for (size_t s = 0; s < _counts.size(); ++s)
            for (int i = 0; i < _counts[s]; ++i)
                _batch[s].push_back({IndexPath{int(s), i}});
    }
    if (updates)
        updates();
    // An inner call applies nothing, and its completion runs at once with true, before the
    // outermost call has compared the batch with the data source.
    if (--_batchDepth > 0) {
        if (completion)
            completion(true);
        return;
    }
    const AnimationContext& outer = AnimationContext::current();
    // Without a timed animation group the changes are applied and the completion is called before
    // this method returns.
    if (!outer.group() || outer.duration() <= 0) {
        bool applied = applyBatch();
        if (completion)
            completion(applied);
        return;
    }
    // A group of the same settings, so that the completion waits for the moves.
    double duration = outer.duration();
    TimingFunction timing = outer.timingFunction();
    // Shared ownership, because the completion may run after this function's locals are gone.
    auto applied = std::make_shared<bool>(true);
    AnimationContext::runAnimationGroup(
        [&](AnimationContext& context) {
            context.setDuration(duration);
            context.setTimingFunction(timing);
            *applied = applyBatch();
        },
        [completion = std::move(completion), applied] {
            if (completion)
                completion(*applied);
        });
}

bool CollectionView::validBatchPath(const IndexPath& p) const
{
    // Checks against the batch as edited so far, not against the counts from before it.
    return p.section >= 0 && p.section < int(_batch.size()) && p.item >= 0 && p.item < int(_batch[p.section].size());
}

void CollectionView::deleteSections(const std::set<int>& sections)
{
    performBatchUpdates([&] {
        // Goes from the highest index down so that an erase does not shift those still to come:
        // removing 1 and 3 from five sections leaves the old 0, 2 and 4.
        for (auto it = sections.rbegin(); it != sections.rend(); ++it) {
            if (*it < 0 || *it >= int(_batch.size())) {
                // A bad index does not stop the batch, but the flag makes applyBatch fall back to
                // a full reload.
                _batchBroken = true;
                continue;
            }
            _batch.erase(_batch.begin() + *it);
        }
    });
}

void CollectionView::insertSections(const std::set<int>& sections)
{
    performBatchUpdates([&] {
        // Goes upwards, so the indices are positions after the insertion: 1 and 2 put into [A, B]
        // give [A, new, new, B]. An index equal to the count appends.
        for (int s : sections) {
            if (s < 0 || s > int(_batch.size())) {
                _batchBroken = true;
                continue;
            }
            // A new section's items are all new.
            std::vector<BatchSlot> items;
            // The source is asked by the new index, so it must already hold the changed data when
            // this is called.
            if (_dataSource)
                items.resize(size_t(std::max(0, _dataSource->numberOfItemsInSection(*this, s))));
            _batch.insert(_batch.begin() + s, std::move(items));
        }
    });
}

void CollectionView::deleteItemsAtIndexPaths(const std::set<IndexPath>& indexPaths)
{
    performBatchUpdates([&] {
        // Highest path first, so that earlier positions in a section stay valid while items are
        // erased.
        for (auto it = indexPaths.rbegin(); it != indexPaths.rend(); ++it) {
            if (!validBatchPath(*it)) {
                _batchBroken = true;
                continue;
            }
            auto& items = _batch[it->section];
            items.erase(items.begin() + it->item);
        }
    });
}

void CollectionView::insertItemsAtIndexPaths(const std::set<IndexPath>& indexPaths)
{
    performBatchUpdates([&] {
        for (const IndexPath& p : indexPaths) {
            // Unlike a deletion, an insertion may name the position just past the last item, which
            // appends.
            if (p.section < 0 || p.section >= int(_batch.size()) || p.item < 0 ||
                p.item > int(_batch[p.section].size())) {
                _batchBroken = true;
                continue;
            }
            auto& items = _batch[p.section];
            items.insert(items.begin() + p.item, BatchSlot{});
        }
    });
}

void CollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to)
{
    performBatchUpdates([&] {
        if (!validBatchPath(from) || to.section < 0 || to.section >= int(_batch.size())) {
            _batchBroken = true;
            return;
        }
        // The slot is copied before the erase and keeps its old path, so applyBatch sees a move
        // and not a deletion with an insertion.
        BatchSlot slot = _batch[from.section][from.item];
        auto& source = _batch[from.section];
        source.erase(source.begin() + from.item);
        auto& target = _batch[to.section];
        // The target position counts after the item was taken out: moving item 0 of [A, B, C] to 2
        // gives [B, C, A], while 3 is out of range.
        if (to.item < 0 || to.item > int(target.size())) {
            _batchBroken = true;
            return;
        }
        target.insert(target.begin() + to.item, slot);
    });
}

// Turns the edited slots into the new state, keeping the items that survive. Returns false when
// the edits did not add up to what the data source reports and everything was reloaded.
bool CollectionView::applyBatch()
{
    ObjPtr<CollectionView> keep(this);
    // The batch is moved out and the member cleared before the data source or any item is called.
    std::vector<std::vector<BatchSlot>> batch = std::move(_batch);
    _batch.clear();
    // The source's section and item counts must match the edited slots exactly; otherwise old
    // paths could not be mapped to the right new ones.
    bool consistent = !_batchBroken && _dataSource && _dataSource->numberOfSections(*this) == int(batch.size());
    for (size_t s = 0; consistent && s < batch.size(); ++s)
        consistent = _dataSource->numberOfItemsInSection(*this, int(s)) == int(batch[s].size());
    if (!consistent) {
        reloadData();
        return false;
    }

    // Where each old item went.
    std::map<IndexPath, IndexPath> moved;
    // Slots with a negative section are new and have no old path. After deleting item 0 of three,
    // old item 1 maps to 0 and old item 2 to 1; old item 0 has no entry and so counts as deleted.
    for (size_t s = 0; s < batch.size(); ++s)
        for (size_t i = 0; i < batch[s].size(); ++i)
            if (batch[s][i].origin.section >= 0)
                moved.emplace(batch[s][i].origin, IndexPath{int(s), int(i)});

    // Built as a second map, because a new path may equal the old path of an item not yet handled.
    std::map<IndexPath, ObjPtr<CollectionViewItem>> visible;
    for (auto& [path, item] : _visible) {
        auto to = moved.find(path);
        if (to == moved.end()) {
            recycle(item.get());
            continue;
        }
        item->_indexPath = to->second;
        visible.emplace(to->second, item);
    }
    _visible = std::move(visible);
    std::set<IndexPath> selection;
    for (const IndexPath& p : _selection)
        if (auto to = moved.find(p); to != moved.end())
            selection.insert(to->second);
    _selection = std::move(selection);
    // The counts must be in place before ensureLayout, which hands this view to the layout.
    _counts.assign(batch.size(), 0);
    for (size_t s = 0; s < batch.size(); ++s)
        _counts[s] = int(batch[s].size());

    // Headers and footers are asked for again: their sections may have moved.
    for (auto& [key, view] : std::map(_visibleSupplementary))
        recycleSupplementary(view.get());
    _visibleSupplementary.clear();
    _layoutValid = false;
    // Called here and not left to tile, which would set new frames directly. The items still stand
    // at their old places, so the loop below can animate them from there, and tile then leaves the
    // animating ones alone because the layout is already valid.
    ensureLayout();
    bool animated = AnimationContext::current().group() && AnimationContext::current().duration() > 0;
    for (auto& [path, item] : _visible) {
        Rect frame = _layout->frameForItem(path);
        if (animated)
            animator(item->view()).setFrame(frame);
        else
            item->view()->setFrame(frame);
    }
    tile();
    return true;
}

int CollectionView::numberOfItemsInSection(int section) const
{
    // A section out of range counts as empty, so containsIndexPath is false for it without a check
    // of its own.
    return section >= 0 && section < int(_counts.size()) ? _counts[section] : 0;
}

bool CollectionView::containsIndexPath(const IndexPath& p) const
{
    return p.item >= 0 && p.item < numberOfItemsInSection(p.section);
}

// ---- layout and tiling

bool CollectionView::ensureLayout()
{
    // Lays out again if the layout is invalid or does not suit the present width, and returns
    // whether it did. Inside a clip view the width is the clip's, otherwise the view's own.
    auto* clip = dynamic_cast<ClipView*>(superview());
    double width = clip ? clip->bounds().width() : frame().width();
    if (_layoutValid && !_layout->shouldInvalidateForWidth(width))
        return false;
    // The width is set before the layout is prepared; the height can follow only when the content
    // size is known.
    setFrameSize({width, frame().height()});
    _layout->prepare(*this);
    // Set before the calls below, so that if they lead back here the second call returns at once.
    _layoutValid = true;
    double height = _layout->contentSize().height;
    // Short content is stretched to the clip's height, so 300 points of items in a clip of 500
    // give a view 500 high whose background and clicks cover the whole clip.
    if (clip)
        height = std::max(height, clip->bounds().height());
    setFrameSize({width, height});
    // The clip has to clamp its scroll position again, as the content may have become shorter.
    if (clip)
        clip->documentFrameDidChange();
    return true;
}

void CollectionView::tile()
{
    ObjPtr<CollectionView> keep(this);
    // Must come before the visible rectangle is read, since a new layout can resize this view and
    // move the scroll position.
    bool laidOutAnew = ensureLayout();
    Rect visible = visibleRect();
    std::map<IndexPath, Rect> wanted;
    if (!visible.isEmpty())
        for (auto& [path, frame] : _layout->itemsInRect(visible))
            wanted.emplace(path, frame);
    // Items that left are recycled before new ones are requested, so a scroll by one row can reuse
    // the row that went out.
    for (auto it = _visible.begin(); it != _visible.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        ObjPtr<CollectionViewItem> item = it->second;
        it = _visible.erase(it);
        recycle(item.get());
    }
    for (auto& [path, frame] : wanted) {
        auto found = _visible.find(path);
        ObjPtr<CollectionViewItem> item;
        if (found != _visible.end()) {
            item = found->second;
        } else {
            if (!_dataSource || !(item = _dataSource->itemForIndexPath(*this, path)))
                continue;
            // Path and selected state are set on entry because a pooled item still belongs to an
            // earlier path.
            item->_indexPath = path;
            item->setSelected(_selection.count(path) > 0);
            _visible.emplace(path, item);
        }
        View* view = item->view();
        if (!Animator::isAnimating(view, "frame"))
            view->setFrame(frame);
        else if (laidOutAnew)
            // A moving item laid out anew (the view's width changed) moves to its new place.
            animator(view).setFrame(frame);
        if (view->superview() != this)
            addSubview(view);
    }
    tileSupplementaryViews(visible);
    // The clip marks this view for layout when ensureLayout makes it scroll. This pass has already
    // used the new position, so the mark is cleared.
    setNeedsLayout(false);
}

CollectionViewItem* CollectionView::itemAtIndexPath(const IndexPath& p) const
{
    // Finds shown items only; a valid path outside the visible part gives null, which callers must
    // expect.
    auto it = _visible.find(p);
    return it == _visible.end() ? nullptr : it->second.get();
}

std::vector<CollectionViewItem*> CollectionView::visibleItems() const
{
    std::vector<CollectionViewItem*> items;
    for (auto& [path, item] : _visible)
        items.push_back(item.get());
    return items;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point point) const
{
    if (!_layoutValid)
        return std::nullopt;
    // The layout is queried with a tiny rectangle around the point, then each candidate is tested
    // exactly, as a neighbour that merely touches the rectangle may be among them.
    for (auto& [path, frame] : _layout->itemsInRect({point.x, point.y, 1e-6, 1e-6}))
        if (mouseInRect(point, frame, true))
            return path;
    return std::nullopt;
}

Rect CollectionView::frameForItemAtIndexPath(const IndexPath& p) const
{
    return _layoutValid ? _layout->frameForItem(p) : Rect{};
}

// ---- selection

void CollectionView::setSelection(const std::set<IndexPath>& selection)
{
    // Just shown items are updated here; others get their state in tile when they appear. Paths
    // are not checked for range, and the delegate is not called.
    for (const IndexPath& p : _selection)
        if (!selection.count(p))
            if (CollectionViewItem* item = itemAtIndexPath(p))
                item->setSelected(false);
    _selection = selection;
    for (const IndexPath& p : _selection)
        if (CollectionViewItem* item = itemAtIndexPath(p))
            item->setSelected(true);
}

void CollectionView::selectItemsAtIndexPaths(const std::set<IndexPath>& indexPaths,
                                             CollectionViewScrollPosition position)
{
    std::set<IndexPath> selection;
    // Selects the first path that exists and ignores the rest, so at most one item is selected. If
    // none exists the selection is cleared.
    for (const IndexPath& p : indexPaths)
        if (containsIndexPath(p)) {
            selection.insert(p);
            break;
        }
    setSelection(selection);
    if (!selection.empty() && position != CollectionViewScrollPosition::None)
        scrollToItemsAtIndexPaths(selection, position);
}

void CollectionView::deselectAll()
{
    setSelection({});
}

void CollectionView::scrollToItemsAtIndexPaths(const std::set<IndexPath>& indexPaths,
                                               CollectionViewScrollPosition position)
{
    // Without a valid layout the frames below would be empty and nothing would scroll.
    ensureLayout();
    auto* clip = dynamic_cast<ClipView*>(superview());
    if (!clip)
        return;
    Rect target;
    for (const IndexPath& p : indexPaths) {
        Rect frame = frameForItemAtIndexPath(p);
        // Paths without a frame are skipped; the others are joined into one rectangle around them
        // all.
        if (!frame.isEmpty())
            target = target.isEmpty() ? frame : target.unionWith(frame);
    }
    if (target.isEmpty())
        return;
    Rect visible = clip->bounds();
    Point origin = visible.origin;
    // The horizontal position is kept, and scrollToPoint clamps the result. Centering a target
    // from 400 to 440 in a clip 200 high gives 420 - 100 = 320.
    switch (position) {
    case CollectionViewScrollPosition::Top:
        origin.y = target.minY();
        break;
    case CollectionViewScrollPosition::CenteredVertically:
        origin.y = target.midY() - visible.height() / 2;
        break;
    case CollectionViewScrollPosition::Bottom:
        origin.y = target.maxY() - visible.height();
        break;
    default:
        // Other positions are left to the scroll view; without one the origin stays as it was.
        if (ScrollView* scrollView = enclosingScrollView(this)) {
            scrollView->scrollRectToVisible(target);
            return;
        }
        break;
    }
    clip->scrollToPoint(origin);
}

void CollectionView::setBackgroundColor(std::optional<Color> color)
{
    _background = color;
    setNeedsDisplay();
}

// ---- drawing and events

void CollectionView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    if (!_background)
        return;
    context.setFillColor(*_background);
    context.fillRect(dirtyRect);
}

void CollectionView::mouseDown(const Event& event)
{
    if (!_selectable)
        return;
    // Presses on item views reach here along the responder chain.
    if (Window* w = window(); w && w->firstResponder() != this)
        w->makeFirstResponder(this);
    std::optional<IndexPath> hit = indexPathForItemAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    std::set<IndexPath> old = _selection;
    std::set<IndexPath> now;
    if (hit)
        now.insert(*hit);
    // A press on the selected item changes nothing and does not reach the delegate; a press beside
    // the items clears the selection.
    if (now == old)
        return;
    // The delegate may drop the last reference to this view, which is still used after the first
    // call.
    ObjPtr<CollectionView> keep(this);
    setSelection(now);
    std::set<IndexPath> deselected;
    // Reports just what was lost: going from items 1 and 2 to item 2 deselects 1, while the select
    // call still names 2.
    std::set_difference(old.begin(), old.end(), now.begin(), now.end(), std::inserter(deselected, deselected.end()));
    if (_delegate && !deselected.empty())
        _delegate->collectionViewDidDeselectItems(*this, deselected);
    if (_delegate && !now.empty())
        _delegate->collectionViewDidSelectItems(*this, now);
}

// Steps through the items in data order, across sections and past empty ones. With counts 2, 0, 3
// the item after {0, 1} is {2, 0}, and the one before {2, 0} is {0, 1}. There is no wrap at either
// end.
std::optional<IndexPath> CollectionView::neighbour(const IndexPath& from, int direction) const
{
    if (direction > 0) {
        if (from.item + 1 < numberOfItemsInSection(from.section))
            return IndexPath{from.section, from.item + 1};
        for (int s = from.section + 1; s < numberOfSections(); ++s)
            if (numberOfItemsInSection(s) > 0)
                return IndexPath{s, 0};
        return std::nullopt;
    }
    if (from.item > 0)
        return IndexPath{from.section, from.item - 1};
    for (int s = from.section - 1; s >= 0; --s)
        if (int n = numberOfItemsInSection(s); n > 0)
            return IndexPath{s, n - 1};
    return std::nullopt;
}

void CollectionView::keyDown(const Event& event)
{
    int direction = 0;
    // Up and left both mean the previous item, down and right the next, whatever rows the layout
    // forms.
    switch (event.keyCode()) {
    case KeyCode::UpArrow:
    case KeyCode::LeftArrow:
        direction = -1;
        break;
    case KeyCode::DownArrow:
    case KeyCode::RightArrow:
        direction = 1;
        break;
    default:
        View::keyDown(event);
        return;
    }
    if (!_selectable)
        return;
    std::optional<IndexPath> target;
    // With nothing selected a forward key starts just before the first item, so {0, -1} leads to
    // {0, 0} or the first section that has items; a backward key does nothing. Otherwise the step
    // starts from the lowest selected path.
    if (_selection.empty())
        target = direction > 0 ? neighbour({0, -1}, 1) : std::nullopt;
    else
        target = neighbour(*_selection.begin(), direction);
    if (!target)
        return;
    ObjPtr<CollectionView> keep(this);
    // Copied before the selection changes, because the delegate is told of the old paths
    // afterwards.
    std::set<IndexPath> old = _selection;
    selectItemsAtIndexPaths({*target}, CollectionViewScrollPosition::NearestHorizontalEdge);
    if (_delegate && !old.empty())
        _delegate->collectionViewDidDeselectItems(*this, old);
    if (_delegate)
        _delegate->collectionViewDidSelectItems(*this, _selection);
}

} // namespace Kit
