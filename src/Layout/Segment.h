#pragma once
// The plane geometry a link's outline is built from: straight segments moved
// sideways and the crossing of the lines through two of them.

#include "Platform/Kit/Geometry.h"

struct Segment {
    Kit::Point start;
    Kit::Point end;
    bool isPoint() const { return start == end; }
};

// The segment moved by `distance` to its left in y-down coordinates (for a
// segment pointing right, upwards). A zero-length segment stays where it is.
Segment offsetSegment(const Segment& segment, double distance);

// Where the lines through the two segments cross. Parallel lines have no
// crossing; they answer the end of `a` (for a straight joint, the point the
// two segments share).
Kit::Point intersection(const Segment& a, const Segment& b);
