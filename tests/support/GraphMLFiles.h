#pragma once
// GraphML files for import tests.

#include <fstream>
#include <string>

namespace GraphMLTest {

// A chain of `nodes` nodes: "n<i>" titled "task <i>", edges n<i> -> n<i + 1>.
inline void writeChain(const std::string& path, int nodes)
{
    std::ofstream out(path);
    out << "<?xml version=\"1.0\"?>\n<graphml><graph>\n";
    for (int i = 0; i < nodes; ++i)
        out << "<node id=\"n" << i << "\"><data key=\"title\">task " << i << "</data></node>\n";
    for (int i = 0; i + 1 < nodes; ++i)
        out << "<edge source=\"n" << i << "\" target=\"n" << i + 1 << "\"/>\n";
    out << "</graph></graphml>\n";
}

} // namespace GraphMLTest
