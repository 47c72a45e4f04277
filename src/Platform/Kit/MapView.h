#pragma once
// A map in Web Mercator: the visible part of the world as a rectangle of
// map points fitted to the bounds, drawn as the tiles of the shared tile
// loader over a plain grid of meridians and parallels, which shows where a
// tile is missing (still on its way, rejected, the network out, or no
// loader). A missing tile borrows the part of a coarser one held in memory;
// in the dark appearance the tiles are dimmed. While tiles show, the
// loader's attribution is drawn in the bottom right corner. One overlay is
// drawn over the tiles; with a corner radius the map is drawn inside a
// rounded rectangle with a hairline outline. A press that the delegate does
// not take pans the map; the scroll wheel zooms about the pointer. A map
// that takes keys becomes first responder on a click: the arrows pan it by
// a quarter of the view, + and - zoom about its middle. Flipped: y grows
// downwards, as map points do. Drawing asks only for what is in memory.

#include "Platform/Kit/MapProjection.h"
#include "Platform/Kit/MapTileLoader.h"
#include "Platform/Kit/View.h"

#include <functional>
#include <memory>

namespace Kit {

class MapView;

class MapViewDelegate {
public:
    virtual ~MapViewDelegate() = default;
    // A press at the point (view coordinates); true takes it, and the drag and
    // the release go to the delegate instead of panning.
    virtual bool mapViewMouseDown(MapView& map, Point point) = 0;
    virtual void mapViewMouseDragged(MapView& map, Point point) = 0;
    virtual void mapViewMouseUp(MapView& map, Point point) = 0;
    // Draws the overlay in view coordinates over the grid.
    virtual void mapViewDrawOverlay(MapView& map, GraphicsContext& context, const Rect& dirtyRect) = 0;
};

class MapView : public View {
    ZF_CLASS(MapView)
public:
    explicit MapView(const Rect& frame = {});

    bool isFlipped() const override { return true; }
    // Off at first: a map under a field (an overlay editor) leaves it the keys.
    void setTakesKeys(bool takesKeys) { _takesKeys = takesKeys; }
    bool acceptsFirstResponder() const override { return _takesKeys; }
    void keyDown(const Event& event) override;
    // Zooms by the factor (above 1 shows more of the world) about the view point.
    void zoomBy(double factor, Point anchor);
    double cornerRadius() const { return _cornerRadius; }
    void setCornerRadius(double radius);
    void setDelegate(MapViewDelegate* delegate) { _delegate = delegate; }

    const Rect& visibleMapRect() const { return _visible; }
    // Shows at least the rectangle, centred, widened to the bounds' proportions.
    void setVisibleMapRect(const Rect& mapRect);
    // Screen points per map point.
    double zoomScale() const;
    Point mapPointForViewPoint(Point point) const;
    Point viewPointForMapPoint(Point mapPoint) const;
    Rect viewRectForMapRect(const Rect& mapRect) const;
    // Degrees between the grid's lines at the current zoom.
    double gridSpacing() const;
    // The zoom of the tiles drawn: the one whose tiles come nearest 256 points wide.
    int tileZoom() const;
    // The tiles the visible rectangle covers at that zoom, the middle ones last.
    std::vector<MapTileKey> visibleTiles() const;

    void drawRect(GraphicsContext& context, const Rect& dirtyRect) override;
    void mouseDown(const Event& event) override;
    void mouseDragged(const Event& event) override;
    void mouseUp(const Event& event) override;
    void scrollWheel(const Event& event) override;
    void resizeSubviewsWithOldSize(Size oldSize) override;

private:
    Point localPoint(const Event& event) const;
    void drawGrid(GraphicsContext& context);
    // Whether any tile was drawn.
    bool drawTiles(GraphicsContext& context, MapTileLoader& loader);
    void drawAttribution(GraphicsContext& context, const QString& attribution);

    MapViewDelegate* _delegate = nullptr;
    double _cornerRadius = 0;
    bool _takesKeys = false;
    Rect _visible{0, 0, MapProjection::worldSize, MapProjection::worldSize};
    Rect _wanted = _visible;
    bool _delegateTracking = false;
    std::optional<Point> _panStart;
    Rect _panStartRect;
    // Redraws when tiles arrive; the loader holds it weakly.
    std::shared_ptr<const std::function<void()>> _tileArrival;
    uint64_t _observedLoader = 0; // its serial
};

} // namespace Kit
