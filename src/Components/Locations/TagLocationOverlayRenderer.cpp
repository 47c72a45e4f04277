/*
 * Derives the region's geometry in map points from the location's coordinate and radius, then
 * converts it to view points for drawing. Both handle squares are built from the bounding square,
 * and hitTest and draw share them, so a handle is grabbed where it is seen. The state is set from
 * outside; here it only picks the handles' colour.
 */
#include "Components/Locations/TagLocationOverlayRenderer.h"

#include "Components/Locations/LocationControlConstants.h"
#include "Platform/Kit/GraphicsContext.h"

#include <QPainter>
#include <QPainterPath>

using C = LocationControlConstants;
namespace MP = Kit::MapProjection;

namespace {

Kit::Rect squareAround(Kit::Point centre, double side) { return {centre.x - side / 2, centre.y - side / 2, side, side}; }

} // namespace

Kit::Rect TagLocationOverlayRenderer::boundingMapRect() const
{
    Coordinate at = _location->coordinate();
    Kit::Point centre = MP::mapPointForCoordinate({at.latitude, at.longitude});
    // The scale at the centre's latitude serves the whole region, which makes it a true circle on
    // the map. With the centre at (1000, 2000) and r = 50 the result is {950, 1950, 100, 100}.
    double r = _location->radius() * MP::mapPointsPerMeterAtLatitude(at.latitude);
    return {centre.x - r, centre.y - r, 2 * r, 2 * r};
}

Kit::Rect TagLocationOverlayRenderer::centreHandleMapRect(double zoomScale) const
{
    Kit::Rect region = boundingMapRect();
    // Dividing by the scale cancels the zoom: at 0.5 screen points per map point the side is 48
    // map points, which draws as 24.
    return squareAround({region.midX(), region.midY()}, C::handleSize / zoomScale);
}

Kit::Rect TagLocationOverlayRenderer::radiusHandleMapRect(double zoomScale) const
{
    Kit::Rect region = boundingMapRect();
    return squareAround({region.maxX(), region.midY()}, C::handleSize / zoomScale);
}

TagLocationOverlayRenderer::State TagLocationOverlayRenderer::hitTest(Kit::Point mapPoint, double zoomScale) const
{
    // With a radius of 10 screen points the centre square spans -12 to 12 and this one -2 to 22,
    // so they overlap; asking this one first keeps a small region resizable. The whole square
    // counts, including the corners outside the drawn circle.
    if (Kit::pointInRect(mapPoint, radiusHandleMapRect(zoomScale)))
        return State::resizing;
    if (Kit::pointInRect(mapPoint, centreHandleMapRect(zoomScale)))
        return State::moving;
    return State::normal;
}

void TagLocationOverlayRenderer::draw(Kit::MapView& map, Kit::GraphicsContext& context, const Kit::Rect&) const
{
    double z = map.zoomScale();
    Kit::Rect region = map.viewRectForMapRect(boundingMapRect());
    Kit::Rect centre = map.viewRectForMapRect(centreHandleMapRect(z));
    Kit::Rect handle = map.viewRectForMapRect(radiusHandleMapRect(z));
    // Both handles change colour during a drag, not just the grabbed one.
    Kit::Color handleColour = _state == State::normal ? C::accentColor() : C::draggingColor();
    auto ellipse = [](const Kit::Rect& r) {
        QPainterPath path;
        path.addEllipse(r.minX(), r.minY(), r.width(), r.height());
        return path;
    };
    context.saveState();
    // Nothing of the region under the radius handle.
    QPainterPath clip = ellipse(handle);
    // Under the odd-even rule a point in the handle lies inside two shapes and is cut out, while a
    // point elsewhere lies inside one and stays. The rectangle reaches far past the view so that
    // it cuts nothing else.
    clip.addRect(-1e6, -1e6, 2e6 + map.bounds().width(), 2e6 + map.bounds().height());
    clip.setFillRule(Qt::OddEvenFill);
    context.painter().setClipPath(clip, Qt::IntersectClip);
    context.setFillColor(C::regionFillColor());
    context.fillPath(ellipse(region));
    context.setStrokeColor(C::regionStrokeColor());
    context.strokePath(ellipse(region), C::regionLineWidth);
    QPainterPath line;
    line.moveTo(region.midX(), region.midY());
    line.lineTo(handle.midX(), handle.midY());
    context.setStrokeColor(handleColour.withAlphaComponent(0.5));
    context.strokePath(line, C::regionLineWidth, {C::regionLineWidth, C::regionLineWidth});
    // Ends the clip, which would otherwise hide the radius handle itself.
    context.restoreState();
    context.setFillColor(handleColour.withAlphaComponent(0.5));
    context.setStrokeColor(handleColour);
    // The radius handle is painted last and so lies on top, matching the order in hitTest.
    for (const Kit::Rect& square : {centre, handle}) {
        context.fillPath(ellipse(square));
        context.strokePath(ellipse(square), C::handleLineWidth);
    }
}
