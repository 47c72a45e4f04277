/*
 * Checks the in-process Graphviz layout and the small conversions around it: spline pieces to a
 * drawable path, sizes to inches, and box centres to rounded origins. The conversions are pure
 * functions compared with worked values, while whole layouts are queued on the Graphviz thread and
 * waited for. Layout tests assert only relations such as above, inside or not empty, since exact
 * coordinates are Graphviz's choice.
 */
#include "Layout/DotLayout.h"
#include "Layout/GraphvizThread.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

using Kit::Point;
using Kind = Kit::BezierPath::ElementKind;

namespace {

// A path as text: "M x y", "L x y", "C c1x c1y c2x c2y x y".
std::string elementsText(const Kit::BezierPath& path)
{
    // An empty path gives an empty string, which is what the case without pieces expects. Elements
    // are joined by single spaces, so the expected texts must be spaced the same way.
    std::ostringstream out;
    for (size_t i = 0; i < path.elementCount(); ++i) {
        const auto& element = path.elementAt(i);
        if (i)
            out << ' ';
        switch (element.kind) {
        case Kind::Move: out << "M " << element.points[0].x << ' ' << element.points[0].y; break;
        case Kind::Line: out << "L " << element.points[0].x << ' ' << element.points[0].y; break;
        case Kind::Curve:
            // A curve holds its two control points first and its end point last.
            out << "C " << element.points[0].x << ' ' << element.points[0].y << ' ' << element.points[1].x << ' '
                << element.points[1].y << ' ' << element.points[2].x << ' ' << element.points[2].y;
            break;
        case Kind::Close: out << "Z"; break;
        }
    }
    return out.str();
}

// A piece without an end arrow; its arrow point stays at the default and has no meaning while the
// flag is false.
GraphvizSplinePiece piece(std::vector<Point> points) { return {std::move(points), false, {}}; }
GraphvizSplinePiece arrowed(std::vector<Point> points, Point arrow) { return {std::move(points), true, arrow}; }

// Runs the layout where every Graphviz call belongs.
DotLayoutResult onGraphvizThread(const DotGraph& graph, const char* engine = "dot")
{
    DotLayoutResult result;
    // The lambda refers to locals of this function, so returning before the operation finishes
    // would leave it writing to a dead result.
    auto op = GraphvizThread::queue().addOperation([&] { result = runDotLayout(graph, {}, engine); });
    op->waitUntilFinished();
    return result;
}

} // namespace

