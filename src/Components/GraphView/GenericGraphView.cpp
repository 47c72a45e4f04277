// The canvas's layout runs and results. At most one run is current; setting
// a new one first clears the old one's completion and cancels it, so a
// result that a replaced run already posted to the main loop finds no
// completion and changes nothing. Only the current run's completion applies
// a result, and an empty container gets an empty result at once.
#include "Components/GraphView/GenericGraphView.h"

#include "Components/GraphView/GenericGraphGroupView.h"
#include "Components/GraphView/GraphVertexSizeProvider.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Foundation/Set.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutContext.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/GraphVisualizationDetectGroupsOperation.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/WrapperFactory.h"
#include "Model/Task.h"
#include "Platform/Kit/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <unordered_set>
#include <typeinfo>

ZF_DEFINE_CLASS(GenericGraphView, GenericView)

GenericGraphView::GenericGraphView(const Kit::Rect& frame) : GenericView(frame) {}

GenericGraphView::~GenericGraphView()
{
    if (_currentLayoutContext) {
        _currentLayoutContext->setCompletion(nullptr);
        _currentLayoutContext->cancelAll();
    }
    // Members outlive this body, so _source is still there to lead to the container that holds
    // this canvas as an observer.
    if (TaskGraphContainerWrapper* shown = container())
        stopObserving(shown);
}

TaskGraphContainerWrapper* GenericGraphView::container() const
{
    return _source ? _source->graphContainer() : nullptr;
}

// Both registrations are keyed by this canvas and must be undone with stopObserving() on the same
// container before the canvas goes away.
void GenericGraphView::observe(TaskGraphContainerWrapper* shown)
{
    shown->addStructureChangeObserver(this, &GenericGraphView::structureDidChange);
    shown->addContentChangeObserver(this, &GenericGraphView::contentsDidChange);
}

void GenericGraphView::stopObserving(TaskGraphContainerWrapper* shown)
{
    shown->removeStructureChangeObserver(this);
    shown->removeContentChangeObserver(this);
}

void GenericGraphView::structureDidChange(ZFoundation::Object* observer)
{
    static_cast<GenericGraphView*>(observer)->containerStructureDidChange();
}

void GenericGraphView::contentsDidChange(ZFoundation::Object* observer)
{
    static_cast<GenericGraphView*>(observer)->containerContentsDidChange();
}

void GenericGraphView::setSource(SidebarStructureNode* source)
{
    // Holds the new source through the steps below, so that nothing they release can free it
    // before it is stored.
    ZFoundation::ObjPtr<SidebarStructureNode> keep(source);
    TaskGraphContainerWrapper* oldContainer = container();
    TaskGraphContainerWrapper* newContainer = source ? source->graphContainer() : nullptr;
    // Two sources can share one container. Then the layout, the observers and the lock stay as
    // they are, and only the selection and the source change.
    const bool containerChanged = oldContainer != newContainer;
    // A run over the old container must not deliver to the new one.
    if (containerChanged)
        setCurrentLayoutContext(nullptr);
    if (containerChanged && oldContainer) {
        stopObserving(oldContainer);
        if (window())
            if (GraphContainerWrapperUX* ux = oldContainer->interfaceUX())
                ux->unlock();
    }
    // The editor is closed while _source is still the old one: the card is looked up through the
    // old container's wrapper factory, which container() could no longer reach after the switch.
    if (TaskWrapper* task = selectedTask())
        if (GraphLayoutVertex* vertex = vertexLayoutOf(task))
            if (auto* controller = existingVertexViewController(*vertex))
                closeEditingView(controller, *vertex, false);
    setSelectedObject(nullptr);

    _source = std::move(keep);
    if (!containerChanged || !newContainer)
        return;
    if (window())
        if (GraphContainerWrapperUX* ux = newContainer->interfaceUX())
            ux->lock();
    observe(newContainer);
    relayout();
    setNeedsDisplay();
}

