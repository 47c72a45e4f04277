/*
 * Checks path operations by comparing whole paths, written as text, with answers worked out by
 * hand: outlines, arrowheads, trimming, path text and arcs. Short helpers build paths from point
 * lists or from path text and turn results back into rounded text. Positions, angles and lengths
 * are checked as numbers. Curves are flattened to line segments first where an outline or a
 * distance is needed, so those tests allow small tolerances or check geometric properties in place
 * of exact points.
 */
#include "Layout/BezierPathExtensions.h"
#include "Layout/BezierPathUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>

using Kit::BezierPath;
using Kit::Point;
using Kind = BezierPath::ElementKind;

namespace {

constexpr double pi = std::numbers::pi;

// The first point moves and the others draw lines. Repeated points are kept as zero-length
// segments, which several cases need, and an empty list gives an empty path.
BezierPath polyline(std::initializer_list<Point> points)
{
    BezierPath path;
    for (Point p : points)
        path.isEmpty() ? path.moveTo(p) : path.lineTo(p);
    return path;
}

BezierPath fromText(const char* text)
{
    BezierPath path;
    zx_loadSVG(path, text);
    return path;
}

// The path as text, points rounded to 4 decimals: "M0,-3 L10,-3 Z".
std::string describe(const BezierPath& path)
{
    auto number = [](double v) {
        // Values that round to zero, including -0, print as "0", so -0.00001 does not become "-0".
        // The format keeps six significant digits, so four decimals survive only below 100:
        // 12.1213 is kept whole, but 123.4567 would print as 123.457.
        double r = std::round(v * 10000) / 10000;
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", r == 0 ? 0.0 : r);
        return std::string(buffer);
    };
    auto point = [&](Point p) { return number(p.x) + "," + number(p.y); };
    std::string text;
    for (size_t i = 0; i < path.elementCount(); ++i) {
        const BezierPath::Element& e = path.elementAt(i);
        if (!text.empty())
            text += ' ';
        switch (e.kind) {
        case Kind::Move: text += "M" + point(e.points[0]); break;
        case Kind::Line: text += "L" + point(e.points[0]); break;
        case Kind::Curve: text += "C" + point(e.points[0]) + " " + point(e.points[1]) + " " + point(e.points[2]); break;
        case Kind::Close: text += "Z"; break;
        }
    }
    return text;
}

} // namespace

