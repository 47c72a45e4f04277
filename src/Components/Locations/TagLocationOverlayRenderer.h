#pragma once
// A location's region on the map: its disc, the dashed line to the radius
// handle on the disc's rightmost point, and the handles at the centre and
// there, each `handleSize` across on screen. The radius handle wins where
// the two handles overlap. Reads the location afresh at every use.

#include "Model/Bridging/LocationWrapper.h"
#include "Platform/Kit/MapView.h"

class TagLocationOverlayRenderer {
public:
    enum class State { normal, resizing, moving };

    explicit TagLocationOverlayRenderer(LocationWrapper* location) : _location(location) {}

    State state() const { return _state; }
    void setState(State state) { _state = state; }
    LocationWrapper* location() const { return _location.get(); }

    // The square of map points around the region.
    Kit::Rect boundingMapRect() const;
    // Which handle the map point is on at the zoom scale (screen points per map point).
    State hitTest(Kit::Point mapPoint, double zoomScale) const;
    // Both squares in map points at the zoom scale.
    Kit::Rect centreHandleMapRect(double zoomScale) const;
    Kit::Rect radiusHandleMapRect(double zoomScale) const;
    void draw(Kit::MapView& map, Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) const;

private:
    ZFoundation::ObjPtr<LocationWrapper> _location;
    State _state = State::normal;
};
