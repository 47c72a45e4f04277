#pragma once
// The file system and the program's bundle, reached through class operations.
// Every String or Array answered is new and owned by the caller.

#include "Foundation/Array.h"
#include "Foundation/String.h"

namespace ZFoundation {

class FileManager : public Object {
    ZF_CLASS(FileManager)
public:
    // $XDG_DATA_HOME/<group id>, made (0700) when missing; null for an
    // identifier that is not a plain folder name.
    static String* applicationGroupContainerPath(const String* groupIdentifier);
    // <resources>/<name>.<type>, or null when there is no such file.
    static String* bundleResourcePath(const String* name, const String* type);
    // The resources whose extension is `type`, ordered by name.
    static Array* bundleResourcePaths(const String* type);
    // 0: $XDG_DATA_HOME; null for any other value.
    static String* applicationSupportDirectory(int which);
    static String* bundleIdentifier();

    static bool fileExists(const String* path, bool* isDirectory = nullptr);
    // One folder, no intermediate ones, mode 0700.
    static bool createDirectory(const String* path);
    // A folder private to this user and process (0700), removed at exit.
    static String* temporaryDirectory();
    // Copies a file or folder; false when `to` exists or the copy fails.
    static bool copyItem(const String* from, const String* to);
    // Removes a file or a folder with its contents; false when nothing was there.
    static bool removeItem(const String* path);
};

// A new String "<a>/<b>" of the two objects' descriptions.
String* joinPath(const Object* a, const Object* b);

} // namespace ZFoundation
