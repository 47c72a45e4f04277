/*
 * Finds the program's files from environment variables, the password database and /proc, and makes
 * folders on demand. Each lookup builds on simpler ones: the application-group container joins a
 * checked name to the data folder, which falls back to the home folder. Lookups that can fail
 * return nullopt. The resource folder and the private temporary folder are kept in function
 * statics, so later changes to the environment do not move them.
 */
#include "Platform/Core/Paths.h"
#include "Platform/Core/SourceTree.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace Platform {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool isDirectory(const std::string& path)
{
    // The error_code overload makes a missing or unreachable path count as "not a folder" instead
    // of throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// A single path component that stays inside the folder it is joined to.
bool isPlainName(const std::string& name)
{
    // A NUL would cut the path short in C calls: "a\0b" would reach the system as "a".
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

} // namespace

std::string homeDirectory()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return home;
    // getpwuid gives null when the user has no entry, so "/" stays as the last resort.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir)
        return pw->pw_dir;
    return "/";
}

// The XDG folder the variable names when it is absolute, else the one under home.
static std::string xdgFolder(const char* variable, const char* underHome)
{
    // A relative value is ignored, as the result would then depend on the working directory.
    std::string xdg = environment(variable);
    if (!xdg.empty() && xdg.front() == '/')
        return xdg;
    return homeDirectory() + underHome;
}

std::string dataHome() { return xdgFolder("XDG_DATA_HOME", "/.local/share"); }

std::string cacheHome() { return xdgFolder("XDG_CACHE_HOME", "/.cache"); }

std::string executableDirectory()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

bool makeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }

bool makeDirectories(const std::string& path)
{
    if (path.empty())
        return false;
    // Ends the recursion at the deepest folder that exists: for /a/b/c with only /a present, /a/b
    // is made first, then /a/b/c.
    if (isDirectory(path))
        return true;
    fs::path parent = fs::path(path).parent_path();
    // The root is its own parent and a bare relative name has an empty one; both tests stop the
    // recursion there.
    if (!parent.empty() && parent != fs::path(path) && !makeDirectories(parent.string()))
        return false;
    // EEXIST with a folder in place is success: another process may have made it since the check,
    // or the path ends in a slash and the recursion made it.
    return makeDirectory(path) || (errno == EEXIST && isDirectory(path));
}

std::optional<std::string> applicationGroupContainer(const std::string& groupIdentifier)
{
    if (!isPlainName(groupIdentifier))
        return std::nullopt;
    std::string path = dataHome() + "/" + groupIdentifier;
    if (!makeDirectories(path))
        return std::nullopt;
    return path;
}

std::string bundleResourceDirectory()
{
    static const std::string directory = [] {
        std::string besideExecutable = executableDirectory() + "/resources";
        return isDirectory(besideExecutable) ? besideExecutable : std::string(sourceTreeResourceDirectory());
    }();
    return directory;
}

std::optional<std::string> bundleResourcePath(const std::string& name, const std::string& type)
{
    std::string file = type.empty() ? name : name + "." + type;
    // Both are checked because either can hide a bad part: an empty name with type "txt" gives the
    // plain ".txt", and a type may contain a slash.
    if (!isPlainName(name) || !isPlainName(file))
        return std::nullopt;
    std::string path = bundleResourceDirectory() + "/" + file;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    return path;
}

std::vector<std::string> bundleResourcePaths(const std::string& type)
{
    std::vector<std::string> paths;
    std::error_code ec;
    for (fs::directory_iterator it(bundleResourceDirectory(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        // extension() includes the dot and only the last suffix, so type "gz" matches "a.tar.gz".
        if (it->is_regular_file(ec) && p.has_extension() && p.extension().string() == "." + type)
            paths.push_back(p.string());
    }
    // Directory iteration has no defined order; sorting keeps the result stable.
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<std::string> privateTemporaryDirectory()
{
    static std::mutex mutex;
    static std::optional<std::string> directory;
    std::lock_guard lock(mutex);
    // Set only after success, so a failed call leaves it empty and the next call tries again.
    if (directory)
        return directory;
    std::string base = environment("XDG_RUNTIME_DIR");
    if (base.empty() || base.front() != '/' || !isDirectory(base))
        base = environment("TMPDIR");
    if (base.empty() || base.front() != '/' || !isDirectory(base))
        base = "/tmp";
    std::string pattern = base + "/quillory-XXXXXX";
    // Replaces the six X characters in place, so afterwards the pattern holds the real folder
    // name.
    if (!mkdtemp(pattern.data())) // mkdtemp makes it 0700
        return std::nullopt;
    directory = pattern;
    // Registered after the static was constructed, so it runs before that static is destroyed.
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(*directory, ec);
    });
    return directory;
}

} // namespace Platform
