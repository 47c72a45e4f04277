/*
 * Turns mouse events on the map into edits of one location. A press stores the handle it hit as
 * the renderer's state, a drag reads that state to change either the coordinate or the radius, and
 * release commits, clears the state and refits the map. The renderer reads the location when it
 * draws, so a redraw is enough to show an edit; a different location needs updateOverlay.
 */
#include "Components/Locations/LocationViewController.h"

#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_CLASS(LocationViewController, Kit::ViewController)

namespace MP = Kit::MapProjection;
using State = TagLocationOverlayRenderer::State;

void LocationViewController::loadView()
{
    // The size the editor has under the locations field; the window's pane resizes it.
    _mapView = ZFoundation::adopt(new Kit::MapView({0, 0, 360, 240}));
    setView(_mapView.get());
}

void LocationViewController::viewDidLoad()
{
    Kit::ViewController::viewDidLoad();
    _mapView->setCornerRadius(3);
    _mapView->setDelegate(this);
    updateOverlay();
}

void LocationViewController::updateOverlay()
{
    // Without a map there is nothing to fit; viewDidLoad calls this again, so a location set
    // before the view loads still gets its overlay.
    if (!_mapView)
        return;
    _renderer.reset();
    if (_location)
        _renderer = std::make_unique<TagLocationOverlayRenderer>(_location.get());
    zoomToOverlay();
    _mapView->setNeedsDisplay();
}

void LocationViewController::zoomToOverlay()
{
    if (!_renderer || !_mapView)
        return;
    Kit::Rect square = _renderer->boundingMapRect();
    // Negative insets grow the rectangle: a side of 1000 gets 100 at each edge and becomes 1200.
    double margin = square.width() / 10;
    _mapView->setVisibleMapRect(square.insetBy(-margin, -margin));
    _mapView->setNeedsDisplay();
}

bool LocationViewController::mapViewMouseDown(Kit::MapView& map, Kit::Point point)
{
    if (!_renderer)
        return false;
    _renderer->setState(_renderer->hitTest(map.mapPointForViewPoint(point), map.zoomScale()));
    map.setNeedsDisplay();
    // False beside both handles, which leaves the press to the map for panning.
    return _renderer->state() != State::normal;
}

void LocationViewController::mapViewMouseDragged(Kit::MapView& map, Kit::Point point)
{
    if (!_renderer || !_location)
        return;
    Kit::Point pointer = map.mapPointForViewPoint(point);
    if (_renderer->state() == State::moving) {
        // The centre goes to the pointer itself; the pointer's offset within the handle at the
        // press is not kept.
        Kit::GeoCoordinate at = MP::coordinateForMapPoint(pointer);
        _location->setCoordinate({at.latitude, at.longitude});
    } else if (_renderer->state() == State::resizing) {
        Coordinate centre = _location->coordinate();
        // The distance counts in every direction, so dragging the handle up or left of the centre
        // also gives a positive radius.
        _location->setRadius(MP::metersBetweenMapPoints(MP::mapPointForCoordinate({centre.latitude, centre.longitude}),
                                                        pointer));
    }
    map.setNeedsDisplay();
}

void LocationViewController::mapViewMouseUp(Kit::MapView& map, Kit::Point)
{
    // A location without a database keeps its edit but commits nothing.
    if (_location)
        if (DatabaseWrapper* database = _location->database())
            database->commitChanges();
    if (_renderer)
        _renderer->setState(State::normal);
    map.setNeedsDisplay();
    // Fitting waits for the release, since rescaling during a drag would change the map point
    // under a still pointer.
    zoomToOverlay();
}

void LocationViewController::mapViewDrawOverlay(Kit::MapView& map, Kit::GraphicsContext& context,
                                                const Kit::Rect& dirtyRect)
{
    if (_renderer)
        _renderer->draw(map, context, dirtyRect);
}
