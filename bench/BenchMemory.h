#pragma once
// The memory a piece of work adds, from /proc/self: the resident set and its
// peak, with the peak started again from the present resident set, so that
// what the work allocates shows in the peak.

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace QuilloryBench {

// The value of `key` ("VmRSS", "VmHWM") in /proc/self/status, in bytes.
inline uint64_t statusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtoull(line.c_str() + prefix.size(), nullptr, 10) * 1024;
    return 0;
}

// Hands freed memory back and lets the peak start again.
inline void resetPeak()
{
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Measures from construction: the peak resident set above what was resident then.
class AddedMemory {
public:
    AddedMemory()
    {
        resetPeak();
        _before = statusBytes("VmRSS");
    }
    uint64_t peakAdded() const
    {
        uint64_t peak = statusBytes("VmHWM");
        return peak > _before ? peak - _before : 0;
    }
    // What stays resident now above what was resident then, after freed
    // memory went back.
    uint64_t keptAdded() const
    {
        malloc_trim(0);
        uint64_t now = statusBytes("VmRSS");
        return now > _before ? now - _before : 0;
    }

private:
    uint64_t _before = 0;
};

} // namespace QuilloryBench