void GenericGraphView::relayout()
{
    // While updates are ignored, any number of requests shrink to this one flag, which the next
    // relayout that goes through clears.
    if (_ignoreUpdates) {
        _hasIgnoredUpdates = true;
        return;
    }
    TaskGraphContainerWrapper* shown = container();
    if (!shown)
        return;
    if (shown->isEmpty()) {
        // The running layout is dropped first, so that its late result cannot replace the empty
        // one shown next.
        setCurrentLayoutContext(nullptr);
        showLayout(std::make_shared<GraphLayout>());
    } else {
        hideActivityIndicator();
        // The workers size the cards from titles recorded here.
        GraphVertexSizeProvider& sizes = GraphVertexSizeProvider::shared();
        sizes.install();
        // Every task is recorded before setCurrentLayoutContext() starts the run; otherwise a
        // worker could ask for the size of a card whose title is not there yet.
        ZFoundation::ObjPtr<ZFoundation::Set> tasks = shown->vertices();
        for (ZFoundation::Object* object : *tasks)
            sizes.recordTask(dynamic_cast<TaskWrapper*>(object));
        auto context = GraphLayoutContext::create(shown, std::make_shared<GraphLayout>());
        using Detect = GraphVisualizationDetectGroupsOperation;
        // A sectioned container gets one operation per section, so three sections give indexes 0,
        // 1 and 2, all working on the same layout object. Any other container gets a single
        // operation for the whole.
        if (shown->supportsSectioning()) {
            for (uint64_t index = 0; index < shown->sectionsCount(); ++index)
                context->enqueueOperation(std::make_shared<Detect>(index, context->layout(), context));
        } else {
            context->enqueueOperation(std::make_shared<Detect>(Detect::kWholeContainer, context->layout(), context));
        }
        setCurrentLayoutContext(std::move(context));
        // Has to follow setCurrentLayoutContext(), which hides the indicator itself.
        scheduleActivityIndicator();
    }
    _hasIgnoredUpdates = false;
}

// Takes over the run and starts it; null only stops the current one. The completion is set before
// start(), so even a run that ends quickly has somewhere to deliver.
void GenericGraphView::setCurrentLayoutContext(std::shared_ptr<GraphLayoutContext> context)
{
    if (_currentLayoutContext) {
        _currentLayoutContext->setCompletion(nullptr);
        _currentLayoutContext->cancelAll();
    }
    hideActivityIndicator();
    _currentLayoutContext = std::move(context);
    // While the application terminates, the run is stored but not started.
    if (!_currentLayoutContext || isApplicationTerminating())
        return;
    // The canvas clears the completion before it lets a run go (and when it
    // is destroyed), so the completion never outlives it.
    std::weak_ptr<GraphLayoutContext> run = _currentLayoutContext;
    // The run holds this completion, so capturing the run strongly would form a cycle that keeps
    // it alive; the weak pointer avoids that.
    _currentLayoutContext->setCompletion([this, run](const std::shared_ptr<GraphLayout>& layout) {
        if (auto context = run.lock())
            layoutDidFinish(layout, *context);
    });
    _currentLayoutContext->start();
}

void GenericGraphView::layoutDidFinish(const std::shared_ptr<GraphLayout>& layout, const GraphLayoutContext& context)
{
    // Both tests count: a run can be cancelled while it is still the current one, or another run
    // may have taken its place.
    if (context.isCancelled() || &context != _currentLayoutContext.get())
        return;
    showLayout(layout);
    hideActivityIndicator();
}

void GenericGraphView::showLayout(std::shared_ptr<GraphLayout> layout)
{
    // The old result is moved aside rather than dropped, because markReusedEdges() compares the
    // new edges with it.
    std::shared_ptr<GraphLayout> previous = std::move(_graphLayout);
    _graphLayout = std::move(layout);
    applyLayout(previous);
}

void GenericGraphView::applyLayout(const std::shared_ptr<GraphLayout>& previous)
{
    // Comes before the group views are made, so the reuse flags are already set when the factory
    // receives the groups.
    markReusedEdges(previous.get());
    for (const auto& [group, view] : _groupViews)
        view->removeFromSuperview();
    // The keys are raw pointers to the old layout's groups. Left in the map, one could dangle and
    // later match a new group at the same address.
    _groupViews.clear();
    layoutGroups(true);
    // Eviction spares the cards that are on the canvas, so it waits until layoutGroups() has had
    // them placed.
    evictAbsentControllers();
    refreshSelectionForLayout();
    updatePlaceholder();
}

namespace {
template <class PathPtr>
bool samePath(const PathPtr& path, const PathPtr& other)
{
    // Two missing paths count as the same; one missing path does not match a real one.
    if (!path || !other)
        return !path && !other;
    return zx_isEqualToPath(*path, *other);
}
} // namespace

