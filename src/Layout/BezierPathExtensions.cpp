/*
 * Reads path text and derives outlines, arrowheads, lengths, trimmed copies, positions and angles
 * from paths. The length-based functions flatten the path, measure it with polylineLength, turn a
 * fraction into a distance and let walk find the segment where that distance is passed. Outlines,
 * arrowheads and comparison use the elements as given, so a curve counts there through its stored
 * points.
 */
#include "Layout/BezierPathExtensions.h"

#include "Layout/Segment.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

using Kit::BezierPath;
using Kit::Point;
using Kind = BezierPath::ElementKind;

namespace {

// A close has no point of its own: it repeats the one before it.
Point pointAt(const BezierPath& path, size_t index)
{
    // Closes in a row are stepped over; a path that starts with a close has no point to repeat and
    // gives the default point.
    while (index > 0 && path.elementAt(index).kind == Kind::Close)
        --index;
    const BezierPath::Element& e = path.elementAt(index);
    return e.kind == Kind::Close ? Point{} : e.points[0];
}

// Where an element ends: a curve's end point, otherwise its point.
Point endPointAt(const BezierPath& path, size_t index)
{
    const BezierPath::Element& e = path.elementAt(index);
    return e.kind == Kind::Curve ? e.points[2] : pointAt(path, index);
}

double distance(Point a, Point b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The point `along` from `from` towards `to`, `to` being `length` away.
Point towards(Point from, Point to, double along, double length)
{
    // The length must not be 0: cutPoint gets here with at least half a point on both sides of the
    // cut, so with a length of 1 or more.
    double f = along / length;
    return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f};
}

// The cut on segment (from, to) whose running sum passed the target by `over`;
// within half a point of either end it lands on that end.
Point cutPoint(Point from, Point to, double segment, double over)
{
    // On a segment of 10, passing the target by 3 puts the cut 7 along; by 0.3 it is the far end,
    // by 9.8 the near end.
    if (over < 0.5)
        return to;
    if (segment - over < 0.5)
        return from;
    return towards(from, to, segment - over, segment);
}

double polylineLength(const BezierPath& flat)
{
    double sum = 0;
    Point previous;
    for (size_t i = 0; i < flat.elementCount(); ++i) {
        Point q = pointAt(flat, i);
        // A move adds nothing but still sets where the next segment starts. A close repeats the
        // point before it, so its distance is 0 and the closing edge is not measured.
        if (i > 0 && flat.elementAt(i).kind != Kind::Move)
            sum += distance(previous, q);
        previous = q;
    }
    return sum;
}

struct Cut {
    bool found = false;
    size_t index = 0; // the element whose segment holds the cut
    Point point;
    Point segmentStart;
    Point segmentEnd;
};

// Walks to the first segment after which more than `target` has been
// covered: from the start, where moves add nothing, or from the end, where
// every step counts.
Cut walk(const BezierPath& flat, double target, bool fromEnd)
{
    size_t n = flat.elementCount();
    if (n == 0)
        return {};
    double sum = 0;
    Point previous = pointAt(flat, fromEnd ? n - 1 : 0);
    for (size_t step = 0; step < n; ++step) {
        size_t i = fromEnd ? n - 1 - step : step;
        Point q = pointAt(flat, i);
        if (fromEnd ? step > 0 : flat.elementAt(i).kind != Kind::Move) {
            double segment = distance(previous, q);
            sum += segment;
            // Strictly greater, so a target equal to the whole length finds no cut. The index
            // names the end of the segment that the walk reaches last: the first element after a
            // head cut, or the last one before a tail cut, which is what trimming keeps.
            if (sum > target)
                return {true, i, cutPoint(previous, q, segment, sum - target), previous, q};
        }
        previous = q;
    }
    return {};
}

// The first number at the start of the text, after white space; 0 when there
// is none or it is not finite. Always the C locale.
double readNumber(std::string_view text)
{
    // from_chars accepts neither leading white space nor a plus sign, so both are removed first.
    // Text after the number is ignored: " +3.5px" reads as 3.5.
    size_t start = text.find_first_not_of(" \t\n\r\f\v");
    if (start == std::string_view::npos)
        return 0;
    text.remove_prefix(start);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

// "12" gives (12, 0), and "1,2,3" gives (1, 2), as the second number stops at the next comma.
Point readPoint(std::string_view text)
{
    size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return {readNumber(text), 0};
    return {readNumber(text.substr(0, comma)), readNumber(text.substr(comma + 1))};
}

bool isClose(double a, double b)
{
    return std::abs(a - b) < 0.1;
}

bool isClose(Point a, Point b)
{
    return isClose(a.x, b.x) && isClose(a.y, b.y);
}

} // namespace

void zx_loadSVG(BezierPath& path, std::string_view text)
{
    // The tokens are views into the text. Doubled or trailing spaces make empty tokens, which are
    // skipped between commands but still count as a curve's second or third point.
    std::vector<std::string_view> tokens;
    for (size_t start = 0;;) {
        size_t space = text.find(' ', start);
        tokens.push_back(text.substr(start, space == std::string_view::npos ? space : space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    for (size_t i = 0; i < tokens.size(); ++i) {
        std::string_view token = tokens[i];
        if (token.empty())
            continue;
        switch (token.front()) {
        case 'M':
        case 'L': {
            // The numbers must follow the letter directly: in "M 3,4" the M reads as (0, 0) and
            // the lone "3,4" is skipped.
            Point p = readPoint(token.substr(1));
            if (token.front() == 'M' || path.isEmpty())
                path.moveTo(p);
            else
                path.lineTo(p);
            break;
        }
        case 'C': {
            if (i + 2 >= tokens.size())
                return;
            Point control1 = readPoint(token.substr(1));
            Point control2 = readPoint(tokens[i + 1]);
            Point end = readPoint(tokens[i + 2]);
            // curveTo takes the end point first, whereas the text gives it last.
            if (path.isEmpty())
                path.moveTo(end);
            else
                path.curveTo(end, control1, control2);
            i += 2;
            break;
        }
        case 'Z':
            if (!path.isEmpty())
                path.close();
            break;
        default:
            break;
        }
    }
}

BezierPath zx_strokePathWithWidth(const BezierPath& path, double width)
{
    // The polyline without repeated points: a zero-length segment has no
    // direction to offset along.
    std::vector<Point> p;
    p.reserve(path.elementCount());
    for (size_t i = 0; i < path.elementCount(); ++i) {
        // A curve is represented by its first control point alone; its bend shows in the outline
        // only if the caller flattened the path.
        Point q = pointAt(path, i);
        if (p.empty() || q != p.back())
            p.push_back(q);
    }
    size_t n = p.size();
    if (n <= 1)
        return path;

    double h = width / 2;
    auto offset = [&](size_t j, double side) { return offsetSegment({p[j], p[j + 1]}, side); };
    BezierPath outline;
    outline.reserve(2 * n + 1);
    // Each side in one pass, every segment offset once per side.
    Segment before = offset(0, h);
    outline.moveTo(before.start);
    for (size_t j = 1; j + 1 < n; ++j) {
        Segment after = offset(j, h);
        outline.lineTo(intersection(before, after));
        before = after;
    }
    outline.lineTo(before.end);
    before = offset(n - 2, -h);
    outline.lineTo(before.end);
    // With two points j starts at 0 and the loop is passed over, so j - 1 cannot wrap. The
    // arguments are swapped to keep the segments in path order, as on the first side.
    for (size_t j = n - 2; j >= 1; --j) {
        Segment after = offset(j - 1, -h);
        outline.lineTo(intersection(after, before));
        before = after;
    }
    outline.lineTo(before.start);
    outline.close();
    return outline;
}

BezierPath zx_arrowheadForStart(Point start, Point end, double length, double angle)
{
    // theta is the direction from the tip back to the start, as (sin, cos).
    double theta;
    // atan covers half a turn, so a tip with the larger y needs pi added: from (0, 0) to (0, 10)
    // theta is pi, which points back along -y. Equal y would divide by zero and is settled by x;
    // coinciding points give 3 pi / 2.
    if (start.y - end.y != 0)
        theta = std::atan((start.x - end.x) / (start.y - end.y)) + (end.y > start.y ? std::numbers::pi : 0);
    else
        theta = start.x > end.x ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    auto wing = [&](double direction) {
        return Point{end.x + length * std::sin(direction), end.y + length * std::cos(direction)};
    };
    BezierPath arrow;
    arrow.moveTo(wing(theta - angle / 2));
    arrow.lineTo(end);
    arrow.lineTo(wing(theta + angle / 2));
    return arrow;
}

std::optional<BezierPath> zx_tailArrowWithLength(const BezierPath& path, double length, double angle)
{
    size_t n = path.elementCount();
    if (n < 2)
        return std::nullopt;
    const BezierPath::Element& last = path.elementAt(n - 1);
    if (last.kind == Kind::Close)
        return std::nullopt;
    // A curve before a final line must contribute its end point, which pointAt would not give.
    Point from = last.kind == Kind::Curve ? last.points[1] : endPointAt(path, n - 2);
    return zx_arrowheadForStart(from, endPointAt(path, n - 1), length, angle);
}

std::optional<BezierPath> zx_headArrowWithLength(const BezierPath& path, double length, double angle)
{
    if (path.elementCount() < 2)
        return std::nullopt;
    // The path's start is passed as the tip. If element 1 is a curve, its first control point
    // gives the direction in which it leaves.
    return zx_arrowheadForStart(pointAt(path, 1), pointAt(path, 0), length, angle);
}

double zx_length(const BezierPath& path)
{
    return polylineLength(path.flattened());
}

BezierPath zx_pathByTrimmingHead(const BezierPath& path, double head, double tail)
{
    BezierPath flat = path.flattened();
    size_t n = flat.elementCount();
    if (n == 0)
        return {};
    double length = polylineLength(flat);
    // A line from (0, 0) to (100, 0) with head 0.2 and tail 0.3 is cut at (20, 0), index 1, and at
    // (70, 0), index 0. No element lies between, so the two cut points are the result.
    Cut headCut = walk(flat, head * length, false);
    Cut tailCut = walk(flat, tail * length, true);
    size_t first = headCut.found ? headCut.index : 0;
    size_t last = tailCut.found ? tailCut.index : n - 1;

    BezierPath trimmed;
    // When last is below first, the unsigned difference would wrap.
    trimmed.reserve((last >= first ? last - first + 1 : 0) + 2);
    trimmed.moveTo(headCut.found ? headCut.point : pointAt(flat, 0));
    // Moves become lines too, so separate pieces come out joined.
    for (size_t i = first; i <= last && last >= first; ++i)
        trimmed.lineTo(pointAt(flat, i));
    trimmed.lineTo(tailCut.found ? tailCut.point : pointAt(flat, n - 1));
    return trimmed;
}

Point zx_pointAtPosition(const BezierPath& path, double fraction)
{
    BezierPath flat = path.flattened();
    if (flat.isEmpty())
        return {};
    Cut cut = walk(flat, fraction * polylineLength(flat), false);
    // walk adds the same segments in the same order as polylineLength, so at fraction 1 its sum
    // equals the target without passing it.
    return cut.found ? cut.point : pointAt(flat, 0);
}

double zx_angleAtPosition(const BezierPath& path, double fraction)
{
    BezierPath flat = path.flattened();
    Cut cut = walk(flat, fraction * polylineLength(flat), false);
    if (!cut.found)
        return 0;
    Point r = cut.segmentStart, q = cut.segmentEnd;
    if (std::abs(r.y - q.y) < FLT_EPSILON)
        return std::numbers::pi / 2;
    // Opposite directions give the same angle: (0, 0) to (10, -10) and the way back are both pi /
    // 4.
    return std::atan((q.x - r.x) / (r.y - q.y));
}

bool zx_isEqualToPath(const BezierPath& path, const BezierPath& other)
{
    size_t n = path.elementCount();
    if (n != other.elementCount())
        return false;
    Kit::Rect a = path.bounds(), b = other.bounds();
    if (!isClose(a.origin, b.origin) || !isClose(a.width(), b.width()) || !isClose(a.height(), b.height()))
        return false;
    for (size_t i = 0; i < n; ++i) {
        const BezierPath::Element& e = path.elementAt(i);
        const BezierPath::Element& f = other.elementAt(i);
        if (e.kind != f.kind)
            return false;
        // A close is matched by kind alone, as it has no point of its own.
        int points = e.kind == Kind::Curve ? 3 : e.kind == Kind::Close ? 0 : 1;
        for (int k = 0; k < points; ++k)
            if (!isClose(e.points[k], f.points[k]))
                return false;
    }
    return true;
}