// Hand-computed answers of the path operations, one row per case.
TEST(BezierPathExtensions, CasesWithKnownAnswers)
{
    // At width 6 each side lies 3 from the line; the outline goes along one side, back along the
    // other and closes. Where the line turns at (10,0), the offset sides cross at (13,-3) outside
    // and (7,3) inside. A slanted step of (3,4) has length 5, so its offset is 3 * (4,-3) / 5 =
    // (2.4,-1.8), the first point of that outline.
    struct Case {
        const char* name;
        // An opening of pi/2 puts each barb 45 degrees off the shaft, so length 5 goes back 5 *
        // cos(pi/4) = 3.5355 and as far sideways. With the tip at (0,10) both barbs have y =
        // 6.4645. Equal start and end points are taken as pointing right. The tail and head rows
        // dereference their answer while the table is built, so their paths must be ones that have
        // an arrow.
        BezierPath result;
        // Trims are fractions of the whole length: 0.52 of 20 is 10.4, close enough to the vertex
        // at 10 to land on it, and two cuts of 0.6 on a length of 100 start at 60 and end at 40.
        // In path text a number is read as far as it makes sense, so "2.5x" is 2.5 and "foo" is 0,
        // and a missing y is 0 too. A curve needs three points, or reading stops there.
        const char* expected;
    } cases[] = {
        // Outlines at width 6: square ends, mitred joints.
        {"outline of a level segment", zx_strokePathWithWidth(polyline({{0, 0}, {10, 0}}), 6),
         "M0,-3 L10,-3 L10,3 L0,3 Z"},
        {"outline of a right turn", zx_strokePathWithWidth(polyline({{0, 0}, {10, 0}, {10, 10}}), 6),
         "M0,-3 L13,-3 L13,10 L7,10 L7,3 L0,3 Z"},
        {"a repeated corner keeps its joint",
         zx_strokePathWithWidth(polyline({{0, 0}, {10, 0}, {10, 0}, {10, 10}}), 6),
         "M0,-3 L13,-3 L13,10 L7,10 L7,3 L0,3 Z"},
        {"a zero-length first segment is skipped", zx_strokePathWithWidth(polyline({{0, 0}, {0, 0}, {10, 0}}), 6),
         "M0,-3 L10,-3 L10,3 L0,3 Z"},
        {"a straight level joint", zx_strokePathWithWidth(polyline({{0, 0}, {5, 0}, {10, 0}}), 6),
         "M0,-3 L5,-3 L10,-3 L10,3 L5,3 L0,3 Z"},
        {"a straight slanted joint", zx_strokePathWithWidth(polyline({{0, 0}, {3, 4}, {6, 8}}), 6),
         "M2.4,-1.8 L5.4,2.2 L8.4,6.2 L3.6,9.8 L0.6,5.8 L-2.4,1.8 Z"},
        {"a slanted joint meets exactly", zx_strokePathWithWidth(polyline({{0, 0}, {0, 10}, {10, 20}}), 6),
         "M3,0 L3,8.7574 L12.1213,17.8787 L7.8787,22.1213 L-3,11.2426 L-3,0 Z"},
        {"one point answers itself", zx_strokePathWithWidth(polyline({{4, 4}, {4, 4}}), 6), "M4,4 L4,4"},
        // Arrowheads of length 5 opening pi/2.
        {"arrowhead pointing down", zx_arrowheadForStart({0, 0}, {0, 10}, 5, pi / 2),
         "M3.5355,6.4645 L0,10 L-3.5355,6.4645"},
        {"arrowhead pointing right", zx_arrowheadForStart({0, 0}, {10, 0}, 5, pi / 2),
         "M6.4645,-3.5355 L10,0 L6.4645,3.5355"},
        {"arrowhead pointing left", zx_arrowheadForStart({10, 0}, {0, 0}, 5, pi / 2),
         "M3.5355,3.5355 L0,0 L3.5355,-3.5355"},
        {"arrowhead of one point", zx_arrowheadForStart({1, 1}, {1, 1}, 5, pi / 2),
         "M-2.5355,-2.5355 L1,1 L-2.5355,4.5355"},
        {"tail arrow of a line", *zx_tailArrowWithLength(polyline({{0, 0}, {0, 10}}), 5, pi / 2),
         "M3.5355,6.4645 L0,10 L-3.5355,6.4645"},
        {"tail arrow of a final curve follows its second control point",
         *zx_tailArrowWithLength(fromText("M0,0 C0,5 10,5 10,10"), 5, pi / 2),
         "M13.5355,6.4645 L10,10 L6.4645,6.4645"},
        {"tail arrow after a curve starts from the curve's end",
         *zx_tailArrowWithLength(fromText("M0,0 C0,5 10,5 10,0 L20,0"), 5, pi / 2),
         "M16.4645,-3.5355 L20,0 L16.4645,3.5355"},
        {"head arrow points from a curve's first control point to the start",
         *zx_headArrowWithLength(fromText("M0,0 C10,0 20,5 20,10"), 5, pi / 2),
         "M3.5355,3.5355 L0,0 L3.5355,-3.5355"},
        // Trimming.
        {"trim a tenth off each end", zx_pathByTrimmingHead(polyline({{0, 0}, {100, 0}}), 0.1, 0.1), "M10,0 L90,0"},
        {"trim keeps the inner vertices",
         zx_pathByTrimmingHead(polyline({{0, 0}, {50, 0}, {100, 0}}), 0.1, 0.1), "M10,0 L50,0 L90,0"},
        {"a cut near a vertex lands on it",
         zx_pathByTrimmingHead(polyline({{0, 0}, {10, 0}, {20, 0}}), 0.52, 0), "M10,0 L20,0"},
        {"overlapping cuts run backwards", zx_pathByTrimmingHead(polyline({{0, 0}, {100, 0}}), 0.6, 0.6),
         "M60,0 L40,0"},
        // Path text.
        {"path text", fromText("M10,20 L30,40 C35,40 45,60 45,70 Z"), "M10,20 L30,40 C35,40 45,60 45,70 Z"},
        {"unknown and empty tokens are skipped", fromText("M1,2  X5,5 L3,4 q Z"), "M1,2 L3,4 Z"},
        {"numbers read like the platform", fromText("M\t1e1,+2.5x L.5,-3 Lfoo,7 L8"),
         "M10,2.5 L0.5,-3 L0,7 L8,0"},
        {"a line with no current point moves", fromText("L3,4 L5,6"), "M3,4 L5,6"},
        {"an unfinished curve ends the reading", fromText("M0,0 L1,1 C2,2 3,3"), "M0,0 L1,1"},
        {"nothing from no tokens", fromText(""), ""},
        {"infinite numbers read as 0", fromText("M1e999,inf"), "M0,0"},
    };
    // The results were computed while the table was built; this loop only turns them into text and
    // compares.
    for (const Case& c : cases)
        EXPECT_EQ(describe(c.result), c.expected) << c.name;
}

