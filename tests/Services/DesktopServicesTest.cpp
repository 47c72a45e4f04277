// The program's start with this desktop's services installed, on a bus
// that has none of them: everything starts and nothing is lost.

#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/LocationRegionMonitor.h"
#include "Model/Bridging/NotificationsManager.h"
#include "Model/DataManager.h"
#include "Model/LocationManager.h"
#include "Platform/Services/DBusNotifier.h"
#include "Platform/Services/DesktopServices.h"
#include "Platform/Services/GeoClueLocationSource.h"
#include "support/FacadeTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(DesktopServices, StartWithoutAnyServiceRunning)
{
    FacadeTest::DefaultDatabaseScope scope;
    DesktopServices::install(QDBusConnection::sessionBus(), QDBusConnection::sessionBus());
    {
        MainDataProvider facade;
        ASSERT_TRUE(facade.init());
        ASSERT_NE(facade.notificationsManager(), nullptr);
        EXPECT_NE(dynamic_cast<DBusNotifier*>(facade.notificationsManager()->notifier()), nullptr);
        auto* monitor = dynamic_cast<LocationRegionMonitor*>(facade.dataManager()->locationManager()->monitor());
        ASSERT_NE(monitor, nullptr);
        EXPECT_FALSE(monitor->source()->isAvailable());
        EXPECT_EQ(facade.dataManager()->locationManager()->currentCoordinate().latitude, 0);
        // The vCard folder under the data home does not exist yet.
        EXPECT_FALSE(ContactUtilities::hasAccess());
        EXPECT_EQ(facade.contactsProvider(), ContactUtilities::sharedStore());
    }
    DesktopServices::uninstall();
}

} // namespace