TEST(GraphvizSplines, PiecesBecomeOnePath)
{
    struct Case {
        const char* name;
        std::vector<GraphvizSplinePiece> pieces;
        const char* path;
    };
    // A piece is one start point followed by groups of three, two control points and an end, so
    // four points make one segment and a fifth is left over. In the diagonal row the first three
    // points lie on x = y but the end, 3 9, does not, and a line is still expected. In the dropped
    // row all x are equal, which makes it a line, but it ends where it began, so only the move
    // remains.
    const Case cases[] = {
        {"no pieces", {}, ""},
        {"vertical control points draw a line", {piece({{0, 0}, {0, 10}, {0, 20}, {0, 30}})}, "M 0 0 L 0 30"},
        {"horizontal control points draw a line", {piece({{0, 5}, {3, 5}, {6, 5}, {9, 5}})}, "M 0 5 L 9 5"},
        {"diagonal control points draw a line", {piece({{0, 0}, {1, 1}, {2, 2}, {3, 9}})}, "M 0 0 L 3 9"},
        {"bent control points draw a curve", {piece({{0, 0}, {10, 0}, {10, 10}, {20, 10}})},
         "M 0 0 C 10 0 10 10 20 10"},
        {"a line back to the current point is dropped", {piece({{4, 4}, {4, 8}, {4, 9}, {4, 4}})}, "M 4 4"},
        {"a piece starting at the current point continues",
         {piece({{0, 0}, {0, 1}, {0, 2}, {0, 3}}), piece({{0, 3}, {0, 4}, {0, 5}, {0, 6}})}, "M 0 0 L 0 3 L 0 6"},
        {"a piece elsewhere moves", {piece({{0, 0}, {0, 1}, {0, 2}, {0, 3}}), piece({{5, 3}, {5, 4}, {5, 5}, {5, 6}})},
         "M 0 0 L 0 3 M 5 3 L 5 6"},
        {"an end arrow ends in a line to its point", {arrowed({{0, 0}, {0, 1}, {0, 2}, {0, 3}}, {0, 10})},
         "M 0 0 L 0 3 L 0 10"},
        {"a short last group of points is ignored", {piece({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {7, 7}})}, "M 0 0 L 0 3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(elementsText(pathFromGraphvizSplines(c.pieces)), c.path) << c.name;
    }
}

TEST(DotLayout, NumbersAreWrittenInTheCLocaleAndOriginsRounded)
{
    // Whatever locale the interface set, Graphviz gets a point.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    // 72 points make an inch: 239 / 72 = 3.319444 and 47 / 72 = 0.652778, with six decimals. A
    // decimal comma from the locale would break the number for Graphviz.
    EXPECT_EQ(graphvizInches(239), "3.319444");
    EXPECT_EQ(graphvizInches(47), "0.652778");
    // The locale belongs to the whole process, so it is put back before other tests format
    // numbers.
    std::setlocale(LC_NUMERIC, "C");
    // The point is the box centre and the size is in inches: 100.5 - 2 * 72 / 2 = 28.5, which
    // rounds to 29, and 50 - 1 * 72 / 2 = 14.
    EXPECT_EQ(dotOrigin({100.5, 50}, 2, 1).x, 29);
    EXPECT_EQ(dotOrigin({100.5, 50}, 2, 1).y, 14);
    EXPECT_EQ(dotOrigin({100.4, 50}, 2, 1).x, 28);
    // -100.5 - 72 = -172.5, which goes to -173; rounding halves upwards would give -172.
    EXPECT_EQ(dotOrigin({-100.5, 0}, 2, 1).x, -173) << "halves away from zero";
}

TEST(DotLayout, ATwoCycleGetsTwoBoxesAndTwoPaths)
{
    DotGraph graph;
    graph.nodes = {{1, {239, 47}}, {2, {239, 47}}};
    graph.links = {{0, 1}, {1, 0}};
    DotLayoutResult result = onGraphvizThread(graph);
    ASSERT_TRUE(result.succeeded);
    ASSERT_EQ(result.origins.size(), 2u);
    ASSERT_EQ(result.splines.size(), 2u);
    for (auto& pieces : result.splines) {
        ASSERT_FALSE(pieces.empty());
        // The arrow is looked for on the last piece, where the link reaches its target.
        EXPECT_TRUE(pieces.back().hasEndArrow);
        EXPECT_FALSE(pathFromGraphvizSplines(pieces).isEmpty());
    }
    // Both boxes inside the contents, one above the other.
    for (auto origin : result.origins) {
        // One point of slack on each side, because origins are rounded to whole points.
        EXPECT_GE(origin.x, -1);
        EXPECT_LE(origin.x + 239, result.contents.size.width + 1);
        EXPECT_LE(origin.y + 47, result.contents.size.height + 1);
    }
    EXPECT_NE(result.origins[0].y, result.origins[1].y);
}

TEST(DotLayout, BottomToTopPutsTheEnablingTaskLower)
{
    DotGraph graph;
    graph.nodes = {{10, {100, 40}}, {20, {100, 40}}, {30, {100, 40}}};
    // Indices again, so 10 leads to 20 and 20 to 30; origins come back in the order of nodes,
    // which lets the checks below compare by index.
    graph.links = {{0, 1}, {1, 2}};
    DotLayoutResult result = onGraphvizThread(graph);
    ASSERT_TRUE(result.succeeded);
    EXPECT_LT(result.origins[0].y, result.origins[1].y);
    EXPECT_LT(result.origins[1].y, result.origins[2].y);
}

TEST(DotLayout, FailuresAndCancellationAnswerNoLayout)
{
    DotGraph graph;
    graph.nodes = {{1, {50, 50}}, {2, {50, 50}}};
    graph.links = {{0, 1}};
    EXPECT_FALSE(onGraphvizThread(graph, "no-such-engine").succeeded);
    DotLayoutResult cancelled;
    // The callback asks to stop from the first time it is called, so the run must end without a
    // layout although graph and engine are good.
    GraphvizThread::queue()
        .addOperation([&] { cancelled = runDotLayout(graph, [] { return true; }); })
        ->waitUntilFinished();
    EXPECT_FALSE(cancelled.succeeded);
    // Run last on purpose: the same graph must still succeed on the same thread after a failed and
    // a cancelled run.
    EXPECT_TRUE(onGraphvizThread(graph).succeeded) << "Graphviz still works after a failure";
}
