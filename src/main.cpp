#include "Platform/Core/Paths.h"
#include "Platform/Core/ProcessArguments.h"
#include "Platform/Core/UserDefaults.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    Platform::setProcessArguments(argc, argv);
    if (auto defaults = Platform::bundleResourcePath("Defaults", "json"))
        Platform::UserDefaults::standard().registerDefaultsFromFile(*defaults);
    std::printf("Quillory %s\n", QUILLORY_VERSION);
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0)
        return 0;
    std::printf("The desktop interface is not built yet; this build holds the model libraries and their tests.\n");
    return 0;
}
