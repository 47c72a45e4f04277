// Region monitoring with a simulated source: the active set by position and
// authorisation, rebuilding on changes of the watched locations, and the
// ordering of regions by distance.

#include "Model/Bridging/LocationRegionMonitor.h"
#include "Model/Bridging/SimulatedLocationSource.h"
#include "Platform/Core/NotificationCenter.h"
#include "support/RegionTestSupport.h"

#include <gtest/gtest.h>

using Authorization = LocationSource::Authorization;

namespace {

// Sets up a simulated location source that a test steers by permission, availability and position,
// and a monitor that turns those into a set of active locations. The source belongs to the fixture
// until start() hands it to the monitor; the plain pointer kept beside it goes on steering it
// afterwards. Whatever a test sets before start() is state the monitor has to take up when it is
// made, and what is set later reaches it as a change.
class Regions : public QuilloryTest::RegionFixture {
protected:
    void SetUp() override
    {
        RegionFixture::SetUp();
        auto owned = std::make_unique<SimulatedLocationSource>();
        source = owned.get();
        ownedSource = std::move(owned);
    }
    void TearDown() override
    {
        // The monitor was given plain pointers to the location list and active set held by the
        // base fixture, so it has to go before the base tears down.
        monitor.reset();
        RegionFixture::TearDown();
    }
    void start()
    {
        // Moves the source into the monitor, so this works once per test: a second call would pass
        // a null source.
        monitor = std::make_unique<LocationRegionMonitor>(locations.get(), active.get(), std::move(ownedSource));
    }
    // Watches `count` locations of 100 m along the equator, 0.1 degrees apart.
    std::vector<Location*> watchRow(size_t count)
    {
        // A tenth of a degree on the equator is about 11 km, far more than the 100 m radius. No
        // two regions overlap, so a position can lie in one of them at most.
        std::vector<Location*> row;
        for (size_t i = 0; i < count; ++i)
            row.push_back(place(0, 0.1 * static_cast<double>(i), 100));
        watch(row);
        return row;
    }
    std::vector<std::string> identifiers() const
    {
        std::vector<std::string> ids;
        for (const CircularRegion& region : monitor->monitoredRegions())
            ids.push_back(region.identifier);
        return ids;
    }

