// The canvas's selection, hover and hit tests. A selection change first
// undoes the looks of the old selection (cards back to normal, links
// redrawn, the invert-link button removed), then shows the new one; only a
// laid-out object that becomes the selection reaches the delegate. Objects
// the container holds but no layout shows yet wait until a layout change
// ends. Emphasis changes redraw only the links' own areas.
#include "Components/GraphView/GenericGraphView.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Controls/Analytics/Analytics.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Layout/GraphLayoutVertex.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/ScrollView.h"

#include <algorithm>

namespace {
using State = GenericGraphVertexView::State;
} // namespace

// Answers null without a shown layout, without a link, and for a wrapper that holds no underlying
// edge, so callers need only test the result.
std::shared_ptr<GraphLayoutGenericEdge> GenericGraphView::edgeLayoutOf(EdgeWrapper* edge) const
{
    if (!_graphLayout || !edge || !edge->edge())
        return nullptr;
    return _graphLayout->edgeLayoutForIEdge(edge->edge());
}

// Selecting the object that is already selected stops here, so neither the delegate nor the
// subclass hears of it twice. Otherwise the first helper runs while `_selectedObject` is still the
// old one and the second once it is the new one.
void GenericGraphView::setSelectedObject(ModelObjectWrapper* object)
{
    // Holds the old object until the end: the assignment below may drop the canvas's reference,
    // and its pointer is still passed on afterwards.
    ZFoundation::ObjPtr<ModelObjectWrapper> previous = _selectedObject;
    if (previous.get() == object)
        return;
    selectionWillChange(previous.get(), object);
    _selectedObject = object;
    selectionDidChangeFrom(previous.get());
}

void GenericGraphView::selectionWillChange(ModelObjectWrapper* from, ModelObjectWrapper*)
{
    if (auto* task = dynamic_cast<TaskWrapper*>(from); task && _graphLayout) {
        // The old task may have left the shown layout. Then only this step is skipped; the cached
        // cards and the emphasised links are still reset below.
        if (GraphLayoutVertex* vertex = vertexLayoutOf(task))
            if (auto* controller = existingVertexViewController(*vertex))
                controller->setSelected(false);
        // Only cached cards have views to reset.
        for (auto& [key, entry] : _viewCache)
            entry.controller->showSelectionState(State::normal);
        setSemiSelectedEdges({});
    } else if (auto* edge = dynamic_cast<EdgeWrapper*>(from)) {
        if (auto layoutEdge = edgeLayoutOf(edge)) {
            redrawEdge(*layoutEdge);
            // Either end may be a vertex of another kind or a card without a controller; both are
            // passed over, and no controller is made just to reset its look.
            for (GraphLayoutGenericVertex* end : {layoutEdge->source(), layoutEdge->target()})
                if (auto* vertex = dynamic_cast<GraphLayoutVertex*>(end))
                    if (auto* controller = existingVertexViewController(*vertex))
                        controller->showSelectionState(State::normal);
        }
    }
    if (from)
        removeInvertEdgeButton();
}

// `except` is the selected task's own vertex, which must keep its selected look; null marks both
// ends. With A selected and links A-B and C-A, the two calls mark B and C and leave A alone.
void GenericGraphView::showEndsSemiselected(const GraphLayoutGenericEdge& edge, const GraphLayoutGenericVertex* except)
{
    for (GraphLayoutGenericVertex* end : {edge.source(), edge.target()}) {
        auto* vertex = dynamic_cast<GraphLayoutVertex*>(end);
        if (!vertex || vertex == except)
            continue;
        if (auto* controller = existingVertexViewController(*vertex))
            controller->showSelectionState(State::semiselected);
    }
}

// An object that no shown layout holds stays selected, but gets no looks and is not reported to
// the delegate. The subclass hook at the end runs even then, and also when the selection is
// cleared.
void GenericGraphView::selectionDidChangeFrom(ModelObjectWrapper* from)
{
    ModelObjectWrapper* now = _selectedObject.get();
    if (now && _graphLayout) {
        if (auto* task = dynamic_cast<TaskWrapper*>(now)) {
            if (GraphLayoutVertex* vertex = vertexLayoutOf(task)) {
                if (auto* controller = existingVertexViewController(*vertex))
                    controller->setSelected(true);
                if (_delegate)
                    _delegate->didSelectTask(this, task);
                // An own list of shared pointers, which is handed over to the semi-selected set
                // after the loop has marked the cards at the far ends.
                std::vector<std::shared_ptr<GraphLayoutGenericEdge>> edges = vertex->connectedEdges();
                for (const auto& edge : edges)
                    showEndsSemiselected(*edge, vertex);
                setSemiSelectedEdges(std::move(edges));
            }
        } else if (auto* edge = dynamic_cast<EdgeWrapper*>(now)) {
            if (auto layoutEdge = edgeLayoutOf(edge)) {
                if (_delegate)
                    _delegate->didSelectEdge(this, edge);
                redrawEdge(*layoutEdge);
                showEndsSemiselected(*layoutEdge, nullptr);
                // The button is placed before it is shown, and the subview order is restored last,
                // once the button has been dealt with.
                positionInvertEdgeButton();
                showInvertEdgeButton();
                restoreSubviewOrder();
            }
        }
    }
    if (now || from)
        selectionDidChange();
}

