#pragma once
// The memory a piece of work adds, from /proc/self: the resident set and its
// peak, with the peak started again from the present resident set, so that
// what the work allocates shows in the peak.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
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

// A benchmark's memory figures: the most one run added at its peak and what
// stayed of it once freed memory went back, beside what the same data holds
// once a fresh start loaded it from the file a run left (the data's resident
// model: what opening that file adds over opening an empty one).
class MemoryFigures {
public:
    void noteRun(const AddedMemory& added)
    {
        _peak = std::max(_peak, double(added.peakAdded()));
        _kept = std::max(_kept, double(added.keptAdded()));
    }

    // `open(path)` opens the program's model over `path` as a start does and
    // hands back what holds it; it goes before the next measure.
    template <class Open>
    void noteData(const std::string& file, const std::string& emptyFile, Open&& open)
    {
        const double empty = double(loadedBytes(emptyFile, open));
        _data = std::max(_data, double(loadedBytes(file, open)) - empty);
    }
    bool hasData() const { return _data > 0; }

    // In MB, and over the input's bytes and the data's.
    void report(benchmark::State& state, double inputBytes) const
    {
        state.counters["inputMB"] = inputBytes / 1e6;
        state.counters["peakMB"] = _peak / 1e6;
        state.counters["keptMB"] = _kept / 1e6;
        state.counters["peakPerInput"] = _peak / inputBytes;
        state.counters["keptPerInput"] = _kept / inputBytes;
        if (!hasData())
            return;
        state.counters["dataMB"] = _data / 1e6;
        state.counters["peakPerData"] = _peak / _data;
        state.counters["keptPerData"] = _kept / _data;
    }

private:
    template <class Open>
    static uint64_t loadedBytes(const std::string& file, Open& open)
    {
        AddedMemory added;
        auto held = open(file);
        return held ? added.keptAdded() : 0;
    }

    double _peak = 0;
    double _kept = 0;
    double _data = 0;
};

} // namespace QuilloryBench
