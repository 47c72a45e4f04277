/*
 * Computes the great-circle distance in metres between two points given in degrees.
 */
#include "Model/Bridging/LocationSource.h"

#include <algorithm>
#include <cmath>

double distanceBetween(Coordinate a, Coordinate b)
{
    constexpr double earthRadius = 6371008.8;
    constexpr double radians = M_PI / 180.0;
    double dLatitude = (b.latitude - a.latitude) * radians;
    double dLongitude = (b.longitude - a.longitude) * radians;
    double h = std::sin(dLatitude / 2) * std::sin(dLatitude / 2) +
               std::cos(a.latitude * radians) * std::cos(b.latitude * radians) * std::sin(dLongitude / 2) *
                   std::sin(dLongitude / 2);
    // Rounding can carry h just past 1 for opposite points, and asin would then return NaN.
    return 2 * earthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}