void GenericGraphView::markReusedEdges(const GraphLayout* previous) const
{
    if (!_graphLayout || !previous)
        return;
    // Keyed by link: the previous result's layout of the same link, if any.
    for (const auto& edge : _graphLayout->allEdges()) {
        if (!edge->link())
            continue;
        auto before = previous->edgeLayoutForEdge(*edge->link());
        if (!before)
            continue;
        // An equal path alone is not enough: with parent offsets of (0, 20) before and (0, 30)
        // now, the edge counts as changed.
        const Kit::Size offset = edge->parentOffset(), beforeOffset = before->parentOffset();
        if (offset.width == beforeOffset.width && offset.height == beforeOffset.height &&
            samePath(edge->path(), before->path()))
            edge->setReused(true);
    }
}

Kit::Rect GenericGraphView::visibleCanvasRect() const
{
    // The clip view's bounds are the part scrolled into sight, converted here to canvas
    // coordinates. Without a scroll view the whole canvas counts as visible.
    if (Kit::ScrollView* scroll = Kit::enclosingScrollView(this)) {
        Kit::ClipView* clip = scroll->contentView();
        return convertRectFromView(clip->bounds(), clip);
    }
    return bounds();
}

Kit::Size GenericGraphView::scrollContentSize() const
{
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    if (!scroll)
        return {};
    Kit::Size size = scroll->frame().size;
    // Legacy scrollers take their strip from the document's room; overlay
    // ones float above it.
    if (scroll->scrollerStyle() == Kit::ScrollerStyle::Legacy) {
        // With a scroller 15 wide, an 800 by 600 frame leaves 785 by 585. A frame smaller than the
        // strip would turn negative, hence the clamp to zero below.
        size.width -= Kit::Scroller::scrollerWidth();
        size.height -= Kit::Scroller::scrollerWidth();
    }
    return {std::max(size.width, 0.0), std::max(size.height, 0.0)};
}

Kit::Rect GenericGraphView::scrollTopDownRect(const Kit::Rect& frame) const
{
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    if (!scroll || scroll->isFlipped())
        return frame;
    Kit::Rect topDown = frame;
    // In an unflipped scroll view y grows upwards. With bounds ending at 600, a header 40 high at
    // y 560 has its top at 600 and becomes 0; putting 0 through the same formula gives 560 again.
    topDown.origin.y = scroll->bounds().maxY() - frame.maxY();
    return topDown;
}

Kit::Rect GenericGraphView::scrollFrameForTopDown(const Kit::Rect& topDown) const
{
    // The same flip both ways.
    return scrollTopDownRect(topDown);
}

namespace {
bool isSection(const GraphLayoutGroup& group)
{
    return dynamic_cast<const GraphLayoutGroupSection*>(&group) != nullptr;
}

double roundedHalfAway(double value)
{
    // Halves go away from zero: 10.5 becomes 11 and -10.5 becomes -11.
    return std::round(value);
}
} // namespace

void GenericGraphView::layoutGroups(bool animated)
{
    stopAnimations();
    if (!_graphLayout)
        return;
    const auto groups = _graphLayout->orderedGroups();
    const Kit::Rect visible = visibleCanvasRect();
    // A leading section starts flush with the top, while an ordinary first group gets the usual
    // spacing above it.
    double top = !groups.empty() && isSection(*groups.front()) ? 0 : GraphViewConstants::groupSpacing;
    double growth = 0, widest = 0;
    for (const auto& group : groups) {
        auto [next, grown] = placeGroup(*group, visible, top);
        top = next;
        growth += grown;
        // Spanning groups take their width from the scroll view, so counting them would let the
        // viewport decide the canvas width instead of the content.
        if (group->mode() != GraphLayoutGroup::kSpanning)
            widest = std::max(widest, group->size().width);
    }
    // `top` already includes the spacing after the last group, and the bottom margin is added to
    // that.
    const double totalHeight = top + GraphViewConstants::bottomMargin;
    centreGroupsVertically(groups, totalHeight, growth);
    // The views copy their frames from the group origins, so this has to wait until centring has
    // moved those.
    updateGroupViews();
    // Only a subclass sizes the canvas and places the cards.
    if (typeid(*this) == typeid(GenericGraphView))
        return;
    setContentSize(widest + 2 * GraphViewConstants::horizontalMargin, totalHeight);
    updateVertexViews(animated);
    positionInvertEdgeButton();
}

