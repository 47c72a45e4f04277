#pragma once
// A place the map search found, as the location picker lists it: the
// source of a new location and a chip titled with the place's name.

#include "Controls/TextualPickerView/TokenInterface.h"
#include "Foundation/FoundationClass.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/MapSearchProvider.h"

class MapItem : public ZFoundation::Object, public LocationInterface, public TokenInterface {
    ZF_CLASS(MapItem)
public:
    explicit MapItem(MapPlace place) : _place(std::move(place)) {}

    const MapPlace& place() const { return _place; }
    std::u16string title() const override { return _place.name; }
    Coordinate coordinate() const override { return _place.coordinate; }
    double radius() const override { return _place.radius; }
    std::u16string tokenTitle() const override { return _place.name; }
    // Locality, administrative area and country, each once, joined with ", ".
    std::u16string subtitle() const;

private:
    MapPlace _place;
};
