#pragma once
// Web Mercator as the location map uses it: the world is a square of
// `worldSize` map points, x growing east from the date line at 180 degrees
// west, y growing south from the north edge at about 85.05 degrees north.
// Latitudes beyond that edge are held at it; longitudes are wrapped into
// -180 ... 180. Distances in metres are measured on a sphere of the WGS 84
// equatorial radius at the scale of the middle latitude, which holds for
// the short distances of a location's radius.

#include "Platform/Kit/Geometry.h"

namespace Kit {

struct GeoCoordinate {
    double latitude = 0;
    double longitude = 0;
};

namespace MapProjection {

inline constexpr double worldSize = 268435456.0; // 2^28
inline constexpr double earthRadius = 6378137.0;
inline constexpr double maximumLatitude = 85.0511287798066;

Point mapPointForCoordinate(GeoCoordinate coordinate);
GeoCoordinate coordinateForMapPoint(Point mapPoint);
// Map points per metre along the ground at the latitude.
double mapPointsPerMeterAtLatitude(double latitude);
double metersBetweenMapPoints(Point a, Point b);

} // namespace MapProjection
} // namespace Kit