// Places one group at `top` and returns the top for the next group, together with the height that
// open editors added to this one.
std::pair<double, double> GenericGraphView::placeGroup(GraphLayoutGroup& group, const Kit::Rect& visible, double top)
{
    const double margin = GraphViewConstants::horizontalMargin;
    double x = 0;
    if (group.mode() == GraphLayoutGroup::kSpanning) {
        // Set before size() is read below, so that the size used for the rest of the placement
        // already reflects the new width.
        group.setWidth(scrollContentSize().width - 2 * margin);
        x = visible.minX() + margin;
    } else {
        // A wide group keeps to the left margin until the user scrolls past
        // its right end; a narrow one stays centred in the visible rect.
        const double width = group.size().width;
        // Take a margin of 20 and a group 800 wide. With 0 to 500 visible, the second value is
        // -340, so x stays at 20; scrolled until the visible right edge is 900, x becomes 60 and
        // the group ends 40 short of that edge. A group 300 wide in the first view is centred at
        // 100.
        if (visible.width() - 2 * margin < width)
            x = std::max(margin, visible.maxX() - width - 2 * margin);
        else
            x = visible.minX() + roundedHalfAway((visible.width() - width) * 0.5);
    }
    const Kit::Size size = group.size();
    double bottom = top + size.height;
    double growth = 0;
    if (!isSection(group) && typeid(*this) != typeid(GenericGraphView))
        std::tie(bottom, growth) = bottomAdjustedForEditors(group, bottom, growth, top);
    group.setOrigin({x, top});
    // A section's origin is kept in the scroll view's top-down coordinates, because its header
    // lives there and not on the canvas. With the canvas scrolled down by 100, a section at canvas
    // y 150 is stored at 50. `bottom` was worked out beforehand in canvas coordinates, so the next
    // group's top is unaffected.
    if (isSection(group)) {
        Kit::Rect inScroll{{x, top}, size};
        if (Kit::ScrollView* scroll = Kit::enclosingScrollView(this))
            inScroll = scrollTopDownRect(convertRectToView(inScroll, scroll));
        group.setOrigin({0, inScroll.minY()});
        group.setWidth(visible.width());
    }
    return {bottom + GraphViewConstants::groupSpacing, growth};
}

void GenericGraphView::centreGroupsVertically(const std::vector<std::shared_ptr<GraphLayoutGroup>>& groups,
                                              double totalHeight, double growth)
{
    const double contentHeight = scrollContentSize().height;
    if (totalHeight >= contentHeight)
        return;
    // Growth is left out so that an opening editor does not shift the groups. With 600 available,
    // a total of 400 gives an offset of 100; if 100 of that total is growth, the offset is 150.
    double offset = roundedHalfAway((contentHeight - (totalHeight - growth)) * 0.5);
    // Ignoring growth can push the end out of sight: a total of 500 with 300 of growth gives 200
    // and would end at 700, so the offset is cut to 100.
    if (totalHeight + offset > contentHeight)
        offset = contentHeight - totalHeight;
    for (const auto& group : groups) {
        const Kit::Point origin = group->origin();
        group->setOrigin({origin.x, origin.y + offset});
    }
    // The loop moved the leading section too; its header belongs at the top edge, so it goes back.
    if (!groups.empty() && isSection(*groups.front()))
        groups.front()->setOrigin({0, 0});
}

void GenericGraphView::updateGroupViews()
{
    GraphViewFactory* factory = graphViewFactory();
    if (!_graphLayout || !factory)
        return;
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    std::vector<GenericGraphGroupView*> headers;
    for (const auto& group : _graphLayout->orderedGroups()) {
        const bool section = isSection(*group);
        // Looking up a new group inserts an empty entry. If the factory makes no view the entry is
        // erased again, because other loops over this map use its views without a null check.
        auto& view = _groupViews[group.get()];
        if (!view) {
            view = ZFoundation::adopt(factory->makeGroupView(group));
            if (!view) {
                _groupViews.erase(group.get());
                continue;
            }
            if (!section)
                addSubview(view.get());
            else if (scroll)
                scroll->addSubview(view.get());
        }
        const Kit::Rect frame{group->origin(), group->size()};
        view->setFrame(section ? scrollFrameForTopDown(frame) : frame);
        if (auto* header = dynamic_cast<IGraphSectionHeaderView*>(view.get())) {
            header->setSticky(group->origin().y <= 0);
            headers.push_back(view.get());
        }
    }
    // Works from the frames just set, with the headers in the layout's top-to-bottom order.
    updateStickyHeaders(headers);
}

