#include "Layout/GraphvizThread.h"

Platform::OperationQueue& GraphvizThread::queue()
{
    // Never destroyed: a layout may still run while the process exits.
    static auto* queue = new Platform::OperationQueue("Graphviz", 1);
    return *queue;
}