TEST(BezierPathExtensions, PointsAndAnglesAlongThePath)
{
    BezierPath level = polyline({{0, 0}, {10, 0}});
    BezierPath down = polyline({{0, 0}, {0, 10}});
    BezierPath bent = polyline({{0, 0}, {10, 0}, {10, -10}});
    struct Case {
        const BezierPath* path;
        // A share of the total length, not of the number of segments. On the bent path, 0.75 of 20
        // is 15: 10 along the level part, then 5 along the other, which gives (10,-5).
        double fraction;
        Point point;
        // The angles fit atan(dx / (y0 - y1)), measured from the vertical. A level segment gives
        // 10 / 0 and so pi/2, a step of (10,-10) gives atan(10 / 10) = pi/4, and straight down
        // gives 0 / -10.
        double angle;
    } cases[] = {
        {&level, 0.5, {5, 0}, pi / 2},
        {&level, 0, {0, 0}, pi / 2},
        {&level, 1, {0, 0}, 0}, // no segment passes the full length
        {&level, 0.98, {10, 0}, pi / 2}, // within half a point of the end
        {&down, 0.5, {0, 5}, -0.0},
        {&bent, 0.75, {10, -5}, 0},
        {&bent, 0.25, {5, 0}, pi / 2},
    };
    for (const Case& c : cases) {
        Point p = zx_pointAtPosition(*c.path, c.fraction);
        EXPECT_NEAR(p.x, c.point.x, 1e-9) << describe(*c.path) << " at " << c.fraction;
        EXPECT_NEAR(p.y, c.point.y, 1e-9) << describe(*c.path) << " at " << c.fraction;
        EXPECT_DOUBLE_EQ(zx_angleAtPosition(*c.path, c.fraction), c.angle) << describe(*c.path) << " at " << c.fraction;
    }
    // The comparison in the loop takes 0 and -0 as equal, so the sign needs its own check.
    EXPECT_TRUE(std::signbit(zx_angleAtPosition(down, 0.5))) << "atan(0 / negative) is -0";
    EXPECT_DOUBLE_EQ(zx_angleAtPosition(polyline({{0, 0}, {10, -10}}), 0.5), pi / 4);
    EXPECT_EQ(zx_pointAtPosition(BezierPath(), 0.5), (Point{0, 0}));
    EXPECT_EQ(zx_angleAtPosition(BezierPath(), 0.5), 0);

    EXPECT_DOUBLE_EQ(zx_length(bent), 20);
    // The two lines are 5 and 1 long; the way back to the start and the jump to (10,0) are left
    // out.
    EXPECT_DOUBLE_EQ(zx_length(fromText("M0,0 L3,4 Z M10,0 L10,1")), 6) << "moves and closes add nothing";
    EXPECT_NEAR(zx_length(fromText("M0,0 C0,0 10,0 10,0")), 10, 1e-9);
}

