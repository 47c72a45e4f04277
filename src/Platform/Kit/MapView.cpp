/*
 * Draws an interactive map of a rectangle of map points and turns mouse, wheel and key input into
 * changes of that rectangle. It keeps two rectangles: the one asked for, and the one shown, which
 * is the former widened to the view's proportions; panning and zooming set both. Drawing goes from
 * background and grid through the tiles to the delegate's overlay and the credit. Tiles not in
 * memory are requested while drawing, and their arrival triggers another draw, so the picture
 * completes itself over several passes.
 */
#include "Platform/Kit/MapView.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/Event.h"
#include "Platform/Kit/Font.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/SystemColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace Kit {

ZF_DEFINE_CLASS(MapView, View)

namespace {

constexpr double minimumMapSide = 64; // about 15 m at the equator

} // namespace

MapView::MapView(const Rect& frame) : View(frame) { setVisibleMapRect(_wanted); }

// Grows one side around the centre and shrinks neither, so the whole requested area stays in
// sight. An area of 1000 by 1000 in a view of 200 by 100 meets an aspect of 2 and becomes 2000 by
// 1000. A view that has no size yet skips this and is fitted on a later resize.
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
    // Fits _wanted again, not _visible, or each change of shape could widen the area further.
    setVisibleMapRect(_wanted);
}

// View points per map point. One factor serves both axes because _visible has the view's
// proportions.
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
    // With 360 degrees across 800 points, wanted is 36 and step is 10; the factors 1 and 2 fall
    // short, and 5 gives a line every 50 degrees. The lower bound of 1e-6 keeps zero out of log10.
    double step = std::pow(10, std::floor(std::log10(std::max(wanted, 1e-6))));
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (step * factor >= wanted)
            return step * factor;
    return step * 10;
}

int MapView::tileZoom() const
{
    double worldOnScreen = MapProjection::worldSize * zoomScale();
    // A world 1024 points wide is 4 tiles across, which is zoom 2. Rounding the logarithm keeps a
    // tile between about 181 and 362 points wide on screen, except at the ends of the zoom range.
    int zoom = int(std::lround(std::log2(std::max(worldOnScreen / MapTileLoader::tileSide, 1.0))));
    return std::clamp(zoom, 0, MapTileLoader::maximumZoom);
}

std::vector<MapTileKey> MapView::visibleTiles() const
{
    int zoom = tileZoom();
    int64_t count = int64_t(1) << zoom;
    double side = MapProjection::worldSize / double(count);
    // ceil less one leaves out a tile that only touches the edge: 4.0 gives 3, while 4.2 gives 4.
    // Columns may be negative or beyond count, but rows are cut to the grid, as the world does not
    // repeat northwards or southwards.
    int64_t firstX = int64_t(std::floor(_visible.minX() / side)), lastX = int64_t(std::ceil(_visible.maxX() / side)) - 1;
    int64_t firstY = std::max<int64_t>(0, int64_t(std::floor(_visible.minY() / side)));
    int64_t lastY = std::min<int64_t>(count - 1, int64_t(std::ceil(_visible.maxY() / side)) - 1);
    std::vector<MapTileKey> keys;
    // Panned past the date line, the world repeats; a view never spans more than a few worlds.
    if (bounds().width() <= 0 || bounds().height() <= 0 || lastX - firstX > 64 || lastY - firstY > 64)
        return keys;
    for (int64_t y = firstY; y <= lastY; ++y)
        for (int64_t x = firstX; x <= lastX; ++x)
            keys.push_back({zoom, int(x), int(y)});
    double midX = _visible.midX() / side, midY = _visible.midY() / side;
    auto distance = [&](const MapTileKey& key) { return std::hypot(key.x + 0.5 - midX, key.y + 0.5 - midY); };
    // Farthest first, because the loader puts newer requests ahead: the tiles at the centre are
    // asked for last and so move to the front of its queue.
    std::stable_sort(keys.begin(), keys.end(),
                     [&](const MapTileKey& a, const MapTileKey& b) { return distance(a) > distance(b); });
    return keys;
}

void MapView::setCornerRadius(double radius)
{
    _cornerRadius = radius;
    setNeedsDisplay();
}

