#include "Database/DatabaseFiles.h"

#include "Platform/Core/Paths.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

namespace ZDatabase {

bool preparePrivateFile(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return true;
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !Platform::makeDirectories(folder))
        return false;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool removeDatabaseFiles(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return true;
    // The companions first: a journal left beside a new file would be
    // played back into it.
    for (const char* suffix : {"-journal", "-wal", "-shm", ""})
        if (unlink((path + suffix).c_str()) != 0 && errno != ENOENT)
            return false;
    return true;
}

} // namespace ZDatabase
