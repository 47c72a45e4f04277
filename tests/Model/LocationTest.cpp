// Delegates, locations, the location manager and the active locations.

#include "support/FakeLocationMonitor.h"
#include "support/NotificationCounter.h"
#include "support/TaskModelSupport.h"

#include "Database/Model.h"
#include "Model/LocationManager.h"
#include "Platform/Core/Paths.h"
#include "Model/TaskModelKeys.h"

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace TaskModelTest {

using QuilloryTest::MonitorFactoryScope;
using QuilloryTest::NotificationCounter;

using LocationTest = TaskModelFixture;

// Each pair holds the radius given and the one read back: below 100 becomes 100, above 50000
// becomes 50000, and 1234.5 passes unchanged.
TEST_F(LocationTest, RadiusIsClampedToItsRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so it needs its own case; it must land on the lower
    // bound. The infinities go to the nearer end.
    const std::vector<std::pair<double, double>> cases = {
        {50, 100}, {100, 100}, {1234.5, 1234.5}, {50000, 50000}, {80000, 50000},
        {nan, 100}, {-inf, 100}, {inf, 50000}, {-5, 100},
    };
    auto* place = create<Location>(DataManager::locationEntity());
    for (auto [given, stored] : cases) {
        place->setRadius(given);
        EXPECT_EQ(place->radius(), stored) << given;
    }
    // The commit comes after the loop, so the row holds just the last case's result, -5 raised to
    // 100.
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql("SELECT radius FROM locations"), "100.0\n");
}

TEST_F(LocationTest, ANewLocationStartsWhereTheUserIs)
{
    struct Case {
        const char* name;
        bool withMonitor;
        std::optional<Coordinate> position;
        double latitude, longitude;
    };
    const std::vector<Case> cases = {
        {"known position", true, Coordinate{52.52, 13.405}, 52.52, 13.405},
        {"no fix yet", true, std::nullopt, 0, 0},
        {"no location service", false, std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The scope ends with its iteration, so one case's position cannot leak into the next.
        // Left empty, it stands for having no location service.
        std::optional<MonitorFactoryScope> scope;
        if (c.withMonitor)
            scope.emplace(c.position);
        // The reopen follows the scope's setup, so what it builds meets this case's monitor and
        // not the previous one's.
        reopen();
        auto* place = create<Location>(DataManager::locationEntity());
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->latitude(), c.latitude);
        EXPECT_EQ(place->longitude(), c.longitude);
        // Even without a known position the coordinate is stored as 0, 0 and not left missing,
        // unlike the location made without a data manager below.
        EXPECT_TRUE(place->hasValue(TaskModelKeys::latitude()));
        place->setTitle(str("Office").get());
        place->setCoordinate(48.1, 11.6);
        EXPECT_EQ(place->latitude(), 48.1);
        EXPECT_EQ(place->longitude(), 11.6);
    }
    // A database without a data manager gives a new location no coordinate.
    auto plain = adopt(new ZCRDT::CRDTDatabase());
    plain->init(folder.file("plain.sqlite").c_str(), Platform::bundleResourcePath("main", "crdt")->c_str());
    ASSERT_TRUE(plain->isOpen());
    auto* loose = dynamic_cast<Location*>(plain->createObject(plain->model()->entityNamedCString("location")));
    // The cast gives null both for a failed creation and for an object of another class, so this
    // one check covers both.
    ASSERT_NE(loose, nullptr);
    EXPECT_FALSE(loose->hasValue(TaskModelKeys::latitude()));
}

TEST_F(LocationTest, DelegatesKeepANameAndMaybeAContact)
{
    auto* typed = create<Delegate>(DataManager::delegateEntity());
    typed->setName(str("Alex").get());
    auto* contact = create<Delegate>(DataManager::delegateEntity());
    contact->setName(str("Sam Doe").get());
    contact->setContactsIdentifier(str("4A1B:ABPerson").get());
    ASSERT_TRUE(commit());
    EXPECT_EQ(typed->name()->utf8(), "Alex");
    // A delegate whose identifier was never set reads back null, not an empty string.
    EXPECT_EQ(typed->contactsIdentifier(), nullptr);
    EXPECT_EQ(contact->contactsIdentifier()->utf8(), "4A1B:ABPerson");
}

TEST_F(LocationTest, ActiveLocationsChangeOnlyWhenSomethingChanges)
{
    ActiveLocationsContainer* active = manager->locationManager()->activeLocationsContainer();
    EXPECT_EQ(manager->locationManager()->activeLocationsContainer(), active);
    EXPECT_FALSE(active->supportsSectioning());
    auto* home = create<Location>(DataManager::locationEntity());
    auto* work = create<Location>(DataManager::locationEntity());
    // Counting starts before the first addition, so the totals below cover each change from the
    // empty container on.
    NotificationCounter posts(active->changeNotification());
    active->addLocation(home);
    // Adding a location already present neither adds a second row nor posts.
    active->addLocation(home);
    EXPECT_EQ(active->count(), 1u);
    EXPECT_EQ(posts.count, 1);
    active->addLocation(work);
    EXPECT_EQ(active->objectAtIndex(1), work);
    EXPECT_EQ(active->recordAtIndex(0).object.get(), home);
    EXPECT_EQ(active->auxValue(0, TaskModelKeys::title()), nullptr);
    // Two locations are held, so index 2 is just past the end and gives null.
    EXPECT_EQ(active->objectAtIndex(2), nullptr);
    active->removeLocation(home);
    // Three posts so far: home added, work added, home removed. The repeated addition counted for
    // nothing.
    EXPECT_EQ(posts.count, 3);
    EXPECT_EQ(active->objectAtIndex(0), work);
    // Home is already gone, so removing it again leaves the post count at 3.
    active->removeLocation(home);
    EXPECT_EQ(posts.count, 3);
    active->removeAllLocations();
    EXPECT_EQ(active->count(), 0u);
    EXPECT_EQ(posts.count, 4);
}

TEST(ActiveLocationsThreads, CountAppendAndRemoveFromSeveralThreads)
{
    auto active = adopt(new ActiveLocationsContainer());
    std::vector<ObjPtr<Location>> places;
    for (int i = 0; i < 64; ++i)
        places.push_back(adopt(new Location()));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread t takes places t, t + 4, t + 8 and so on, 16 each. No two threads touch the
            // same location; what they share is the container.
            for (int round = 0; round < 200; ++round)
                for (int i = t; i < 64; i += 4) {
                    active->addLocation(places[i].get());
                    (void)active->count();
                    // Even rounds leave the place in, so the next odd round adds a duplicate
                    // before removing it. The last round, 199, is odd, which is why the container
                    // ends empty.
                    if (round % 2)
                        active->removeLocation(places[i].get());
                }
        });
    // The threads use the container and the places by reference, so they must finish before the
    // final count and before those locals go away.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(active->count(), 0u);
}

} // namespace TaskModelTest