void GenericGraphView::updateStickyHeaders(const std::vector<GenericGraphGroupView*>& headers)
{
    if (headers.empty())
        return;
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    const Kit::Rect visible = visibleCanvasRect();
    auto canvasMinY = [&](GenericGraphGroupView* header) {
        return scroll ? convertRectFromView(header->frame(), scroll).minY() : header->frame().minY();
    };
    // Becomes the index of the first header whose top is not above the scroll view's top edge; the
    // headers before it have scrolled past.
    size_t k = 0;
    while (k < headers.size() && scrollTopDownRect(headers[k]->frame()).minY() < 0)
        ++k;
    if (k == headers.size()) {
        // Every header has scrolled above the top: the last one sticks.
        stackStickyHeaders(headers, headers.size() - 1, visible.minY());
    } else if (k == 0) {
        stackStickyHeaders(headers, 0, canvasMinY(headers[0]));
        // The first header never sits below the top edge, even while the
        // content is pulled down past its top.
        Kit::Rect topDown = scrollTopDownRect(headers[0]->frame());
        topDown.origin.y = 0;
        headers[0]->setFrame(scrollFrameForTopDown(topDown));
        // updateGroupViews() collects only views that pass this same cast, so the result is not
        // null.
        dynamic_cast<IGraphSectionHeaderView*>(headers[0])->setSticky(true);
    } else {
        GenericGraphGroupView* next = headers[k];
        // Header k is the next to arrive. While it is further down than its own height, the one
        // before it sticks at the top. Closer than that, the stack hangs from header k and is
        // pushed up: with headers 30 high and a distance of 12, the previous one sits at 12 - 30 =
        // -18. At exactly 30 both branches put it at 0, so nothing jumps.
        const double distance = canvasMinY(next) - visible.minY();
        if (distance > next->frame().height())
            stackStickyHeaders(headers, k - 1, visible.minY());
        else
            stackStickyHeaders(headers, k, canvasMinY(next));
    }
}

void GenericGraphView::stackStickyHeaders(const std::vector<GenericGraphGroupView*>& headers, size_t start,
                                          double top)
{
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    if (!scroll || headers.empty())
        return;
    // `top` is in canvas coordinates while the frames are in the scroll view's, so each header is
    // converted, moved and converted back.
    double y = top;
    // Counts down with an unsigned index: a start of 2 sets i to 3 and the body runs for 2, 1 and
    // 0. The start is limited to the last header.
    for (size_t i = std::min(start, headers.size() - 1) + 1; i-- > 0;) {
        GenericGraphGroupView* header = headers[i];
        const Kit::Rect inCanvas = convertRectFromView(header->frame(), scroll);
        header->setFrame(convertRectToView({inCanvas.minX(), y, inCanvas.width(), inCanvas.height()}, scroll));
        if (auto* sticky = dynamic_cast<IGraphSectionHeaderView*>(header))
            sticky->setSticky(true);
        // The earlier header goes directly above this one.
        y -= inCanvas.height();
    }
}

const GraphVertexPlacementIndex& GenericGraphView::placementIndex()
{
    // The index is rebuilt only when the layout object changes. Moving a group needs no rebuild,
    // since a card's frame is relative to its group and the origin is added at placement.
    if (_graphLayout && _placement.layout() != _graphLayout.get())
        _placement = GraphVertexPlacementIndex(
            *_graphLayout, [this](const GraphLayoutVertex& vertex) { return taskOfVertex(vertex); });
    return _placement;
}

void GenericGraphView::forEachCardNearSight(
    const std::function<void(const GraphVertexPlacementIndex::Card&, const Kit::Rect&)>& body)
{
    // A card's view reaches past its laid-out frame by its content inset.
    double reach = 50;
    // The largest side serves for all four, so the search may find a few cards too many but misses
    // none. The 50 applies until the first card is made and its inset is known.
    if (_cardInset)
        reach = std::max({_cardInset->top, _cardInset->left, _cardInset->bottom, _cardInset->right});
    // Negative insets grow the area: with a reach of 12, a card laid out 5 outside it is still
    // found.
    placementIndex().forEachCardNear(attachArea().insetBy(-reach, -reach), body);
}

