// Link drawing. Each link and each arrowhead is drawn only where it meets
// the area being redrawn, and a change of emphasis redraws only the link's
// bounds grown by 5 points. Paths shorter than the fade are drawn without
// it, so the trimming fractions stay within the path.
#include "Components/GraphView/GenericGraphGroupView.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Graph/Edge.h"
#include "Graph/ImaginaryEdge.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Layout/GraphLayoutGenericVertex.h"
#include "Layout/GraphLayoutVertex.h"
#include "Layout/LayoutTask.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Task.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPathStroker>

#include <cmath>

ZF_DEFINE_CLASS(GenericGraphGroupView, GenericView)
ZF_DEFINE_CLASS(GraphGroupView, GenericGraphGroupView)

namespace {

// invertEdge animates under this key and animatablePropertyForKey answers to it, so both have to
// use the same string.
constexpr const char* kProgressKey = "_invertingSelectedEdgeProgress";

const ZDatabase::Vertex* vertexOf(const GraphLayoutGenericVertex* vertex)
{
    const LayoutTask* task = vertex ? vertex->task() : nullptr;
    return task ? task->vertex() : nullptr;
}

bool isImaginary(const GraphLayoutGenericEdge& edge)
{
    return dynamic_cast<const ZDatabase::ImaginaryEdge*>(edge.edge()) != nullptr;
}

// A task caught in cyclic links has a negative order index.
bool isOnCycle(const GraphLayoutGenericVertex* vertex)
{
    // A vertex without a task, or with one that is not a Task, gives null here and counts as off
    // any cycle.
    auto* task = dynamic_cast<const Task*>(vertexOf(vertex));
    return task && task->orderIndex() < 0;
}

bool isSameLink(const ZDatabase::Edge* edge, const EdgeWrapper* wrapper)
{
    const ZDatabase::Edge* other = wrapper ? wrapper->edge() : nullptr;
    // A missing link matches nothing, not even another missing one; otherwise an edge without a
    // model link would look selected whenever nothing is.
    if (!edge || !other)
        return false;
    // Equal keys also count, so two objects that stand for one link match.
    return edge == other || edge->key() == other->key();
}

Kit::Rect translated(const Kit::Rect& rect, Kit::Size offset)
{
    return rect.offsetBy(offset.width, offset.height);
}

// Takes the path by value, so the new width stays out of the caller's copy.
void strokeWithWidth(Kit::GraphicsContext& context, Kit::BezierPath path, double width)
{
    path.setLineWidth(width);
    path.stroke(context);
}

} // namespace

GenericGraphGroupView::GenericGraphGroupView(std::shared_ptr<GraphLayoutGroup> group, GraphGroupViewParent* parent)
    : GenericView(Kit::Rect{{0, 0}, group ? group->size() : Kit::Size{}}), _group(std::move(group)), _parent(parent)
{
}

void GenericGraphGroupView::setChangingLayout(bool changing)
{
    if (changing == _changingLayout)
        return;
    _changingLayout = changing;
    setNeedsDisplay();
}

// During a relayout nothing is drawn without a parent, nor is a link with an end that is not a
// GraphLayoutVertex.
bool GenericGraphGroupView::drawsEdge(const GraphLayoutGenericEdge& edge) const
{
    if (!_changingLayout)
        return true;
    auto* source = dynamic_cast<const GraphLayoutVertex*>(edge.source());
    auto* target = dynamic_cast<const GraphLayoutVertex*>(edge.target());
    return edge.isReused() && _parent && source && target && _parent->isVertexViewInPlace(*source) &&
           _parent->isVertexViewInPlace(*target);
}

GenericGraphGroupView::EdgeLook GenericGraphGroupView::lookOf(const GraphLayoutGenericEdge& edge) const
{
    // Tested before the selection, so that a selected link shows its inversion while that runs.
    if (_edgeToInvert && _edgeToInvert.get() == &edge)
        return {EdgeStyle::inverting, false};
    if (_parent) {
        if (isSameLink(edge.edge(), _parent->selectedEdge()))
            return {EdgeStyle::selected, false};
        if (_parent->semiSelectedEdges().count(&edge)) {
            TaskWrapper* selected = _parent->selectedTask();
            // The fade is for links that do not start at the selected task. With B selected, A to
            // B fades in, while B to C has one colour throughout; imaginary links never fade.
            const bool leaves = selected && selected->task() && vertexOf(edge.source()) == selected->task();
            return {EdgeStyle::semiselected, !leaves && !isImaginary(edge)};
        }
        if (_parent->highlightedEdge() == &edge)
            return {EdgeStyle::highlighted, false};
    }
    // Both ends must be on a cycle: a link from a cycle to a task outside it stays normal.
    if (isOnCycle(edge.source()) && isOnCycle(edge.target()))
        return {EdgeStyle::issue, false};
    return {EdgeStyle::normal, false};
}