void MapView::drawRect(GraphicsContext& context, const Rect& dirtyRect)
{
    QPainterPath outline;
    if (_cornerRadius > 0) {
        // Inset by half a point, so that the border stroked along it at the end lies inside the
        // bounds.
        outline.addRoundedRect(QRectF(0.5, 0.5, bounds().width() - 1, bounds().height() - 1), _cornerRadius,
                               _cornerRadius);
        context.painter().save();
        context.painter().setClipPath(outline, Qt::IntersectClip);
    }
    context.setFillColor(SystemColor::controlBackground());
    context.fillRect(bounds());
    drawGrid(context);
    MapTileLoader* loader = MapTileLoader::shared();
    bool tilesShown = false;
    if (loader) {
        // Serials are compared, not addresses, since a new loader may get the address of a
        // destroyed one. The view owns the callback and the loader holds it weakly, so it expires
        // with the view whose this it captures.
        if (_observedLoader != loader->serial()) {
            _observedLoader = loader->serial();
            if (!_tileArrival)
                _tileArrival = std::make_shared<const std::function<void()>>([this] { setNeedsDisplay(); });
            loader->addObserver(_tileArrival);
        }
        tilesShown = drawTiles(context, *loader);
    }
    if (_delegate)
        _delegate->mapViewDrawOverlay(*this, context, dirtyRect);
    // The tiles' credit goes with the tiles.
    if (tilesShown)
        drawAttribution(context, loader->attribution());
    if (_cornerRadius > 0) {
        context.painter().restore();
        context.setStrokeColor(SystemColor::separator());
        context.strokePath(outline, 1);
    }
}

void MapView::drawGrid(GraphicsContext& context)
{
    double spacing = gridSpacing();
    GeoCoordinate topLeft = MapProjection::coordinateForMapPoint(_visible.origin);
    GeoCoordinate bottomRight = MapProjection::coordinateForMapPoint({_visible.maxX(), _visible.maxY()});
    QPainterPath grid;
    // Taken straight from the map points, since coordinateForMapPoint wraps: a view from 170 to
    // 190 degrees would end at -170 and get no meridians.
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
}

bool MapView::drawTiles(GraphicsContext& context, MapTileLoader& loader)
{
    QPainter& painter = context.painter();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRegion drawn;
    for (const MapTileKey& key : visibleTiles()) {
        int64_t count = int64_t(1) << key.zoom;
        double side = MapProjection::worldSize / double(count);
        // Neighbours share an edge and round it alike: of two tiles meeting at 266.4, one ends at
        // pixel 265 and the other starts at 266. The corners given to QRect are inclusive, hence
        // the - 1.
        Rect onScreen = viewRectForMapRect({key.x * side, key.y * side, side, side});
        // Whole pixels, edge to edge with the neighbours, so no seams show.
        QRect target(QPoint(int(std::lround(onScreen.minX())), int(std::lround(onScreen.minY()))),
                     QPoint(int(std::lround(onScreen.maxX())) - 1, int(std::lround(onScreen.maxY())) - 1));
        // The second remainder brings negative columns into range: column -1 of 4 becomes 3. The
        // position on screen keeps the unwrapped column.
        MapTileKey wrapped{key.zoom, int(((key.x % count) + count) % count), key.y};
        QImage image = loader.tile(wrapped);
        if (!image.isNull()) {
            painter.drawImage(target, image);
            drawn += target;
            continue;
        }
        loader.request(wrapped);
        // Meanwhile the part of a coarser tile, when one is in memory.
        for (int up = 1; up <= 4 && up <= key.zoom; ++up) {
            MapTileKey parent{key.zoom - up, wrapped.x >> up, key.y >> up};
            QImage coarse = loader.tile(parent);
            if (coarse.isNull())
                continue;
            // Tile 5, 2 of zoom 3 lies in tile 2, 1 of zoom 2. From a 256-pixel image it takes the
            // 128-pixel square starting at 128, 0, stretched over the whole target.
            double part = double(coarse.width()) / double(1 << up);
            QRectF source((wrapped.x - (parent.x << up)) * part, (key.y - (parent.y << up)) * part, part, part);
            painter.drawImage(QRectF(target), coarse, source);
            drawn += target;
            break;
        }
    }
    // Tiles are drawn for daylight; in the dark appearance they are dimmed, so
    // that the map does not glare out of the window.
    if (!drawn.isEmpty() && Application::shared()->effectiveAppearance() == Appearance::Dark) {
        // Limits the dimming to pixels that tiles cover, so bare grid keeps its colours.
        // Intersecting preserves the clip of the rounded corners.
        painter.setClipRegion(drawn, Qt::IntersectClip);
        painter.fillRect(QRectF(0, 0, bounds().width(), bounds().height()), QColor(0, 0, 0, 110));
    }
    painter.restore();
    return !drawn.isEmpty();
}

