#include "Database/DatabaseFiles.h"

#include "Platform/Core/Paths.h"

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

void removeDatabaseFiles(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        unlink((path + suffix).c_str());
}

} // namespace ZDatabase
