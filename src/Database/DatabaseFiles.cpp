/*
 * Works on the file system alone, without opening a database: it probes and creates the database
 * file, builds a URI for reading it unchanged, and deletes it with its companions. The functions
 * share no state. Each answer holds for the moment of the call, so a later open can still fail.
 */
#include "Database/DatabaseFiles.h"

#include "Platform/Core/Paths.h"

#include <errno.h>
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
    // O_CREAT applies 0600 only to a new file; an existing one keeps its mode. The descriptor is
    // just a probe and is closed at once.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) {
        close(fd);
        if (!writable(folder.empty() ? "." : folder)) {
            problem = "the folder " + folder + " cannot be written";
            return FileAccess::ReadOnly;
        }
        // SQLite opens a companion it cannot write read-only, and every
        // later commit fails: a file once opened read-only leaves its
        // shared-memory file so.
        for (const char* suffix : {"-wal", "-shm", "-journal"}) {
            std::string companion = path + suffix;
            // A missing companion is no problem. Several unwritable ones are joined with "; ", and
            // a non-empty problem is what turns the result into ReadOnly below.
            if (fileExists(companion) && !writable(companion))
                problem += (problem.empty() ? "" : "; ") + ("the companion file " + companion + " cannot be written (" +
                                                            std::strerror(errno) + ")");
        }
        return problem.empty() ? FileAccess::ReadWrite : FileAccess::ReadOnly;
    }
    // Saved because the second open may overwrite errno, and the messages must tell why writing
    // failed.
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

bool folderIsWritable(const std::string& path)
{
    // A bare name such as "data.db" has an empty parent path, which stands for the current
    // directory.
    std::string folder = std::filesystem::path(path).parent_path().string();
    return writable(folder.empty() ? "." : folder);
}

bool fileExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

std::string immutableFileURI(const std::string& path)
{
    std::string uri = "file:";
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : std::filesystem::absolute(path).string()) {
        // These bytes would end the path, start an escape or be invalid in a URI: '#' is 0x23 and
        // becomes "%23". Bytes of 0x7f and above are escaped one by one, so UTF-8 survives.
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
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
