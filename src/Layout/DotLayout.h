#pragma once
// One run of Graphviz's dot over boxes of fixed size, bottom to top, read
// back in points on Graphviz's axes (y grows upwards). Graphviz keeps global
// state: call runDotLayout on the Graphviz thread only (GraphvizThread.h).

#include "Layout/GraphvizSplines.h"
#include "Platform/Kit/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct DotGraph {
    struct Node {
        int64_t identifier = 0;
        Kit::Size size; // points
    };
    struct Link {
        size_t source = 0; // indices into nodes
        size_t target = 0;
    };
    std::vector<Node> nodes;
    std::vector<Link> links;
};

struct DotLayoutResult {
    bool succeeded = false;
    Kit::Rect contents;                                   // origin 0, the bounding box plus 1 each way
    std::vector<Kit::Point> origins;                      // per node, its box's lower-left corner
    std::vector<std::vector<GraphvizSplinePiece>> splines; // per link
};

// Fails when `cancelled` answers true (asked before each node and link),
// or when Graphviz cannot lay the graph out with `engine`.
DotLayoutResult runDotLayout(const DotGraph& graph, const std::function<bool()>& cancelled = {},
                             const char* engine = "dot");

// Points as the inches text Graphviz is given: "%f" in the C locale.
std::string graphvizInches(double points);
// A box's lower-left corner from its centre and size in inches, rounded
// half away from zero.
Kit::Point dotOrigin(Kit::Point centre, double widthInches, double heightInches);
