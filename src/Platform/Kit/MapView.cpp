#include "Platform/Kit/MapView.h"

#include "Platform/Kit/Event.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(MapView, View)

namespace {

constexpr double minimumMapSide = 64; // about 15 m at the equator

} // namespace

MapView::MapView(const Rect& frame) : View(frame) { setVisibleMapRect(_wanted); }

void MapView::setVisibleMapRect(const Rect& mapRect)
{
    _wanted = mapRect;
    Size view = bounds().size;
    double width = std::max(mapRect.width(), minimumMapSide);
    double height = std::max(mapRect.height(), minimumMapSide);
    if (view.width > 0 && view.height > 0) {
        double aspect = view.width / view.height;
        if (width / height < aspect)
            width = height * aspect;
        else
            height = width / aspect;
    }
    double midX = mapRect.minX() + mapRect.width() / 2, midY = mapRect.minY() + mapRect.height() / 2;
    _visible = {midX - width / 2, midY - height / 2, width, height};
    setNeedsDisplay();
}

void MapView::resizeSubviewsWithOldSize(Size oldSize)
{
    View::resizeSubviewsWithOldSize(oldSize);
    setVisibleMapRect(_wanted);
}

double MapView::zoomScale() const { return _visible.width() > 0 ? bounds().width() / _visible.width() : 1; }

Point MapView::mapPointForViewPoint(Point point) const
{
    Size view = bounds().size;
    return {_visible.minX() + point.x * (_visible.width() / std::max(view.width, 1.0)),
            _visible.minY() + point.y * (_visible.height() / std::max(view.height, 1.0))};
}

Point MapView::viewPointForMapPoint(Point mapPoint) const
{
    double scale = zoomScale();
    return {(mapPoint.x - _visible.minX()) * scale, (mapPoint.y - _visible.minY()) * scale};
}

Rect MapView::viewRectForMapRect(const Rect& mapRect) const
{
    Point origin = viewPointForMapPoint(mapRect.origin);
    double scale = zoomScale();
    return {origin.x, origin.y, mapRect.width() * scale, mapRect.height() * scale};
}

double MapView::gridSpacing() const
{
    // About a line every 80 points: the degrees the width spans, in steps of 1, 2, 5.
    double degreesWide = _visible.width() / MapProjection::worldSize * 360;
    double wanted = degreesWide * 80 / std::max(bounds().width(), 1.0);
    double step = std::pow(10, std::floor(std::log10(std::max(wanted, 1e-6))));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= wanted)
            return step * factor;
    return step * 10;
}

void MapView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    context.setFillColor(SystemColor::controlBackground());
    context.fillRect(bounds());
    double spacing = gridSpacing();
    GeoCoordinate topLeft = MapProjection::coordinateForMapPoint(_visible.origin);
    GeoCoordinate bottomRight = MapProjection::coordinateForMapPoint({_visible.maxX(), _visible.maxY()});
    QPainterPath grid;
    double west = _visible.minX() / MapProjection::worldSize * 360 - 180;
    double east = _visible.maxX() / MapProjection::worldSize * 360 - 180;
    for (double longitude = std::floor(west / spacing) * spacing; longitude <= east; longitude += spacing) {
        double x = viewPointForMapPoint({(longitude + 180) / 360 * MapProjection::worldSize, 0}).x;
        grid.moveTo(x, 0);
        grid.lineTo(x, bounds().height());
    }
    for (double latitude = std::floor(bottomRight.latitude / spacing) * spacing; latitude <= topLeft.latitude;
         latitude += spacing) {
        double y = viewPointForMapPoint(MapProjection::mapPointForCoordinate({latitude, 0})).y;
        grid.moveTo(0, y);
        grid.lineTo(bounds().width(), y);
    }
    context.setStrokeColor(SystemColor::separator());
    context.strokePath(grid, 1);
    if (_delegate)
        _delegate->mapViewDrawOverlay(*this, context, dirtyRect);
}

Point MapView::localPoint(const Event& event) const { return convertPointFromView(event.locationInWindow(), nullptr); }

void MapView::mouseDown(const Event& event)
{
    Point point = localPoint(event);
    _delegateTracking = _delegate && _delegate->mapViewMouseDown(*this, point);
    if (!_delegateTracking) {
        _panStart = point;
        _panStartRect = _visible;
    }
}

void MapView::mouseDragged(const Event& event)
{
    Point point = localPoint(event);
    if (_delegateTracking) {
        _delegate->mapViewMouseDragged(*this, point);
        setNeedsDisplay();
        return;
    }
    if (!_panStart)
        return;
    double scale = zoomScale();
    Rect moved = _panStartRect;
    moved.origin.x -= (point.x - _panStart->x) / scale;
    moved.origin.y -= (point.y - _panStart->y) / scale;
    _visible = moved;
    _wanted = moved;
    setNeedsDisplay();
}

void MapView::mouseUp(const Event& event)
{
    if (_delegateTracking)
        _delegate->mapViewMouseUp(*this, localPoint(event));
    _delegateTracking = false;
    _panStart.reset();
    setNeedsDisplay();
}

void MapView::scrollWheel(const Event& event)
{
    double delta = event.scrollingDeltaY();
    if (delta == 0)
        return;
    Point anchor = mapPointForViewPoint(localPoint(event));
    double factor = std::clamp(std::pow(0.99, delta), 0.5, 2.0);
    double width = std::clamp(_visible.width() * factor, minimumMapSide, MapProjection::worldSize);
    double applied = width / _visible.width();
    Rect zoomed{anchor.x - (anchor.x - _visible.minX()) * applied, anchor.y - (anchor.y - _visible.minY()) * applied,
                width, _visible.height() * applied};
    _visible = zoomed;
    _wanted = zoomed;
    setNeedsDisplay();
}

} // namespace Kit
