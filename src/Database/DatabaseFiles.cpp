#include "Database/DatabaseFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace ZDatabase {

namespace {
bool makePrivateFolders(const std::filesystem::path& folder)
{
    if (folder.empty())
        return true;
    std::filesystem::path current;
    for (const auto& part : folder) {
        current /= part;
        if (mkdir(current.c_str(), 0700) == 0 || errno == EEXIST)
            continue;
        return false;
    }
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
} // namespace

bool preparePrivateFile(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return true;
    std::filesystem::path file(path);
    if (!makePrivateFolders(file.parent_path()))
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