void GenericGraphView::placeVertexViews()
{
    if (!_graphLayout)
        return;
    // Cards whose tasks left the container go first; the new layout has no frame to give them.
    forEachOrphanedVertexView(
        [](GenericGraphVertexView* view) { view->removeFromSuperviewWithoutNeedingDisplay(); });
    const Kit::Rect attach = attachArea();
    std::unordered_set<const Kit::View*> placed;
    forEachCardNearSight([&](const GraphVertexPlacementIndex::Card& card, const Kit::Rect& frame) {
        // Makes the controller if the card has none yet, so cards come into being only as they
        // near the visible area.
        GenericGraphVertexViewController* controller = vertexViewController(card.task.get());
        if (!controller)
            return;
        GenericGraphVertexView* view = controller->vertexView();
        const Kit::Rect viewFrame = grownByInset(frame, view->contentInset());
        view->setFrame(viewFrame);
        // The search area was widened, so a card found there can still miss the real one. It keeps
        // its new frame but is not added.
        if (!Kit::rectsIntersect(viewFrame, attach))
            return;
        if (view->superview() != this)
            addSubview(view);
        placed.insert(view);
    });
    // The cards still on the canvas move to their frames and leave it, all
    // but the selected one.
    TaskWrapper* selected = selectedTask();
    // The loop below removes subviews, so it walks its own list, which also keeps the views alive
    // meanwhile.
    const std::vector<ZFoundation::ObjPtr<Kit::View>> shown = subviews();
    for (const auto& subview : shown) {
        auto* view = dynamic_cast<GenericGraphVertexView*>(subview.get());
        if (!view || placed.count(view))
            continue;
        auto* controller = dynamic_cast<GenericGraphVertexViewController*>(view->viewController());
        // _placement can be used directly because forEachCardNearSight() has just brought it up to
        // date. A card without a place in this layout is left as it is.
        const GraphVertexPlacementIndex::Card* card = controller ? _placement.cardOf(controller->task()) : nullptr;
        if (!card)
            continue;
        const Kit::Point origin = card->group->origin();
        view->setFrame(grownByInset(card->frame.offsetBy(origin.x, origin.y), view->contentInset()));
        if (controller->task() != selected)
            view->removeFromSuperviewWithoutNeedingDisplay();
    }
}

void GenericGraphView::evictAbsentControllers()
{
    for (auto entry = _viewCache.begin(); entry != _viewCache.end();) {
        TaskWrapper* task = entry->second.task.get();
        // The loaded check comes first, because asking for the view would load it just to learn
        // that it is not shown.
        const bool shown = entry->second.controller->isViewLoaded() &&
                           entry->second.controller->vertexView()->superview() == this;
        // A card still on the canvas stays cached even when its task is gone:
        // forEachOrphanedVertexView() finds views through this cache and could no longer remove
        // it.
        if (!shown && (task->isDeleted() || !vertexLayoutOf(task)))
            entry = _viewCache.erase(entry);
        else
            ++entry;
    }
}

void GenericGraphView::containerStructureDidChange()
{
    TaskGraphContainerWrapper* shown = container();
    // The selection is checked before the relayout, so that the new layout is not asked to show an
    // object that has been deleted or has left the container.
    if (TaskWrapper* task = selectedTask()) {
        if (task->isDeleted() || !shown || !shown->hasVertexWithIdentifier(task->objectID()))
            setSelectedObject(nullptr);
    } else if (EdgeWrapper* edge = selectedEdge()) {
        if (edge->isDeleted() || !shown || !shown->hasEdge(edge))
            setSelectedObject(nullptr);
    }
    relayout();
}

// Walks the cache itself, so `body` must not add or remove cached cards.
void GenericGraphView::forEachCachedController(
    const std::function<void(TaskWrapper*, GenericGraphVertexViewController*)>& body) const
{
    for (const auto& [key, entry] : _viewCache)
        body(entry.task.get(), entry.controller.get());
}

void GenericGraphView::containerContentsDidChange()
{
    TaskGraphContainerWrapper* shown = container();
    bool needsLayout = shown && shown->sectioningDidChange();
    for (auto& [key, entry] : _viewCache) {
        GenericGraphVertexViewController* controller = entry.controller.get();
        if (!controller->isViewLoaded() || controller->vertexView()->superview() != this)
            continue;
        GenericGraphVertexView* view = controller->vertexView();
        const Kit::EdgeInsets in = view->alignmentRectInsets();
        // The insets come off because the task's size excludes them: a frame 84 high with 12 above
        // and below shows 60. It is measured before the update, so the comparison is with what was
        // on screen.
        const double shownHeight = view->frame().height() - in.top - in.bottom;
        controller->updateFromTask();
        if (shownHeight != controller->optimalTaskSize().height)
            needsLayout = true;
    }
    // However many cards changed height, one relayout follows after all have been refreshed.
    if (needsLayout)
        relayout();
}