TEST(BezierPathExtensions, ArrowsNeedTwoElementsAndAnOpenEnd)
{
    EXPECT_FALSE(zx_tailArrowWithLength(polyline({{1, 1}}), 5, pi / 2));
    EXPECT_FALSE(zx_headArrowWithLength(polyline({{1, 1}}), 5, pi / 2));
    // The last element is a close, which gives no end to point at. The head arrow below uses only
    // the start, so the same path still has one.
    EXPECT_FALSE(zx_tailArrowWithLength(fromText("M0,0 L5,5 Z"), 5, pi / 2));
    EXPECT_TRUE(zx_headArrowWithLength(fromText("M0,0 L5,5 Z"), 5, pi / 2));
    EXPECT_EQ(describe(*BezierPathUtilities::tailArrowForBezierPath(polyline({{0, 0}, {0, 10}}), 5, pi / 2)),
              describe(*zx_tailArrowWithLength(polyline({{0, 0}, {0, 10}}), 5, pi / 2)));
}

TEST(BezierPathExtensions, EqualityWithinATenth)
{
    // Coordinates may differ by less than a tenth: 0.05 passes and 0.2 does not. The elements must
    // also match in number and kind, so an added midpoint or a curve drawn over the same line
    // makes the paths unequal. Control points are compared as well, not just end points.
    BezierPath line = polyline({{0, 0}, {10, 0}});
    EXPECT_TRUE(zx_isEqualToPath(line, polyline({{0, 0}, {10.05, 0}})));
    EXPECT_FALSE(zx_isEqualToPath(line, polyline({{0, 0}, {10.2, 0}})));
    EXPECT_FALSE(zx_isEqualToPath(line, polyline({{0, 0}, {5, 0}, {10, 0}})));
    EXPECT_FALSE(zx_isEqualToPath(line, fromText("M0,0 C0,0 10,0 10,0")));
    EXPECT_FALSE(zx_isEqualToPath(fromText("M0,0 C0,5 10,5 10,0"), fromText("M0,0 C0,5 10,5.5 10,0")));
    EXPECT_TRUE(zx_isEqualToPath(fromText("M0,0 L1,1 Z"), fromText("M0.01,0 L1,1.01 Z")));
    EXPECT_TRUE(zx_isEqualToPath(BezierPath(), BezierPath()));
}

// A flattened curve has runs of nearly parallel segments, which a mitre of
// crossing lines cannot join by division.
TEST(BezierPathExtensions, OutlineOfAFlattenedCurveIsFiniteAndHitsTheCurve)
{
    // The control points lie on the line from (0,0) to (30,40), so the flattened segments are
    // nearly parallel. The other curve bends both ways.
    BezierPath straightCurve = fromText("M0,0 C6,8 24,32 30,40");
    BezierPath bentCurve = fromText("M0,0 C60,0 0,80 60,80");
    for (const BezierPath* curve : {&straightCurve, &bentCurve}) {
        BezierPath flat = curve->flattened();
        ASSERT_GT(flat.elementCount(), 3u);
        BezierPath outline = zx_strokePathWithWidth(flat, 6);
        // Each point of the line gives one point on either side, and the close adds one more. The
        // three-point turn in the table above gives 2 * 3 + 1 = 7 elements.
        EXPECT_EQ(outline.elementCount(), 2 * flat.elementCount() + 1);
        // Stops before the last element, the close, which has no point of its own to check.
        for (size_t i = 0; i + 1 < outline.elementCount(); ++i) {
            Point p = outline.elementAt(i).points[0];
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << describe(outline);
        }
        for (double f : {0.1, 0.3, 0.5, 0.7, 0.9}) {
            Point on = zx_pointAtPosition(flat, f);
            EXPECT_TRUE(outline.containsPoint(on)) << f;
        }
    }
    // The middle of the line is (15,20) and its normal is (0.8,-0.6). Adding (3.2,-2.4) goes 4
    // away, beyond the half width of 3, while (2,-1.5) in the next check goes 2.5 and stays
    // inside.
    EXPECT_FALSE(zx_strokePathWithWidth(straightCurve.flattened(), 6).containsPoint({15 + 3.2, 20 - 2.4}));
    EXPECT_TRUE(zx_strokePathWithWidth(straightCurve.flattened(), 6).containsPoint({15 + 2, 20 - 1.5}));
}

