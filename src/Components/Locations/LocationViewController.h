#pragma once
// One location's region on a map: dragging the centre handle moves it,
// dragging the handle on its right edge sets the radius (the model holds it
// to 100 ... 50 000 metres). The location changes while the pointer moves
// and is committed once, on release; the map then fits the region. A press
// beside the handles pans the map and commits nothing. Hosts set the
// location, then call updateOverlay. Main thread only.

#include "Components/Locations/TagLocationOverlayRenderer.h"
#include "Platform/Kit/MapView.h"
#include "Platform/Kit/ViewController.h"

#include <memory>

class LocationViewController : public Kit::ViewController, public Kit::MapViewDelegate {
    ZF_CLASS(LocationViewController)
public:
    static constexpr const char* storyboardIdentifier = "NewLocationViewController";

    LocationViewController() = default;

    LocationWrapper* location() const { return _location.get(); }
    void setLocation(LocationWrapper* location) { _location = location; }
    Kit::MapView* mapView() const { return _mapView.get(); }
    TagLocationOverlayRenderer* renderer() const { return _renderer.get(); }

    // Replaces the overlay with one of the location (none without) and fits it.
    void updateOverlay();
    // Shows the region's square grown by a tenth of its side on every side.
    void zoomToOverlay();

    bool mapViewMouseDown(Kit::MapView& map, Kit::Point point) override;
    void mapViewMouseDragged(Kit::MapView& map, Kit::Point point) override;
    void mapViewMouseUp(Kit::MapView& map, Kit::Point point) override;
    void mapViewDrawOverlay(Kit::MapView& map, Kit::GraphicsContext& context, const Kit::Rect& dirtyRect) override;

    void loadView() override;
    void viewDidLoad() override;

private:
    ZFoundation::ObjPtr<LocationWrapper> _location;
    ZFoundation::ObjPtr<Kit::MapView> _mapView;
    std::unique_ptr<TagLocationOverlayRenderer> _renderer;
};
