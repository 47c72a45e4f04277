#pragma once
// What the layout and the views do with link paths beyond drawing them:
// path text, the outline used for hit testing, arrowheads, length, trimming,
// the point and direction at a fraction of the length, tolerant equality.
// Lengths, trimming and positions work on the flattened path. The "point" of
// an element is a move's or line's point or a curve's first control point; a
// close repeats the point before it.

#include "Platform/Kit/BezierPath.h"

#include <optional>
#include <string_view>

// Appends what the text describes: tokens separated by single spaces, "Mx,y"
// (move), "Lx,y" (line), "Cx1,y1 x2,y2 x,y" (curve: two control points, then
// the end point) and "Z" (close). Other tokens are skipped; a missing number
// reads as 0; a line or curve with no current point becomes a move to its end;
// a curve without its two following tokens ends the reading.
void zx_loadSVG(Kit::BezierPath& path, std::string_view text);

// The closed outline of the path's points as a polyline `width` wide: mitred
// joints, square ends at the first and last point. Repeated points are
// skipped; a path with fewer than two distinct points answers itself.
Kit::BezierPath zx_strokePathWithWidth(const Kit::BezierPath& path, double width);

// An open three-point path: a wing, the tip at `end`, the other wing; the
// wings are `length` long and open `angle` (radians) around the line from
// `end` back to `start`.
Kit::BezierPath zx_arrowheadForStart(Kit::Point start, Kit::Point end, double length, double angle);
// The arrowhead at the path's end, pointing along its last piece (a final
// curve's second control point to its end). None with fewer than two
// elements or when the path ends with a close.
std::optional<Kit::BezierPath> zx_tailArrowWithLength(const Kit::BezierPath& path, double length, double angle);
// The arrowhead at the path's start: from the point of element 1 to element 0.
std::optional<Kit::BezierPath> zx_headArrowWithLength(const Kit::BezierPath& path, double length, double angle);

// The flattened path's length; moves and closes add nothing.
double zx_length(const Kit::BezierPath& path);
// The flattened path with head × length cut from its start and tail × length
// from its end, as a move and lines. Cuts within half a point of a vertex
// land on it. Fractions adding up to 1 or more give the two cut points,
// possibly backwards.
Kit::BezierPath zx_pathByTrimmingHead(const Kit::BezierPath& path, double head, double tail);
// The point at fraction × length; the first point when no segment reaches
// past that length (fraction 1 included) and (0,0) for an empty path.
Kit::Point zx_pointAtPosition(const Kit::BezierPath& path, double fraction);
// The direction of the segment holding fraction × length, as
// atan(dx / -dy) in y-down coordinates: pi/2 for a level segment, 0 when no
// segment reaches past that length.
double zx_angleAtPosition(const Kit::BezierPath& path, double fraction);

// Same element kinds, and bounds and points each within 0.1.
bool zx_isEqualToPath(const Kit::BezierPath& path, const Kit::BezierPath& other);