// The selected object is unchanged here, only its layout objects are new. So the looks are applied
// again without resetting the old ones, and neither the delegate nor the selection hook is called.
void GenericGraphView::refreshSelectionForLayout()
{
    ModelObjectWrapper* now = _selectedObject.get();
    if (!now || !_graphLayout)
        return;
    if (auto* task = dynamic_cast<TaskWrapper*>(now)) {
        GraphLayoutVertex* vertex = vertexLayoutOf(task);
        if (!vertex) {
            // The task stays the selected object although this layout lacks it; only the emphasis
            // of links goes, which also releases the held links of the earlier result.
            setSemiSelectedEdges({});
            return;
        }
        if (auto* controller = existingVertexViewController(*vertex))
            controller->setSelected(true);
        std::vector<std::shared_ptr<GraphLayoutGenericEdge>> edges = vertex->connectedEdges();
        for (const auto& edge : edges)
            showEndsSemiselected(*edge, vertex);
        setSemiSelectedEdges(std::move(edges));
    } else if (auto* edge = dynamic_cast<EdgeWrapper*>(now)) {
        if (auto layoutEdge = edgeLayoutOf(edge))
            showEndsSemiselected(*layoutEdge, nullptr);
    }
}

// Links are compared by address, so order and duplicates do not count, while the same link in a
// new layout counts as changed if its layout object is a new one. Going from {a, b} to {b, c}
// redraws a and b, then b and c.
void GenericGraphView::setSemiSelectedEdges(std::vector<std::shared_ptr<GraphLayoutGenericEdge>> edges)
{
    EdgeSet next;
    for (const auto& edge : edges)
        next.insert(edge.get());
    if (next == _semiSelectedEdges)
        return;
    // The old links must be redrawn before the held list is replaced, since that list may be the
    // last thing keeping them alive.
    for (const auto& edge : _semiSelectedEdgesHeld)
        redrawEdge(*edge);
    // The set of bare pointers is replaced before the list that owns the links, so it never points
    // at a link that has just been released.
    _semiSelectedEdges = std::move(next);
    _semiSelectedEdgesHeld = std::move(edges);
    for (const auto& edge : _semiSelectedEdgesHeld)
        redrawEdge(*edge);
}

void GenericGraphView::setHighlightedEdge(std::shared_ptr<GraphLayoutGenericEdge> edge)
{
    if (edge == _highlightedEdge)
        return;
    // The old link is redrawn before the assignment, which may release it. Null stands for no link
    // under the pointer, so either side of the change can be missing.
    if (_highlightedEdge)
        redrawEdge(*_highlightedEdge);
    _highlightedEdge = std::move(edge);
    if (_highlightedEdge)
        redrawEdge(*_highlightedEdge);
}

// Does nothing for a link without a group or whose group has no view.
void GenericGraphView::redrawEdge(const GraphLayoutGenericEdge& edge)
{
    GraphLayoutGroup* group = edge.group();
    auto view = group ? _groupViews.find(group) : _groupViews.end();
    if (view == _groupViews.end())
        return;
    const double outset = GenericGraphGroupView::redrawOutset;
    // The bounding rectangle already counts from the group's origin, so it is not moved. A
    // negative inset grows it: with an outset of 5, a 100 by 40 box at (10, 20) becomes 110 by 50
    // at (5, 15).
    view->second->setNeedsDisplayInRect(edge.boundingRect().insetBy(-outset, -outset));
}

