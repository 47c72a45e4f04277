// quillory-dot: lays out one graph with dot in a process of its own, so
// that a layout nobody waits for any more can be stopped. Reads a graph
// (DotLayoutWire.h) on standard input, writes the layout on standard
// output; exits 2 on input it cannot read.

#include "Layout/DotLayout.h"
#include "Layout/DotLayoutWire.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main()
{
    std::string input;
    char buffer[1 << 16];
    for (;;) {
        ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0)
            return 2;
        if (got == 0)
            break;
        if (input.size() + size_t(got) > kDotWireMaximumBytes)
            return 2;
        input.append(buffer, size_t(got));
    }
    DotGraph graph;
    std::string engine;
    if (!readDotGraph(input, graph, engine))
        return 2;
    std::string output = writeDotLayoutResult(runDotLayout(graph, {}, engine.c_str()));
    for (size_t written = 0; written < output.size();) {
        ssize_t put = ::write(STDOUT_FILENO, output.data() + written, output.size() - written);
        if (put <= 0)
            return 2;
        written += size_t(put);
    }
    return 0;
}
