/*
 * Parsing only gathers text and opens nothing; files are first touched when the data manager is
 * opened, and all are imported into its one task pool.
 */
#include "Model/Bridging/DataOverrides.h"

#include "Foundation/FileManager.h"
#include "Foundation/UUID.h"
#include "Model/DataManager.h"
#include "Model/XMLDataImport.h"

using namespace ZFoundation;

namespace {
constexpr const char* kProjectDir = "$(PROJECT_DIR)";

std::string replacingProjectDir(std::string text, const std::string& projectDir) {
    const std::string placeholder = kProjectDir;
    // The search resumes behind the inserted text, so a directory that itself contains the
    // placeholder cannot loop forever. With "/src", "$(PROJECT_DIR)/a.xml" becomes "/src/a.xml"
    // and the search goes on at index 4.
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + projectDir.size()))
        text.replace(at, placeholder.size(), projectDir);
    return text;
}
} // namespace

DataOverrides DataOverrides::fromArguments(const std::vector<std::string>& arguments,
                                           const std::string& projectDir) {
    DataOverrides overrides;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "-NODATA") overrides.inForce = true;
        if (arguments[i] != "-DATA") continue;
        // Set before looking for a file, so a trailing "-DATA" acts like "-NODATA".
        overrides.inForce = true;
        if (i + 1 < arguments.size())
            overrides.files.push_back(replacingProjectDir(arguments[i + 1], projectDir));
    }
    return overrides;
}

DataManager* DataOverrides::openDataManager() const {
    auto folder = adopt(FileManager::temporaryDirectory());
    if (!folder) return nullptr;
    UUID name;
    auto path = adopt(new String("%@/%@.sqlite", folder.get(), name.string()));
    auto manager = adopt(new DataManager());
    if (!manager->init(path.get())) return nullptr;
    for (const std::string& file : files)
        importDataFromXMLFile(adopt(String::fromUTF8(file)).get(), manager->taskPool());
    // Gives up the reference held here: the caller owns the manager and must release it.
    return manager.leak();
}