    SimulatedLocationSource* source = nullptr;
    std::unique_ptr<LocationSource> ownedSource;
    std::unique_ptr<LocationRegionMonitor> monitor;
};

TEST_F(Regions, WithoutPermissionOrServiceEveryLocationIsActive)
{
    struct Case {
        const char* name;
        bool available;
        Authorization authorization;
        bool monitoring;
    };
    // The last case grants permission but has no service, and following stays off. The first two
    // have the service but no permission, and following is on although no region is watched.
    const Case cases[] = {
        {"not asked yet", true, Authorization::NotDetermined, true},
        {"refused", true, Authorization::Denied, true},
        {"no service", false, Authorization::Always, false},
    };
    watch({place(10, 10), place(20, 20), place(30, 30)});
    for (const Case& c : cases) {
        auto simulated = std::make_unique<SimulatedLocationSource>();
        simulated->setAvailable(c.available);
        simulated->setAuthorization(c.authorization);
        // This position is far from all three places. If it were used without permission the
        // active set would be empty, so a count of 3 shows that it is not.
        simulated->moveTo({50, 50});
        // Taken before the move below leaves simulated null. It is read only while the monitor
        // that received the source still exists.
        SimulatedLocationSource* used = simulated.get();
        monitor = std::make_unique<LocationRegionMonitor>(locations.get(), active.get(), std::move(simulated));
        EXPECT_EQ(active->count(), 3u) << c.name;
        EXPECT_TRUE(monitor->monitoredRegions().empty()) << c.name;
        EXPECT_EQ(monitor->isMonitoringLocation(), c.monitoring) << c.name;
        EXPECT_EQ(used->isUpdating(), c.monitoring) << c.name;
        monitor.reset();
        EXPECT_EQ(active->count(), 0u) << c.name << ": a monitor going away empties its set";
    }
}

TEST_F(Regions, NoLocationsStopsFollowing)
{
    source->setAuthorization(Authorization::Always);
    start();
    // Permission alone does not start following. It begins with the first watched location and
    // ends when the list is empty again.
    EXPECT_FALSE(monitor->isMonitoringLocation());
    watch({place(1, 1)});
    EXPECT_TRUE(monitor->isMonitoringLocation());
    watch({});
    EXPECT_FALSE(monitor->isMonitoringLocation());
    EXPECT_FALSE(source->isUpdating());
}

TEST_F(Regions, EnteringAndLeavingFollowThePosition)
{
    // The two places lie about 2 km apart with radii of 200 and 300 m, so no position can be
    // inside both.
    Location* home = place(52.5200, 13.4050, 200);
    Location* office = place(52.5300, 13.3800, 300);
    watch({home, office});
    start();
    EXPECT_EQ(active->count(), 2u);

    int authorisationPosts = 0;
    Platform::NotificationObservation observation;
    observation.observe(LocationRegionMonitor::AuthorizationStatusDidChangeNotification, nullptr,
                        [&](const std::string&, const void*) { ++authorisationPosts; });
    source->setAuthorization(Authorization::Always);
    EXPECT_EQ(authorisationPosts, 1);
    EXPECT_EQ(active->count(), 2u) << "no position yet: nothing known to be outside";

    // The first step is about 13 m from home and the third about 20 m from the office. The fourth
    // is outside both, and the last enters home again from outside.
    const struct {
        Coordinate at;
        bool home, office;
    } walk[] = {
        {{52.5201, 13.4051}, true, false},
        // About 180 m from home's centre: still inside its 200 m.
        {{52.5216, 13.4050}, true, false},
        {{52.5300, 13.3803}, false, true},
        {{48.0, 11.0}, false, false},
        {{52.5200, 13.4050}, true, false},
    };
    for (const auto& step : walk) {
        source->moveTo(step.at);
        EXPECT_EQ(isActive(home), step.home) << step.at.latitude;
        EXPECT_EQ(isActive(office), step.office) << step.at.latitude;
    }
    // The position lost, then found again.
    source->losePosition();
    EXPECT_EQ(active->count(), 2u) << "position lost: nothing known to be outside";
    source->moveTo({52.5300, 13.3803});
    EXPECT_FALSE(isActive(home));
    EXPECT_TRUE(isActive(office));
    // Reported inside again: still once.
    source->moveTo({52.5200, 13.4050});
    EXPECT_EQ(active->count(), 1u);

    source->setAuthorization(Authorization::Denied);
    // The position is still known and lies in home, yet losing the permission makes both places
    // active again.
    EXPECT_EQ(active->count(), 2u);
    EXPECT_EQ(authorisationPosts, 2);
}

TEST_F(Regions, RebuiltOnlyWhenTheWatchedLocationsChange)
{
    Location* a = place(0, 0);
    Location* b = place(0, 1);
    watch({a, b});
    // Permission and position are set before the monitor exists, so it must read them when it is
    // made and not wait for a change.
    source->setAuthorization(Authorization::Always);
    source->moveTo({0, 0});
    start();
    std::vector<std::string> before = identifiers();
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(monitor->locationForRegion(before[0]), a);

    // Moving about keeps the regions.
    source->moveTo({0, 0.5});
    // At 0.9 the second location has become the nearer one. Sorting anew on this move would swap
    // the two identifiers, and the comparison below would fail.
    source->moveTo({0, 0.9});
    EXPECT_EQ(identifiers(), before);

    // A location gone: new regions, and the map forgets the old ones.
    watch({b});
    ASSERT_EQ(identifiers().size(), 1u);
    // The location that stays gets a new identifier too. A late event for an old region therefore
    // finds no location instead of a wrong one.
    EXPECT_NE(identifiers()[0], before[1]);
    EXPECT_EQ(monitor->locationForRegion(before[0]), nullptr);
    EXPECT_EQ(monitor->locationForRegion(before[1]), nullptr);
    EXPECT_EQ(monitor->locationForRegion(identifiers()[0]), b);
    EXPECT_EQ(monitor->locationForRegion("not a region"), nullptr);
}

TEST_F(Regions, NearestFirstWithTiesInTheirOrder)
{
    source->setAuthorization(Authorization::Always);
    source->moveTo({0, 0});
    start();
    std::vector<CircularRegion> regions = {
        {"far", {0, 3}, 100}, {"east", {0, 1}, 100}, {"west", {0, -1}, 100}, {"here", {0, 0}, 100},
        {"north", {1, 0}, 100},
    };
    // Distances are taken from the source's current position, {0, 0}. East stands before west in
    // the input and ties with it, so equal distances must keep the order given.
    monitor->sortByDistance(regions);
    std::vector<std::string> order;
    for (const CircularRegion& region : regions)
        order.push_back(region.identifier);
    // east and west lie at the same distance; north is nearly as far.
    EXPECT_EQ(order, (std::vector<std::string>{"here", "east", "west", "north", "far"}));
}

TEST_F(Regions, OnlyTheNearestAreWatchedAndTheSetFollowsTheUser)
{
    // Five more than can be watched at once, so some of the row is always left without a region.
    std::vector<Location*> row = watchRow(LocationRegionMonitor::MaximumRegions + 5);
    source->setAuthorization(Authorization::Always);
    source->moveTo({0, 0});
    start();
    ASSERT_EQ(monitor->monitoredRegions().size(), LocationRegionMonitor::MaximumRegions);
    EXPECT_TRUE(isActive(row.front()));
    std::vector<std::string> near = identifiers();

    // Walking to the far end brings the last locations in.
    source->moveTo({0, 0.1 * static_cast<double>(row.size() - 1)});
    // Here a move alone changes the regions, unlike with two locations, because not all of the row
    // fits into the limit.
    EXPECT_NE(identifiers(), near);
    EXPECT_TRUE(isActive(row.back()));
    EXPECT_FALSE(isActive(row.front()));
    EXPECT_EQ(active->count(), 1u);

    // With the position lost every location counts again, unwatched ones
    // too; the next position keeps only the one the user is in.
    source->losePosition();
    // The active set is larger than the set of regions here, so it cannot be built from the
    // regions alone.
    EXPECT_EQ(active->count(), row.size());
    source->moveTo({0, 0});
    EXPECT_EQ(active->count(), 1u);
    EXPECT_TRUE(isActive(row.front()));
}

// Following is granted before the first position arrives (the desktop's
// service answers so): every location stays active until it does.
TEST_F(Regions, GrantedBeforeTheFirstPositionEveryLocationStaysActive)
{
    std::vector<Location*> row = watchRow(LocationRegionMonitor::MaximumRegions + 2);
    source->setAuthorization(Authorization::Always);
    start();
    // With two locations above the limit, this count fails if the watched ones alone are made
    // active while the position is unknown.
    EXPECT_EQ(active->count(), row.size());
    source->moveTo({0, 0});
    // The first position also has to clear the locations that have no region, since they were
    // active until now.
    EXPECT_EQ(active->count(), 1u);
    EXPECT_TRUE(isActive(row.front()));
}

} // namespace
