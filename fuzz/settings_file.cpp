// Feeds arbitrary bytes as a settings file, reads every kind of value and
// writes the suite back (the writer walks whatever was loaded).
#include "MaxLength.h"
#include "Platform/Core/UserDefaults.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

const std::string& settingsFile()
{
    static std::string path = [] {
        char pattern[] = "/tmp/fuzz-settings-XXXXXX";
        std::string folder = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        return Platform::configurationDirectory() + "/fuzz.json";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = settingsFile();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Platform::UserDefaults defaults("fuzz");
    for (const char* key : {"a", "b", "n", "x"}) {
        (void)defaults.stringForKey(key);
        (void)defaults.boolForKey(key);
        (void)defaults.integerForKey(key);
        (void)defaults.doubleForKey(key);
    }
    defaults.setInteger("written", 1);
    // Moved-aside copies are not kept across inputs.
    std::remove((path + ".corrupt").c_str());
    return 0;
}
