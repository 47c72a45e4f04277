// Positions from a fake GeoClue on the private bus, through the region
// monitor: entering and leaving, refusal, and no service at all.

#include "FakeServers.h"
#include "FakeServiceHost.h"

#include "Model/Bridging/LocationRegionMonitor.h"
#include "Platform/Services/GeoClueLocationSource.h"
#include "support/RegionTestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

using QuilloryTest::FakeGeoClueClient;
using QuilloryTest::FakeGeoClueLocation;
using QuilloryTest::FakeGeoClueManager;
using QuilloryTest::FakeServiceHost;
using QuilloryTest::waitUntil;

namespace {

// Serves a GeoClue manager and one client from the host's thread, next to the locations and active
// list of the region fixture. A test moves the position with moveTo and then polls, since the
// update comes back over the bus.
class GeoClueService : public QuilloryTest::RegionFixture {
protected:
    void SetUp() override
    {
        RegionFixture::SetUp();
        host = std::make_unique<FakeServiceHost>(QString::fromLatin1(GeoClueLocationSource::Service));
        ASSERT_TRUE(host->isServing());
        ASSERT_TRUE(host->registerObject(QStringLiteral("/org/freedesktop/GeoClue2/Manager"), new FakeGeoClueManager()));
        // The host owns the client; the pointer kept here is valid until the host is reset.
        ASSERT_TRUE(host->registerObject(FakeGeoClueManager::ClientPath, client = new FakeGeoClueClient()));
    }
    void TearDown() override
    {
        host.reset();
        RegionFixture::TearDown();
    }

    // Publishes a new location object and tells the client's listeners.
    void moveTo(double latitude, double longitude)
    {
        // Each fix gets a path of its own, ending in /Location/1, /Location/2 and so on, because
        // earlier location objects stay registered until the host goes.
        QString path = FakeGeoClueManager::ClientPath + QStringLiteral("/Location/%1").arg(++fixes);
        ASSERT_TRUE(host->registerObject(path, new FakeGeoClueLocation(latitude, longitude)));
        // Returns when the client has emitted its signal, which is before the source under test
        // has handled it.
        host->run([&, path] { client->setLocation(QDBusObjectPath(path)); });
    }

    FakeGeoClueClient* client = nullptr;
    int fixes = 0;
    std::unique_ptr<FakeServiceHost> host;
};

TEST_F(GeoClueService, ClientIsNamedAndFollowsThePosition)
{
    GeoClueLocationSource source(QDBusConnection::sessionBus());
    // Construction alone has to obtain the client and set its desktop id; nothing has been started
    // yet.
    ASSERT_TRUE(source.isAvailable()) << source.lastError();
    EXPECT_EQ(client->desktopId(), QStringLiteral("quillory"));
    // Whether following is allowed is learned only from the answer to Start.
    EXPECT_EQ(source.authorization(), LocationSource::Authorization::NotDetermined);
    source.startUpdatingLocation();
    // Checked without turning the event loop, so Start has to be answered by the time
    // startUpdatingLocation returns. The same holds for Stop below.
    EXPECT_TRUE(client->isStarted());
    EXPECT_EQ(source.authorization(), LocationSource::Authorization::Always);
    moveTo(52.52, 13.405);
    ASSERT_TRUE(waitUntil([&] { return source.currentLocation().has_value(); })) << source.lastError();
    EXPECT_DOUBLE_EQ(source.currentLocation()->latitude, 52.52);
    EXPECT_DOUBLE_EQ(source.currentLocation()->longitude, 13.405);
    source.stopUpdatingLocation();
    EXPECT_FALSE(client->isStarted());
}

// A region monitor over the GeoClue source, watching two locations.
class RegionsOverGeoClue : public GeoClueService {
protected:
    void SetUp() override
    {
        GeoClueService::SetUp();
        // The two places lie about 2 km apart: 0.01 degrees of latitude is about 1.1 km, and 0.025
        // degrees of longitude is about 1.7 km here. A position at one is thus outside the other.
        home = place(52.5200, 13.4050);
        office = place(52.5300, 13.3800);
        watch({home, office});
    }
    void TearDown() override
    {
        // The monitor points to the fixture's locations and active list and its source uses the
        // host's client, so it is destroyed before them.
        monitor.reset();
        GeoClueService::TearDown();
    }
    // Kept out of SetUp so that a test can prepare the client first, for example to refuse the
    // start.
    void startMonitor()
    {
        auto source = std::make_unique<GeoClueLocationSource>(QDBusConnection::sessionBus());
        monitor = std::make_unique<LocationRegionMonitor>(locations.get(), active.get(), std::move(source));
    }

    Location* home = nullptr;
    Location* office = nullptr;
    std::unique_ptr<LocationRegionMonitor> monitor;
};

TEST_F(RegionsOverGeoClue, EnteringAndLeavingFollowThePosition)
{
    startMonitor();
    EXPECT_EQ(monitor->source()->authorization(), LocationSource::Authorization::Always);
    // Without a position every watched location counts as active, so both are in the list before
    // the first fix.
    EXPECT_EQ(active->count(), 2u) << "following, but nothing known to be outside yet";
    // About 13 metres from home: roughly 11 north and 7 east.
    moveTo(52.5201, 13.4051);
    ASSERT_TRUE(waitUntil([&] { return isActive(home) && !isActive(office); }));
    moveTo(52.5300, 13.3801);
    ASSERT_TRUE(waitUntil([&] { return isActive(office); }));
    // Checked without another wait, so the fix that enters the office must have left home as well.
    EXPECT_FALSE(isActive(home));
    // About 500 km to the south, outside both regions.
    moveTo(48.0, 11.0);
    ASSERT_TRUE(waitUntil([&] { return active->count() == 0; }));
}

TEST_F(RegionsOverGeoClue, RefusedFollowingLeavesEveryLocationActive)
{
    // Has to be set before the monitor starts, because the refusal is given in answer to Start.
    client->denyStart = true;
    startMonitor();
    QCoreApplication::processEvents();
    // Lets 50 ms of events pass, so that a late change to the active list would show below.
    waitUntil([] { return false; }, 50);
    EXPECT_EQ(monitor->source()->authorization(), LocationSource::Authorization::Denied);
    // A refusal is treated like an unknown position: no location is taken out of the active list.
    EXPECT_EQ(active->count(), 2u);
    EXPECT_FALSE(static_cast<GeoClueLocationSource*>(monitor->source())->lastError().empty());
}

using GeoClueMissing = QuilloryTest::RegionFixture;

// Uses the region fixture alone, so nothing on the private bus owns the GeoClue name.
TEST_F(GeoClueMissing, NoServiceMeansEveryLocationIsActive)
{
    auto source = std::make_unique<GeoClueLocationSource>(QDBusConnection::sessionBus());
    EXPECT_FALSE(source->isAvailable());
    EXPECT_NE(source->lastError().find("GeoClue is not available"), std::string::npos) << source->lastError();
    // The locations are in place before the monitor is built, so the count below shows what its
    // construction does with them.
    watch({place(1, 2), place(3, 4)});
    LocationRegionMonitor monitor(locations.get(), active.get(), std::move(source));
    EXPECT_EQ(active->count(), 2u);
    EXPECT_FALSE(monitor.currentLocation());
    EXPECT_FALSE(monitor.isMonitoringLocation());
}

} // namespace