void GenericGraphGroupView::drawRect(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect)
{
    GenericView::drawRect(context, dirtyRect);
    if (!_group)
        return;
    for (const auto& edge : _group->edges())
        if (edge && drawsEdge(*edge))
            drawEdge(context, dirtyRect, *edge);
}

void GenericGraphGroupView::drawEdge(Kit::GraphicsContext& context, const Kit::Rect& dirtyRect,
                                     const GraphLayoutGenericEdge& edge) const
{
    GraphLayoutGenericEdge::PathPtr shared = edge.path();
    // The link's bounds are compared as they are, whereas the arrowheads' bounds further down are
    // first shifted by the parent offset.
    if (!shared || !Kit::rectsIntersect(edge.boundingRect(), dirtyRect))
        return;
    const EdgeLook look = lookOf(edge);
    if (look.style == EdgeStyle::inverting) {
        drawInversion(context, edge);
        return;
    }
    switch (look.style) {
    case EdgeStyle::selected:
        context.setStrokeColor(GraphViewConstants::edgeSelectedColor());
        break;
    case EdgeStyle::semiselected:
        context.setStrokeColor(GraphViewConstants::edgeSemiselectedColor());
        break;
    case EdgeStyle::highlighted:
        context.setStrokeColor(GraphViewConstants::edgeHighlightedColor());
        break;
    case EdgeStyle::issue:
        context.setStrokeColor(GraphViewConstants::edgeIssueColor());
        break;
    default:
        context.setStrokeColor(GraphViewConstants::edgeNormalColor());
        break;
    }

    // A copy, because the width and the dash set below would otherwise change the path that the
    // layout edge holds.
    Kit::BezierPath path = *shared;
    path.setLineWidth(lineWidth);
    const Kit::Size offset = edge.parentOffset();
    // Paired with restoreState at the end, so the translation does not carry over to the next
    // link.
    context.saveState();
    context.painter().translate(offset.width, offset.height);
    // Dashes of 4 points with gaps of 2. They are set on this copy only, so the arrowheads keep
    // solid lines.
    if (isImaginary(edge))
        path.setLineDash({2 * lineWidth, lineWidth}, 0);
    // Only a fading link is measured; the others get 0 and so take the plain stroke.
    const double length = look.fades ? zx_length(path) : 0;
    if (length <= fadeLength) {
        path.stroke(context);
    } else {
        // The two fractions are what is cut from the path's start and from its end. At a length of
        // 120 the body loses the first 30 / 120 = 0.25, and the start piece loses the last 0.75,
        // which leaves it just those 30 points.
        Kit::BezierPath body = zx_pathByTrimmingHead(path, fadeLength / length, 0);
        Kit::BezierPath start = zx_pathByTrimmingHead(path, 0, 1 - fadeLength / length);
        strokeWithWidth(context, body, lineWidth);
        // A piece with fewer than two elements has no second point to run the gradient to.
        if (start.elementCount() >= 2) {
            QPainter& painter = context.painter();
            QPainterPathStroker stroker;
            stroker.setWidth(lineWidth);
            stroker.setCapStyle(Qt::RoundCap);
            // The stroke is turned into an outline and filled, since the gradient is applied as a
            // brush and not as the context's stroke colour.
            const QPainterPath outline = stroker.createStroke(start.toQPainterPath());
            const Kit::Point from = start.elementAt(0).points[0];
            const Kit::Point to = start.elementAt(start.elementCount() - 1).points[0];
            QLinearGradient fade(from.x, from.y, to.x, to.y);
            // With pad spread, the colour is constant before the first stop and after the last, so
            // the piece ends in the semiselected colour in which the body goes on.
            fade.setColorAt(0.05, GraphViewConstants::edgeNormalColor().qColor());
            fade.setColorAt(0.95, GraphViewConstants::edgeSemiselectedColor().qColor());
            fade.setSpread(QGradient::PadSpread);
            painter.fillPath(outline, fade);
        }
    }
    // The two directions are separate bits, so a link may get either arrowhead, both or none. Each
    // is tested against the redrawn area by itself.
    if (edge.direction() & GraphLayoutGenericEdge::kTailArrow)
        if (auto arrow = edge.tailArrowPath(); arrow && Kit::rectsIntersect(translated(arrow->bounds(), offset), dirtyRect))
            strokeWithWidth(context, *arrow, lineWidth);
    if (edge.direction() & GraphLayoutGenericEdge::kHeadArrow)
        if (auto arrow = edge.headArrowPath(); arrow && Kit::rectsIntersect(translated(arrow->bounds(), offset), dirtyRect))
            strokeWithWidth(context, *arrow, lineWidth);
    context.restoreState();
}

