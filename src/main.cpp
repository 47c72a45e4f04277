// The program's entry: "--version" prints the version; anything else starts
// the desktop program, one instance per user and data folder.

#include "Components/MainWindow/AppDelegate.h"
#include "Controls/TagsIndicator/TagsIndicatorRenderer.h"
#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/LocationRegionMonitor.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/TextHash.h"
#include "Platform/Kit/ApplicationMain.h"
#include "Platform/Kit/MapTileLoader.h"
#include "Platform/Services/DBusNotifier.h"
#include "Platform/Services/DesktopServices.h"
#include "Platform/Services/VCardContactsProvider.h"

#include <cstdio>
#include <cstring>
#include <memory>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Quillory %s\n", QUILLORY_VERSION);
        return 0;
    }
    char instance[64];
    std::snprintf(instance, sizeof instance, "quillory-%016llx",
                  static_cast<unsigned long long>(Platform::hashUTF8(Platform::dataHome().c_str())));
    // Reminders go to the desktop's notification service; their clicks come back.
    MainDataProvider::setNotifierFactory([] { return std::make_unique<DBusNotifier>(); });
    int code = Kit::applicationMain(argc, argv, instance, [] {
        // The people tasks are delegated to: the vCard folder the settings
        // (and the arguments, read by now) name.
        ContactUtilities::setSharedStore(std::make_unique<VCardContactsProvider>());
        // Locations are watched over GeoClue (without it every one counts as
        // active); its authorisation picks the indicators' location icon.
        DesktopServices::installLocationMonitor();
        TagsIndicatorRenderer::setLocationAuthorizedAlways(LocationRegionMonitor::anyAuthorizedAlways);
        // Places for the locations field from the geocoder of the setting.
        DesktopServices::installMapSearch();
        // The map's tiles from the tile server of the setting, cached on disk.
        Kit::MapTileLoader::setShared(Kit::MapTileLoader::configured());
        return new AppDelegate();
    });
    // Its network requests and workers end while Qt's application is there.
    Kit::MapTileLoader::setShared(nullptr);
    return code;
}
