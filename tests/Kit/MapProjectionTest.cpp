// Web Mercator over a world of 2^28 map points: known points forward and
// back, the scale in map points per metre, and distances measured with it.

#include "Platform/Kit/MapProjection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace MP = Kit::MapProjection;

struct ProjectionCase {
    const char* name;
    double latitude, longitude;
    double x, y;
    // Back from the map point (the date line wraps to its western side).
    double backLatitude, backLongitude;
};

TEST(MapProjection, KnownPointsProjectAndComeBack)
{
    const double w = MP::worldSize;
    // y of 60 degrees north: (1 - asinh(tan 60°) / pi) / 2 of the world.
    const double north60 = (1 - std::asinh(std::tan(60 * M_PI / 180)) / M_PI) / 2 * w;
    const ProjectionCase cases[] = {
        {"equator at Greenwich", 0, 0, w / 2, w / 2, 0, 0},
        {"60 degrees north, 90 east", 60, 90, w * 3 / 4, north60, 60, 90},
        {"60 degrees south, 90 west", -60, -90, w / 4, w - north60, -60, -90},
        {"the date line, west side", 0, -180, 0, w / 2, 0, -180},
        {"the date line, east side", 0, 180, w, w / 2, 0, 180},
        {"past the date line wraps", 10, 190, w * 370 / 360 - w, (1 - std::asinh(std::tan(10 * M_PI / 180)) / M_PI) / 2 * w, 10, -170},
        {"the pole is held at the edge", 90, 0, w / 2, 0, MP::maximumLatitude, 0},
    };
    for (const ProjectionCase& c : cases) {
        Kit::Point p = MP::mapPointForCoordinate({c.latitude, c.longitude});
        EXPECT_NEAR(p.x, c.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.y, 1e-3) << c.name;
        Kit::GeoCoordinate back = MP::coordinateForMapPoint(p);
        EXPECT_NEAR(back.latitude, c.backLatitude, 1e-9) << c.name;
        EXPECT_NEAR(back.longitude, c.backLongitude, 1e-9) << c.name;
    }
}

TEST(MapProjection, TheScaleDoublesAtSixtyDegreesAndDistancesFollowIt)
{
    double equator = MP::mapPointsPerMeterAtLatitude(0);
    EXPECT_NEAR(equator, MP::worldSize / (2 * M_PI * MP::earthRadius), 1e-12);
    EXPECT_NEAR(MP::mapPointsPerMeterAtLatitude(60) / equator, 2.0, 1e-9) << "cos 60° = 1/2";
    EXPECT_NEAR(MP::mapPointsPerMeterAtLatitude(-60), MP::mapPointsPerMeterAtLatitude(60), 1e-12);

    // 1000 m east of a point at the equator and at 60 degrees north.
    for (double latitude : {0.0, 60.0}) {
        Kit::Point centre = MP::mapPointForCoordinate({latitude, 10});
        Kit::Point east{centre.x + 1000 * MP::mapPointsPerMeterAtLatitude(latitude), centre.y};
        EXPECT_NEAR(MP::metersBetweenMapPoints(centre, east), 1000, 0.01) << latitude;
        EXPECT_NEAR(MP::metersBetweenMapPoints(east, centre), 1000, 0.01) << latitude;
    }
    // One degree of longitude at the equator is about 111.3 km on this sphere.
    Kit::Point a = MP::mapPointForCoordinate({0, 0});
    Kit::Point b = MP::mapPointForCoordinate({0, 1});
    EXPECT_NEAR(MP::metersBetweenMapPoints(a, b), 2 * M_PI * MP::earthRadius / 360, 0.01);
}

} // namespace