void MapView::drawAttribution(GraphicsContext& context, const QString& attribution)
{
    if (attribution.isEmpty())
        return;
    QPainter& painter = context.painter();
    painter.save();
    QFont font = Font::systemFont(10).qFont();
    painter.setFont(font);
    QFontMetricsF metrics(font);
    constexpr double padding = 3;
    double width = metrics.horizontalAdvance(attribution) + 2 * padding;
    double height = metrics.height() + padding;
    QRectF box(bounds().width() - width, bounds().height() - height, width, height);
    painter.fillRect(box, SystemColor::controlBackground().withAlphaComponent(0.8).qColor());
    painter.setPen(SystemColor::secondaryLabel().qColor());
    painter.drawText(box, Qt::AlignCenter, attribution);
    painter.restore();
}

Point MapView::localPoint(const Event& event) const { return convertPointFromView(event.locationInWindow(), nullptr); }

void MapView::mouseDown(const Event& event)
{
    Point point = localPoint(event);
    // The delegate is asked first. If it takes the press, the drags and the release go to it as
    // well and the map does not pan.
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
    // Measured from the start of the drag, so rounding does not build up and the same ground stays
    // under the pointer. Dragging 10 points to the right at a scale of 0.5 moves the area 20 map
    // points west.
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
    // A delta of 10 gives a factor of about 0.90, which zooms in, and -10 gives about 1.11. The
    // clamp takes over beyond about 69 in either direction, so one event at most halves or doubles
    // the width.
    zoomBy(std::clamp(std::pow(0.99, delta), 0.5, 2.0), localPoint(event));
}

void MapView::zoomBy(double factor, Point anchorInView)
{
    Point anchor = mapPointForViewPoint(anchorInView);
    double width = std::clamp(_visible.width() * factor, minimumMapSide, MapProjection::worldSize);
    // The ratio that remains after clamping also scales the height and the origin, so the
    // proportions hold and the anchor keeps its place on screen even at a zoom limit. In an area
    // from 0 to 1000 with the anchor at 250, halving gives 125 to 625, where 250 is still a
    // quarter of the way across.
    double applied = width / _visible.width();
    Rect zoomed{anchor.x - (anchor.x - _visible.minX()) * applied, anchor.y - (anchor.y - _visible.minY()) * applied,
                width, _visible.height() * applied};
    _visible = zoomed;
    _wanted = zoomed;
    setNeedsDisplay();
}

void MapView::keyDown(const Event& event)
{
    Point pan{0, 0};
    if (event.keyCode() == KeyCode::LeftArrow)
        pan.x = -bounds().width() / 4;
    else if (event.keyCode() == KeyCode::RightArrow)
        pan.x = bounds().width() / 4;
    else if (event.keyCode() == KeyCode::UpArrow)
        pan.y = -bounds().height() / 4;
    else if (event.keyCode() == KeyCode::DownArrow)
        pan.y = bounds().height() / 4;
    Point middle{bounds().width() / 2, bounds().height() / 2};
    if (pan.x != 0 || pan.y != 0) {
        // The pan is a quarter of the view in view points; dividing by the scale turns it into map
        // points.
        double scale = zoomScale();
        _visible.origin.x += pan.x / scale;
        _visible.origin.y += pan.y / scale;
        _wanted = _visible;
        setNeedsDisplay();
    } else if (event.characters() == u"+" || event.characters() == u"=") {
        zoomBy(0.5, middle);
    } else if (event.characters() == u"-") {
        zoomBy(2, middle);
    } else {
        View::keyDown(event);
    }
}

} // namespace Kit
