/*
 * Opens a path, checks through the descriptor that it is a regular file within the size limit, and
 * reads it to the end. readRegularFile relies on openRegularFile for the checks and owns the
 * descriptor from then on, closing it on each way out. Failures leave the descriptor at -1 or the
 * bytes empty.
 */
#include "Platform/Core/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {
FileRead failure(FileReadError error, const std::string& path, const std::string& why)
{
    return {error, path + ": " + why};
}
} // namespace

FileRead openRegularFile(const std::string& path, size_t maxBytes, int& fd, uint64_t* size)
{
    // O_NONBLOCK: opening a FIFO for reading waits for a writer otherwise.
    fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        int error = errno;
        return failure(error == ENOENT ? FileReadError::Missing : FileReadError::Unreadable, path,
                       std::string("cannot be opened (") + std::strerror(error) + ")");
    }
    struct stat status {};
    // Checking the open descriptor, not the path, means the file tested is the one that gets read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        // The zeroed struct makes this false when fstat itself failed.
        bool isFolder = S_ISDIR(status.st_mode);
        ::close(fd);
        fd = -1;
        return failure(FileReadError::NotRegular, path, isFolder ? "is a folder, not a file" : "is not a regular file");
    }
    if (static_cast<uint64_t>(status.st_size) > maxBytes) {
        ::close(fd);
        fd = -1;
        return failure(FileReadError::TooLarge, path,
                       "is larger than " + std::to_string(maxBytes) + " bytes");
    }
    if (size)
        *size = static_cast<uint64_t>(status.st_size);
    return {};
}

FileRead readRegularFile(const std::string& path, std::string& bytes, size_t maxBytes)
{
    bytes.clear();
    int fd = -1;
    uint64_t size = 0;
    if (FileRead opened = openRegularFile(path, maxBytes, fd, &size); !opened)
        return opened;
    // The size is only a hint for the allocation; the loop reads until end of file, so a /proc
    // file that reports size 0 is still read.
    bytes.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            // Drops what was read so far, so a caller does not take a partial file for a whole
            // one.
            bytes.clear();
            return failure(FileReadError::Unreadable, path, std::string("cannot be read (") + std::strerror(error) + ")");
        }
        if (n == 0)
            break;
        // The file may grow while it is read.
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            bytes.clear();
            return failure(FileReadError::TooLarge, path, "is larger than " + std::to_string(maxBytes) + " bytes");
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return {};
}

} // namespace Platform
