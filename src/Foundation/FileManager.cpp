/*
 * Converts String arguments to UTF-8 for the platform layer and std::filesystem, and wraps the
 * paths that come back in new Strings. A path that cannot be had is answered with null, and file
 * system errors are collected in a std::error_code and reported as false.
 */
#include "Foundation/FileManager.h"

#include "Platform/Core/Paths.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace ZFoundation {

ZF_DEFINE_ROOT_CLASS(FileManager)

namespace {

String* newString(const std::string& utf8) { return String::fromUTF8(utf8); }
// A null String turns into empty text, so callers can pass it on without a check.
std::string text(const String* s) { return s ? s->utf8() : std::string(); }

} // namespace

String* FileManager::applicationGroupContainerPath(const String* groupIdentifier)
{
    auto path = Platform::applicationGroupContainer(text(groupIdentifier));
    return path ? newString(*path) : nullptr;
}

String* FileManager::bundleResourcePath(const String* name, const String* type)
{
    auto path = Platform::bundleResourcePath(text(name), text(type));
    return path ? newString(*path) : nullptr;
}

Array* FileManager::bundleResourcePaths(const String* type)
{
    std::vector<std::string> paths = Platform::bundleResourcePaths(text(type));
    // The capacity asked for is at least 1; with no resources the caller still gets an Array, an
    // empty one.
    auto* result = new Array(std::max<size_t>(paths.size(), 1));
    for (const std::string& p : paths)
        result->addObject(adopt(newString(p)).get());
    return result;
}

String* FileManager::applicationSupportDirectory(int which)
{
    return which == 0 ? newString(Platform::dataHome()) : nullptr;
}

String* FileManager::bundleIdentifier() { return newString("quillory"); }

bool FileManager::fileExists(const String* path, bool* isDirectory)
{
    std::error_code ec;
    fs::file_status status = fs::status(text(path), ec);
    // fs::status follows symbolic links, so a link whose target is gone counts as missing.
    // `isDirectory` is written in that case too, as false.
    bool exists = !ec && fs::exists(status);
    if (isDirectory)
        *isDirectory = exists && fs::is_directory(status);
    return exists;
}

bool FileManager::createDirectory(const String* path) { return path && Platform::makeDirectory(path->utf8()); }

String* FileManager::temporaryDirectory()
{
    auto path = Platform::privateTemporaryDirectory();
    return path ? newString(*path) : nullptr;
}

bool FileManager::copyItem(const String* from, const String* to)
{
    if (!from || !to)
        return false;
    std::error_code ec;
    fs::path source = from->utf8(), destination = to->utf8();
    // symlink_status looks at the link itself: a dangling link at the destination counts as
    // existing and blocks the copy, while one at the source can be copied as a link.
    if (fs::exists(fs::symlink_status(destination, ec)) || !fs::exists(fs::symlink_status(source, ec)))
        return false;
    fs::copy(source, destination, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
}

bool FileManager::removeItem(const String* path)
{
    if (!path)
        return false;
    std::error_code ec;
    // remove_all answers 0 when nothing was there, but the largest uintmax_t on an error, which
    // also passes the > 0 test; `ec` must therefore be checked as well, after the call.
    return fs::remove_all(path->utf8(), ec) > 0 && !ec;
}

String* joinPath(const Object* a, const Object* b) { return new String("%@/%@", a, b); }

} // namespace ZFoundation
