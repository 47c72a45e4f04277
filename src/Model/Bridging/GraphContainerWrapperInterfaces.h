#pragma once
// What a task graph container wrapper offers when its decorator stack holds
// the matching decorator (reached through interfaceCompletion and
// interfaceUX).

#include <cstdint>

class GraphContainerWrapperCompletion {
public:
    virtual ~GraphContainerWrapperCompletion() = default;
    // 0 shows every task, -1 hides completed ones, 1 incomplete ones.
    virtual int64_t mode() const = 0;
    virtual void setMode(int64_t mode) = 0;
};

class GraphContainerWrapperUX {
public:
    virtual ~GraphContainerWrapperUX() = default;
    // While locked, the graph the views see does not change; unlocking
    // applies what was held back and notifies once.
    virtual void lock() = 0;
    virtual void unlock() = 0;
};