void GenericGraphView::setChangingLayout(int changing)
{
    if (changing == _changingLayout)
        return;
    _changingLayout = changing;
    for (const auto& [group, view] : _groupViews)
        view->setChangingLayout(changing > 0);
    // Only the return to 0 releases a selection or edit that was waiting for the layout change to
    // end.
    if (changing == 0)
        applyPendingSelectionAndEdit();
    positionInvertEdgeButton();
    setInvertEdgeButtonHidden(changing != 0);
}

// Returns the task's cached controller or has the delegate make one; null without a task, without
// a delegate, or when the delegate makes none.
GenericGraphVertexViewController* GenericGraphView::vertexViewController(TaskWrapper* task)
{
    if (!task)
        return nullptr;
    auto found = _viewCache.find(task);
    if (found != _viewCache.end())
        return found->second.controller.get();
    if (!_delegate)
        return nullptr;
    auto controller = ZFoundation::adopt(_delegate->makeVertexViewController(this, task));
    if (!controller)
        return nullptr;
    // The entry holds the task, so the raw pointer used as key stays valid. It goes in before the
    // view loads, so a nested request for the same task finds this controller instead of making a
    // second.
    _viewCache.emplace(task, CacheEntry{ZFoundation::ObjPtr<TaskWrapper>(task), controller});
    // The view loads now, so that a selection set before the card is placed
    // reaches it.
    GenericGraphVertexView* view = controller->vertexView();
    if (!_cardInset)
        _cardInset = view->contentInset();
    controller->setTask(task);
    if (_source)
        controller->setNewTaskHandler(_source->newTaskHandler());
    // Comes after setTask(), so the selection hook already sees the card's task.
    showSelectionOnNewCard(*controller, task);
    return controller.get();
}

void GenericGraphView::showSelectionOnNewCard(GenericGraphVertexViewController& controller, TaskWrapper* task)
{
    // Cards are made as they come near sight, often after the selection
    // changed: they take its look from the selection as it stands.
    TaskWrapper* selected = selectedTask();
    // Different wrappers can stand for one model task, so the tasks behind them are compared as
    // well.
    if (selected && (selected == task || selected->task() == task->task())) {
        controller.setSelected(true);
        return;
    }
    GraphLayoutVertex* vertex = vertexLayoutOf(task);
    if (!vertex)
        return;
    auto endsAtCard = [vertex](const GraphLayoutGenericEdge& edge) {
        return edge.source() == vertex || edge.target() == vertex;
    };
    bool semiselected = false;
    // Either is enough: an edge held as semi-selected that ends at this card, or the selected edge
    // itself.
    for (const auto& edge : _semiSelectedEdgesHeld)
        semiselected = semiselected || endsAtCard(*edge);
    if (EdgeWrapper* edge = selectedEdge())
        if (auto layoutEdge = edgeLayoutOf(edge))
            semiselected = semiselected || endsAtCard(*layoutEdge);
    if (semiselected)
        controller.showSelectionState(GenericGraphVertexView::State::semiselected);
}

// Unlike vertexViewController(), only looks in the cache and makes nothing.
GenericGraphVertexViewController* GenericGraphView::existingVertexViewController(const GraphLayoutVertex& vertex) const
{
    ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(vertex);
    auto found = _viewCache.find(task.get());
    return found == _viewCache.end() ? nullptr : found->second.controller.get();
}

GenericGraphVertexViewController* GenericGraphView::selectedVertexViewController() const
{
    // With no task selected this looks up null, which finds nothing because null tasks are never
    // cached.
    auto found = _viewCache.find(selectedTask());
    return found == _viewCache.end() ? nullptr : found->second.controller.get();
}

GraphLayoutVertex* GenericGraphView::vertexLayoutOf(TaskWrapper* task) const
{
    if (!_graphLayout || !task || !task->task())
        return nullptr;
    // The pointer is borrowed from the current layout, so it should not be kept past the next
    // showLayout().
    return _graphLayout->vertexLayoutForVertex(task->task()).get();
}

