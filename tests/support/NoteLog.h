#pragma once
// One log that a test and the helper objects it sets up (views, handlers,
// recorders) write to, as short entries; off while no log is set.

#include <string>
#include <vector>

namespace QuilloryTest {

inline std::vector<std::string>*& noteLog()
{
    static std::vector<std::string>* log = nullptr;
    return log;
}

inline void note(const std::string& entry)
{
    if (noteLog())
        noteLog()->push_back(entry);
}

} // namespace QuilloryTest
