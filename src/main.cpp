// The program's entry: "--version" prints the version; anything else starts
// the desktop program, one instance per user and data folder.

#include "Components/MainWindow/AppDelegate.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/TextHash.h"
#include "Platform/Kit/ApplicationMain.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Quillory %s\n", QUILLORY_VERSION);
        return 0;
    }
    char instance[64];
    std::snprintf(instance, sizeof instance, "quillory-%016llx",
                  static_cast<unsigned long long>(Platform::hashUTF8(Platform::dataHome().c_str())));
    return Kit::applicationMain(argc, argv, instance, [] { return new AppDelegate(); });
}