ZFoundation::ObjPtr<TaskWrapper> GenericGraphView::taskOfVertex(const GraphLayoutVertex& vertex) const
{
    TaskGraphContainerWrapper* shown = container();
    WrapperFactory* factory = shown ? shown->wrapperFactory() : nullptr;
    if (!factory || !vertex.vertex())
        return {};
    ZFoundation::ObjPtr<ObjectWrapper> wrapper = factory->retainedWrapperForObject(vertex.vertex());
    // Returns an owning pointer, because `wrapper` lets go of its reference at the end of this
    // function. An object of another kind gives null.
    return ZFoundation::ObjPtr<TaskWrapper>(dynamic_cast<TaskWrapper*>(wrapper.get()));
}

ZFoundation::ObjPtr<EdgeWrapper> GenericGraphView::edgeOfEdgeLayout(const GraphLayoutGenericEdge& edge) const
{
    TaskGraphContainerWrapper* shown = container();
    WrapperFactory* factory = shown ? shown->wrapperFactory() : nullptr;
    if (!factory || !edge.edge())
        return {};
    ZFoundation::ObjPtr<ObjectWrapper> wrapper = factory->retainedWrapperForObject(edge.edge());
    return ZFoundation::ObjPtr<EdgeWrapper>(dynamic_cast<EdgeWrapper*>(wrapper.get()));
}

std::optional<Kit::Rect> GenericGraphView::vertexViewFrame(TaskWrapper* task)
{
    // Checked first, so that no card is made for a task the layout does not contain.
    GraphLayoutVertex* vertex = vertexLayoutOf(task);
    if (!vertex)
        return std::nullopt;
    GenericGraphVertexViewController* controller = vertexViewController(task);
    if (!controller)
        return std::nullopt;
    Kit::Rect frame = vertex->frame();
    if (GraphLayoutGroup* group = vertex->group()) {
        const Kit::Point origin = group->origin();
        frame.origin.x += origin.x;
        frame.origin.y += origin.y;
    }
    // Layout frames leave out the inset, so the view's frame grows by it. A vertex at (10, 20)
    // sized 100 by 40, in a group at (30, 200) with insets of 5, gives (35, 215) sized 110 by 50.
    const Kit::EdgeInsets in = controller->vertexView()->contentInset();
    return Kit::Rect{frame.minX() - in.left, frame.minY() - in.top, frame.width() + in.left + in.right,
                     frame.height() + in.top + in.bottom};
}

bool GenericGraphView::isVertexViewInPlace(const GraphLayoutVertex& vertex) const
{
    if (!_graphLayout)
        return false;
    ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(vertex);
    auto found = _viewCache.find(task.get());
    // A task without a cached card, or without a place in the layout, is not in place.
    if (found == _viewCache.end() || !vertexLayoutOf(task.get()))
        return false;
    // The frame is asked of a cached controller only, so nothing is made.
    std::optional<Kit::Rect> frame = const_cast<GenericGraphView*>(this)->vertexViewFrame(task.get());
    return frame && found->second.controller->vertexView()->frame() == *frame;
}

void GenericGraphView::forEachOrphanedVertexView(const std::function<void(GenericGraphVertexView*)>& body)
{
    TaskGraphContainerWrapper* shown = container();
    if (!shown)
        return;
    // Collected first and handed out afterwards, so `body` may remove views or change the cache
    // without upsetting the loop over it.
    std::vector<GenericGraphVertexView*> orphans;
    for (const auto& [key, entry] : _viewCache) {
        if (!entry.controller->isViewLoaded())
            continue;
        auto* view = dynamic_cast<GenericGraphVertexView*>(entry.controller->view());
        if (!view || view->superview() != this)
            continue;
        if (entry.task->isDeleted() || !shown->hasVertexWithIdentifier(entry.task->objectID()))
            orphans.push_back(view);
    }
    for (GenericGraphVertexView* view : orphans)
        body(view);
}

TaskWrapper* GenericGraphView::selectedTask() const
{
    // One field holds the selection, be it task or edge; the cast gives null for the other kind
    // and when nothing is selected.
    return dynamic_cast<TaskWrapper*>(_selectedObject.get());
}

EdgeWrapper* GenericGraphView::selectedEdge() const
{
    return dynamic_cast<EdgeWrapper*>(_selectedObject.get());
}
