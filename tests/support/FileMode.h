#pragma once
// The permission bits of a file or folder, as the tests that check them read them.

#include <string>

#include <sys/stat.h>

namespace QuilloryTest {

inline mode_t modeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

} // namespace QuilloryTest
