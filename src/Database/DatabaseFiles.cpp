#include "Database/DatabaseFiles.h"

#include "Platform/Core/Paths.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace ZDatabase {

namespace {
// Asked with the effective identity and capabilities, as the open will be made.
bool writable(const std::string& path) { return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0; }
} // namespace

FileAccess preparePrivateFile(const std::string& path, std::string& problem)
{
    problem.clear();
    if (path.empty() || path == ":memory:")
        return FileAccess::ReadWrite;
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (!folder.empty() && !Platform::makeDirectories(folder)) {
        problem = "cannot make the folder " + folder + ": " + std::strerror(errno);
        return FileAccess::Unusable;
    }
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        if (writable(folder.empty() ? "." : folder))
            return FileAccess::ReadWrite;
        problem = "the folder " + folder + " cannot be written";
        return FileAccess::ReadOnly;
    }
    int openErrno = errno;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open " + path + ": " + std::strerror(openErrno);
        return FileAccess::Unusable;
    }
    close(fd);
    problem = "the file cannot be written (" + std::string(std::strerror(openErrno)) + ")";
    return FileAccess::ReadOnly;
}

void removeDatabaseFiles(const std::string& path)
{
    if (path.empty() || path == ":memory:")
        return;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        unlink((path + suffix).c_str());
}

} // namespace ZDatabase
