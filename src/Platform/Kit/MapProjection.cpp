/*
 * Converts between latitude and longitude in degrees and positions on the flat square map, and
 * measures ground distances there. Distances go back through the latitude because the map's scale
 * changes with it.
 */
#include "Platform/Kit/MapProjection.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Kit::MapProjection {

namespace {

constexpr double pi = std::numbers::pi;

double radians(double degrees) { return degrees * pi / 180; }
double degrees(double radians) { return radians * 180 / pi; }

double wrappedLongitude(double longitude)
{
    if (longitude >= -180 && longitude <= 180)
        return longitude;
    // std::fmod keeps the sign of its input: -190 gives -10, which is raised to 350 and ends as
    // 170. An exact 180 is returned unchanged above, but 540 becomes -180.
    double wrapped = std::fmod(longitude + 180, 360);
    return (wrapped < 0 ? wrapped + 360 : wrapped) - 180;
}

} // namespace

Point mapPointForCoordinate(GeoCoordinate coordinate)
{
    double latitude = radians(std::clamp(coordinate.latitude, -maximumLatitude, maximumLatitude));
    double x = (wrappedLongitude(coordinate.longitude) + 180) / 360 * worldSize;
    double y = (1 - std::asinh(std::tan(latitude)) / pi) / 2 * worldSize;
    return {x, y};
}

GeoCoordinate coordinateForMapPoint(Point mapPoint)
{
    double longitude = wrappedLongitude(mapPoint.x / worldSize * 360 - 180);
    double y = std::clamp(mapPoint.y, 0.0, worldSize);
    double latitude = degrees(std::atan(std::sinh(pi * (1 - 2 * y / worldSize))));
    return {latitude, longitude};
}

double mapPointsPerMeterAtLatitude(double latitude)
{
    double clamped = radians(std::clamp(latitude, -maximumLatitude, maximumLatitude));
    // The map stretches by 1 / cos: about 6.7 map points per metre at the equator and twice that
    // at 60 degrees.
    return worldSize / (2 * pi * earthRadius * std::cos(clamped));
}

double metersBetweenMapPoints(Point a, Point b)
{
    double middle = coordinateForMapPoint({(a.x + b.x) / 2, (a.y + b.y) / 2}).latitude;
    return std::hypot(b.x - a.x, b.y - a.y) / mapPointsPerMeterAtLatitude(middle);
}

} // namespace Kit::MapProjection
