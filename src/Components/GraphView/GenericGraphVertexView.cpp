/*
 * Turns the box's stored state into fill, outline and shadow. The constructor applies the normal
 * look by calling updateAppearance(), and during construction that call reaches this class's
 * version even when a subclass overrides it.
 */
#include "Components/GraphView/GenericGraphVertexView.h"

#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/GlobalConstants.h"

ZF_DEFINE_CLASS(GenericGraphVertexView, BackgroundView)

GenericGraphVertexView::GenericGraphVertexView(const Kit::Rect& frame) : BackgroundView(frame) { updateAppearance(); }

void GenericGraphVertexView::updateAppearance()
{
    // Fill and shadow come back on every update, so leaving the dragged look
    // restores them.
    setFillColor(GraphViewConstants::vertexBackgroundColor());
    setHasStroke(true);
    setHasShadow(true);
    // Each state sets both width and colour, so nothing of the previous state's outline is left.
    switch (_state) {
    case State::normal:
        setStrokeWidth(GraphViewConstants::normalStrokeWidth);
        setStrokeColor(GraphViewConstants::normalStrokeColor());
        break;
    case State::selected:
        setStrokeWidth(GraphViewConstants::selectedStrokeWidth);
        setStrokeColor(GraphViewConstants::selectedStrokeColor());
        break;
    case State::semiselected:
        setStrokeWidth(GraphViewConstants::semiselectedStrokeWidth);
        setStrokeColor(GraphViewConstants::semiselectedStrokeColor());
        break;
    case State::linkingTarget:
        setStrokeWidth(GraphViewConstants::linkingStrokeWidth);
        setStrokeColor(GlobalConstants::linkColor());
        break;
    // Its faint fill and missing shadow override the defaults set above, so those defaults must
    // stay ahead of the switch.
    case State::dragSource:
        setStrokeWidth(GraphViewConstants::linkingStrokeWidth);
        setStrokeColor(GraphViewConstants::edgeNormalColor().withAlphaComponent(0.45));
        setFillColor(GraphViewConstants::edgeNormalColor().withAlphaComponent(0.05));
        setHasShadow(false);
        break;
    }
}