// True means selected now or remembered for later; in the second case the current selection stays
// as it is. A null object fails both casts and gives false.
bool GenericGraphView::select(ModelObjectWrapper* object)
{
    TaskGraphContainerWrapper* shown = container();
    if (auto* task = dynamic_cast<TaskWrapper*>(object)) {
        // A laid-out card far from sight has no controller yet: it gets one.
        if (vertexLayoutOf(task) && vertexViewController(task)) {
            // The controller has to exist before this call, because the selection code only looks
            // up existing controllers and would leave a new card unmarked.
            setSelectedObject(task);
            if (std::optional<Kit::Rect> frame = vertexViewFrame(task))
                scrollToVisible(*frame);
            _objectToSelectAfterLayout = nullptr;
            return true;
        }
        // Also reached by a laid-out task for which no controller could be made, for instance
        // without a delegate.
        if (shown && shown->hasVertexWithIdentifier(task->objectID())) {
            _objectToSelectAfterLayout = task;
            return true;
        }
        return false;
    }
    if (auto* edge = dynamic_cast<EdgeWrapper*>(object)) {
        if (auto layoutEdge = edgeLayoutOf(edge)) {
            setSelectedObject(edge);
            // The link's box counts from its group's origin, while scrolling takes canvas
            // coordinates. A box at (10, 20) in a group at (100, 300) is scrolled to at (110,
            // 320).
            Kit::Rect box = layoutEdge->boundingRect();
            if (GraphLayoutGroup* group = layoutEdge->group())
                box = box.offsetBy(group->origin().x, group->origin().y);
            scrollToVisible(box);
            _objectToSelectAfterLayout = nullptr;
            return true;
        }
        if (shown && shown->hasEdge(edge)) {
            _objectToSelectAfterLayout = edge;
            return true;
        }
    }
    return false;
}

void GenericGraphView::setEditedTask(TaskWrapper* task)
{
    // Keeps the previous task alive past the assignment, as it is compared again for the screen
    // log.
    ZFoundation::ObjPtr<TaskWrapper> previous = _editedTask;
    if (previous && previous.get() != task)
        if (GraphLayoutVertex* vertex = vertexLayoutOf(previous.get()))
            if (auto* controller = existingVertexViewController(*vertex))
                closeEditingView(controller, *vertex, true);
    _editedTask = task;
    // Moving from one task to another logs a new screen view without ending the former; only going
    // from a task to none ends it. Setting the same task again, or none twice, logs nothing.
    if (task && task != previous.get())
        Analytics::logScreenView("Vertex Editing");
    else if (!task && previous)
        Analytics::endScreenView();
}

bool GenericGraphView::edit(ModelObjectWrapper* object)
{
    auto* task = dynamic_cast<TaskWrapper*>(object);
    if (!task)
        return false;
    if (vertexLayoutOf(task)) {
        // The order matters: the editor hook takes no argument and works from the edited task, so
        // that must be set first.
        setSelectedObject(task);
        setEditedTask(task);
        showEditorForEditedTask();
        return true;
    }
    TaskGraphContainerWrapper* shown = container();
    if (shown && shown->hasVertexWithIdentifier(task->objectID())) {
        _objectToEditAfterLayout = task;
        return true;
    }
    return false;
}

void GenericGraphView::editAfterLayout(TaskWrapper* task)
{
    // Stored unchecked, because `edit()` would refuse a task that the container does not hold yet.
    // A later request replaces an earlier one.
    _objectToEditAfterLayout = task;
}

void GenericGraphView::clearSelection()
{
    // A pending edit is left in place; only the selection and the pending selection go.
    setSelectedObject(nullptr);
    _objectToSelectAfterLayout = nullptr;
}

void GenericGraphView::applyPendingSelectionAndEdit()
{
    if (_objectToSelectAfterLayout && _objectToSelectAfterLayout->isDeleted())
        _objectToSelectAfterLayout = nullptr;
    // The local reference keeps the object alive while `select()` clears the member it came from.
    // An object that is still not laid out is simply stored again and goes on waiting.
    if (ZFoundation::ObjPtr<ModelObjectWrapper> pending = _objectToSelectAfterLayout)
        select(pending.get());
    // Runs after the selection, and `edit()` selects its own task, so when both are pending and
    // laid out the edited task ends up selected.
    if (ZFoundation::ObjPtr<ModelObjectWrapper> pending = _objectToEditAfterLayout)
        edit(pending.get());
}

void GenericGraphView::scrollToVisible(const Kit::Rect& rect)
{
    Kit::ScrollView* scroll = Kit::enclosingScrollView(this);
    if (!scroll)
        return;
    const Kit::Rect visible = visibleRect();
    // The intersection equals the rectangle only when all of it is in sight; a partly visible one
    // is still centred.
    if (visible.intersection(rect) == rect)
        return;
    Kit::ClipView* clip = scroll->contentView();
    const Kit::Rect inClip = clip->convertRectFromView(rect, this);
    const Kit::Rect clipBounds = clip->bounds();
    // Puts the rectangle's middle in the middle of the clip view: for a 400 by 300 clip and a
    // middle at (500, 600), the origin becomes (300, 450).
    const Kit::Point origin{inClip.midX() - clipBounds.width() * 0.5, inClip.midY() - clipBounds.height() * 0.5};
    // The completion runs after the animation, so it holds its own reference to the scroll view.
    ZFoundation::ObjPtr<Kit::ScrollView> keep(scroll);
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& group) {
            group.setDuration(0.35);
            group.setTimingFunction(Kit::TimingFunction::easeOut());
            Kit::animator(clip).setValue("boundsOrigin", Kit::animatableValue(Kit::Rect{origin, clipBounds.size}));
        },
        [keep] { keep->flashScrollers(); });
}