TEST(BezierPathExtensions, TrimmingACurveCutsItsFlattenedLine)
{
    BezierPath curve = fromText("M0,0 C0,10 10,10 10,0");
    BezierPath trimmed = zx_pathByTrimmingHead(curve, 0.25, 0.25);
    // More than three elements show that the curve was cut as a flattened line and not replaced by
    // a single chord.
    ASSERT_GT(trimmed.elementCount(), 3u);
    for (size_t i = 0; i < trimmed.elementCount(); ++i)
        EXPECT_EQ(trimmed.elementAt(i).kind, i == 0 ? Kind::Move : Kind::Line);
    EXPECT_EQ(trimmed.elementAt(0).points[0], zx_pointAtPosition(curve, 0.25));
    Point end = trimmed.elementAt(trimmed.elementCount() - 1).points[0];
    Point expected = zx_pointAtPosition(curve, 0.75);
    // A cut may land on a nearby vertex instead of its exact distance, so the end is allowed half
    // a unit and the remaining length 1. Cutting a quarter off each end should leave about half.
    EXPECT_NEAR(end.x, expected.x, 0.5);
    EXPECT_NEAR(end.y, expected.y, 0.5);
    EXPECT_NEAR(zx_length(trimmed), zx_length(curve) / 2, 1);
    EXPECT_EQ(describe(zx_pathByTrimmingHead(BezierPath(), 0.1, 0.1)), "");
}

