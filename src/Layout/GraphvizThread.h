#pragma once
// The one thread every Graphviz call runs on: cgraph and gvc keep global
// state, and the main thread must never wait for a layout.

#include "Platform/Core/OperationQueue.h"

struct GraphvizThread {
    // A queue one operation wide, made on first use and kept for the process.
    static Platform::OperationQueue& queue();
};