GraphLayoutVertex* GenericGraphView::vertexAtPoint(Kit::Point point) const
{
    if (!_graphLayout)
        return nullptr;
    // The index of the shown layout finds the cards near the point.
    if (_placement.layout() == _graphLayout.get()) {
        GraphLayoutVertex* found = nullptr;
        // The index is asked with a tiny square around the point and may report cards that are
        // merely near, hence the exact test inside. The first card that holds the point wins.
        _placement.forEachCardNear({point, {0.01, 0.01}}, [&](const GraphVertexPlacementIndex::Card& card,
                                                               const Kit::Rect& frame) {
            if (!found && Kit::pointInRect(point, frame))
                found = card.vertex;
        });
        return found;
    }
    // Until the index is built for this layout, every vertex is tried, its frame moved from group
    // to canvas coordinates.
    for (const auto& vertex : _graphLayout->allVertices()) {
        Kit::Rect frame = vertex->frame();
        if (GraphLayoutGroup* group = vertex->group())
            frame = frame.offsetBy(group->origin().x, group->origin().y);
        if (Kit::pointInRect(point, frame))
            return vertex.get();
    }
    return nullptr;
}

std::shared_ptr<GraphLayoutGenericEdge> GenericGraphView::edgeAtPoint(Kit::Point point) const
{
    if (!_graphLayout)
        return nullptr;
    std::shared_ptr<GraphLayoutGenericEdge> found;
    // Shared by both ways of finding groups. The walk over the index may go on to further groups
    // after a hit, so the first link found must be protected.
    auto search = [&](GraphLayoutGroup& group, Kit::Point origin) {
        if (found)
            return;
        for (const auto& edge : group.edges()) {
            // The cheap box test comes first, so the outline is tested only for links whose box
            // holds the point.
            if (!Kit::pointInRect(point, edge->boundingRect().offsetBy(origin.x, origin.y)))
                continue;
            const Kit::Size offset = edge->parentOffset();
            // The outline has its own origin, so both the group's origin and the parent offset are
            // taken off. Point (250, 180), group at (100, 100) and offset (20, 10) test (130, 70).
            if (edge->hitTest({point.x - offset.width - origin.x, point.y - offset.height - origin.y})) {
                found = edge;
                return;
            }
        }
    };
    // Links lie inside their group's frame: only groups under the point
    // count, found through the shown layout's index when it has one.
    if (_placement.layout() == _graphLayout.get()) {
        _placement.forEachGroupAt(point, search);
        return found;
    }
    for (const auto& group : _graphLayout->orderedGroups()) {
        const Kit::Point origin = group->origin();
        if (Kit::pointInRect(point, {origin, group->size()}))
            search(*group, origin);
    }
    return found;
}

// Tests the header view itself, not the whole band of its section. Its bounds are converted from
// the view's current place, so a header pinned by scrolling is found where it shows.
bool GenericGraphView::isSectionHeader(Kit::Point point) const
{
    for (const auto& [section, band] : sectionAreas())
        if (auto view = _groupViews.find(section); view != _groupViews.end())
            if (Kit::pointInRect(point, convertRectFromView(view->second->bounds(), view->second.get())))
                return true;
    return false;
}

std::vector<std::pair<GraphLayoutGroupSection*, Kit::Rect>> GenericGraphView::sectionAreas() const
{
    std::vector<std::pair<GraphLayoutGroupSection*, Kit::Rect>> areas;
    if (!_graphLayout)
        return areas;
    // The tops are gathered first, because a band's bottom is the top of the next header that has
    // a view.
    std::vector<std::pair<GraphLayoutGroupSection*, double>> tops;
    for (const auto& group : _graphLayout->orderedGroups()) {
        auto* section = dynamic_cast<GraphLayoutGroupSection*>(group.get());
        auto view = section ? _groupViews.find(section) : _groupViews.end();
        if (view == _groupViews.end())
            continue;
        tops.push_back({section, convertRectFromView(view->second->bounds(), view->second.get()).minY()});
    }
    const Kit::Rect canvas = bounds();
    for (size_t i = 0; i < tops.size(); ++i) {
        const double top = tops[i].second;
        // Tops at 0 and 200 on a canvas ending at 500 give bands from 0 to 200 and from 200 to
        // 500.
        const double bottom = i + 1 < tops.size() ? tops[i + 1].second : canvas.maxY();
        // Headers that share a top, or stand out of order, would give an empty or negative band;
        // such a section is left out.
        if (bottom > top)
            areas.push_back({tops[i].first, {0, top, canvas.width(), bottom - top}});
    }
    return areas;
}
