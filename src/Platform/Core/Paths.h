#pragma once
// Where the program keeps its files on Linux: the XDG data and cache folders, the
// application-group container, bundle resources and a private temporary folder.

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// $HOME, or the password database's home folder.
std::string homeDirectory();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::string dataHome();
// $XDG_CACHE_HOME when it is an absolute path, else ~/.cache.
std::string cacheHome();
// The folder of the running executable.
std::string executableDirectory();

// <dataHome>/<group id>, made (0700) when missing; nullopt for an identifier
// that is not a plain folder name or when the folder cannot be made.
std::optional<std::string> applicationGroupContainer(const std::string& groupIdentifier);

// resources/ next to the executable when it exists, else the source tree's.
std::string bundleResourceDirectory();
// <resources>/<name>.<type> (type may be empty) when that file exists.
std::optional<std::string> bundleResourcePath(const std::string& name, const std::string& type);
// The files of the resources folder whose extension is `type`, by name.
std::vector<std::string> bundleResourcePaths(const std::string& type);

// A folder only this user can enter (mode 0700), made once per process
// under $XDG_RUNTIME_DIR (else $TMPDIR or /tmp) and removed at exit.
std::optional<std::string> privateTemporaryDirectory();

// Makes one folder (no intermediate ones) with mode 0700.
bool makeDirectory(const std::string& path);
// Makes the folder and any missing parents, each new one with mode 0700.
bool makeDirectories(const std::string& path);

} // namespace Platform
