#pragma once
// Reading a whole file that came from outside (settings, data files, strings
// tables). Only a regular file is read, and it is opened without blocking, so
// a FIFO, a device or a folder at the path never holds or ends the program;
// every failure is a message naming the path.

#include <cstddef>
#include <cstdint>
#include <string>

namespace Platform {

// Why a read failed, for callers that treat "no file" apart.
enum class FileReadError { None, Missing, NotRegular, TooLarge, Unreadable };

struct FileRead {
    FileReadError error = FileReadError::None;
    // "<path>: <why>", empty on success.
    std::string message;
    explicit operator bool() const { return error == FileReadError::None; }
};

// Opens the regular file at `path` for reading, without blocking, when it
// holds at most `maxBytes`: `fd` is then the caller's to close and `size`
// (when given) its size; -1 otherwise.
FileRead openRegularFile(const std::string& path, size_t maxBytes, int& fd, uint64_t* size = nullptr);

// The bytes of the regular file at `path`, at most `maxBytes` of them (a
// larger file is refused whole).
FileRead readRegularFile(const std::string& path, std::string& bytes, size_t maxBytes = SIZE_MAX);

} // namespace Platform