// Arcs run from the start angle towards larger angles, or smaller ones when
// clockwise; a line joins them to the current point.
TEST(BezierPathExtensions, ArcsInBothDirections)
{
    // The radius is fixed at 10. Without earlier points there is no current point, so the arc
    // begins with a move instead of a joining line.
    auto arc = [](Point center, double start, double end, bool clockwise, std::initializer_list<Point> before = {}) {
        BezierPath path = polyline(before);
        path.appendArc(center, 10, start, end, clockwise);
        return path;
    };
    // A quarter turn becomes one curve whose control points lie about 0.5523 of the radius from
    // its ends, here 5.5228. The direction decides how far an arc goes: from 0 to -90 is one
    // quarter clockwise, but three quarters the other way, through 90 and 180. Equal angles leave
    // just the joining line.
    struct Case {
        const char* name;
        BezierPath path;
        const char* expected;
        Point middle; // half way along the flattened arc
    } cases[] = {
        {"quarter, counter-clockwise", arc({0, 0}, 0, 90, false), "M10,0 C10,5.5228 5.5228,10 0,10",
         {7.0711, 7.0711}},
        {"quarter, clockwise", arc({0, 0}, 0, -90, true), "M10,0 C10,-5.5228 5.5228,-10 0,-10",
         {7.0711, -7.0711}},
        {"elbow down then right", arc({10, 10}, 180, 90, true, {{0, 0}}),
         "M0,0 L0,10 C0,15.5228 4.4772,20 10,20", {0.4, 12.8}},
        {"elbow through the top", arc({0, 0}, -90, 180, true), "M0,-10 C-5.5228,-10 -10,-5.5228 -10,0",
         {-7.0711, -7.0711}},
        {"the long way round", arc({0, 0}, 0, -90, false),
         "M10,0 C10,5.5228 5.5228,10 0,10 C-5.5228,10 -10,5.5228 -10,0 C-10,-5.5228 -5.5228,-10 0,-10",
         {-7.0711, 7.0711}},
        {"a full turn", arc({0, 0}, 0, 360, false),
         "M10,0 C10,5.5228 5.5228,10 0,10 C-5.5228,10 -10,5.5228 -10,0 C-10,-5.5228 -5.5228,-10 0,-10 "
         "C5.5228,-10 10,-5.5228 10,0",
         {-10, 0}},
        {"equal angles draw no arc", arc({0, 0}, 45, 45, false, {{0, 0}}), "M0,0 L7.0711,7.0711", {3.5355, 3.5355}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(describe(c.path), c.expected) << c.name;
        // Half of the whole path, joining line included. For the elbow the length is 10 + 15.7 =
        // 25.7, so the middle at 12.85 is 2.85 into the arc, or 0.285 radians, near (0.4,12.8).
        // The tolerance below leaves room for chords and for landing on a vertex.
        Point middle = zx_pointAtPosition(c.path, 0.5);
        EXPECT_NEAR(middle.x, c.middle.x, 0.7) << c.name;
        EXPECT_NEAR(middle.y, c.middle.y, 0.7) << c.name;
    }
    // Quarter arcs end on exact coordinates, so the elbow's next line is exact.
    BezierPath elbow = arc({10, 10}, 180, 90, true, {{0, 0}});
    // Element 2 is the curve, after the move and the joining line, and its third point is its end.
    // This check does not go through the rounded text.
    EXPECT_EQ(elbow.elementAt(2).points[2], (Point{10, 20}));
}

TEST(BezierPathExtensions, FlatteningStaysNearTheCurve)
{
    BezierPath curve = fromText("M0,0 C0,100 100,100 100,0 L120,0");
    BezierPath flat = curve.flattened();
    ASSERT_GT(flat.elementCount(), 5u);
    EXPECT_EQ(flat.elementAt(flat.elementCount() - 1).points[0], (Point{120, 0}));
    // The closing line adds a single point, so the one before it must be the exact end of the
    // curve.
    EXPECT_EQ(flat.elementAt(flat.elementCount() - 2).points[0], (Point{100, 0}));
    // Every point of the curve lies within the flatness of the polyline.
    for (int i = 0; i <= 200; ++i) {
        double t = i / 200.0, u = 1 - t;
        // The cubic curve written out, with the terms of zero coordinates dropped. At t = 0.5 x is
        // 37.5 + 12.5 = 50 and y is 37.5 + 37.5 = 75, the top of the curve.
        Point p{3 * u * t * t * 100 + t * t * t * 100, 3 * u * u * t * 100 + 3 * u * t * t * 100};
        double nearest = 1e9;
        // The upper limit leaves out the last segment, which is the straight line to (120,0) and
        // not part of the curve.
        for (size_t k = 1; k + 1 < flat.elementCount(); ++k) {
            Point a = flat.elementAt(k - 1).points[0], b = flat.elementAt(k).points[0];
            double dx = b.x - a.x, dy = b.y - a.y;
            // Projects the point onto the segment and clamps to its ends; without the clamp a
            // distant segment whose extended line passes close by would count as near. The
            // division needs segments of non-zero length.
            double s = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
            nearest = std::min(nearest, std::hypot(a.x + s * dx - p.x, a.y + s * dy - p.y));
        }
        EXPECT_LE(nearest, BezierPath::defaultFlatness) << t;
    }
    // The drawn bounds leave the control points out.
    EXPECT_NEAR(curve.bounds().height(), 75, 1e-6);
    EXPECT_EQ(curve.controlPointBounds().height(), 100);
    EXPECT_EQ(BezierPath().bounds(), Kit::Rect());
}
