#pragma once
// Graphviz edge splines as plain data, and the path they draw. A piece's
// points are a start point followed by groups of control 1, control 2, end.

#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/Geometry.h"

#include <vector>

struct GraphvizSplinePiece {
    std::vector<Kit::Point> points;
    bool hasEndArrow = false;
    Kit::Point endArrow;
};

// One path for the pieces in order: a piece starting where the last ended
// continues it; a curve whose control points lie on the line from the
// current point becomes a line; an end arrow adds a line from the piece's
// last point to the arrow point. Start arrows are not drawn.
Kit::BezierPath pathFromGraphvizSplines(const std::vector<GraphvizSplinePiece>& pieces);