// Relies on drawEdge having checked that the path exists, as it is dereferenced here without a
// test.
void GenericGraphGroupView::drawInversion(Kit::GraphicsContext& context, const GraphLayoutGenericEdge& edge) const
{
    const double p = _invertingSelectedEdgeProgress;
    // b falls from 1 to 0 at the middle of the animation and rises again: progress 0, 0.25, 0.5,
    // 0.75 and 1 give 1, 0.25, 0, 0.25 and 1.
    const double b = (2 * p - 1) * (2 * p - 1);
    const double a = 1 - b;
    const Kit::Size offset = edge.parentOffset();
    context.saveState();
    context.painter().translate(offset.width, offset.height);
    // Up to 0.4 is cut from each end. At progress 0.25, a is 0.75 and 0.3 goes from each side,
    // leaving 0.4 of the path; at 0.5 the middle 0.2 is left.
    Kit::BezierPath body = zx_pathByTrimmingHead(*edge.path(), 0.4 * a, 0.4 * a);
    body.setLineWidth(lineWidth);
    context.setStrokeColor(GraphViewConstants::edgeSelectedColor());
    // The length reaches 0 at progress 0.5, just where the arrows change ends, so the change makes
    // no visible jump.
    const double arrowLength = 6 * b;
    const double angle = M_PI / 2;
    auto strokeArrow = [&](std::optional<Kit::BezierPath> arrow) {
        if (!arrow)
            return;
        arrow->close();
        strokeWithWidth(context, *arrow, body.lineWidth());
    };
    // The tail arrow sits at the path's end: it shrinks there and grows back
    // at the start, and the head arrow the other way round.
    const bool firstHalf = p < 0.5;
    if (edge.direction() & GraphLayoutGenericEdge::kTailArrow)
        strokeArrow(firstHalf ? zx_tailArrowWithLength(body, arrowLength, angle)
                              : zx_headArrowWithLength(body, arrowLength, angle));
    if (edge.direction() & GraphLayoutGenericEdge::kHeadArrow)
        strokeArrow(firstHalf ? zx_headArrowWithLength(body, arrowLength, angle)
                              : zx_tailArrowWithLength(body, arrowLength, angle));
    body.stroke(context);
    context.restoreState();
}

// Runs for each value the animation sets. The negative inset enlarges the area: bounds of 100 by
// 40 redraw 110 by 50. With no link to invert, the value is only stored.
void GenericGraphGroupView::setInvertingSelectedEdgeProgress(double progress)
{
    _invertingSelectedEdgeProgress = progress;
    if (_edgeToInvert)
        setNeedsDisplayInRect(_edgeToInvert->boundingRect().insetBy(-redrawOutset, -redrawOutset));
}

std::optional<Kit::AnimatableProperty> GenericGraphGroupView::animatablePropertyForKey(std::string_view key)
{
    if (key == kProgressKey)
        return Kit::AnimatableProperty::number([this] { return _invertingSelectedEdgeProgress; },
                                               [this](double value) { setInvertingSelectedEdgeProgress(value); });
    return GenericView::animatablePropertyForKey(key);
}

void GenericGraphGroupView::invertEdge(
    const std::shared_ptr<GraphLayoutGenericEdge>& edge,
    std::function<void(const std::shared_ptr<GraphLayoutGenericEdge>&)> completion)
{
    // Set before the progress, whose setter redraws nothing without a link.
    _edgeToInvert = edge;
    setInvertingSelectedEdgeProgress(0);
    // The completion block holds this reference, which keeps the view alive until the animation
    // has ended.
    ZFoundation::ObjPtr<GenericGraphGroupView> keep(this);
    Kit::AnimationContext::runAnimationGroup(
        [this](Kit::AnimationContext& group) {
            group.setDuration(inversionDuration);
            group.setTimingFunction(Kit::TimingFunction::easeInEaseOut());
            Kit::animator(this).setValue(kProgressKey, 1.0);
        },
        [keep, completion = std::move(completion)] {
            // Kept in a local because the member is cleared below, while the link is still needed
            // for the last redraw. The member stays set during the completion, so lookOf still
            // reports the link as inverting there.
            std::shared_ptr<GraphLayoutGenericEdge> inverted = keep->_edgeToInvert;
            if (completion)
                completion(inverted);
            keep->_edgeToInvert = nullptr;
            // Written directly: with the link cleared, the setter would not redraw, so the area is
            // invalidated explicitly afterwards to show the link in its ordinary look.
            keep->_invertingSelectedEdgeProgress = 0;
            if (inverted)
                keep->setNeedsDisplayInRect(inverted->boundingRect().insetBy(-redrawOutset, -redrawOutset));
        });
}
