/*
 * Compares the containment test of bezier paths with Qt's own over a grid of points, then checks
 * which pixels a dashed stroke darkens. The polygon helper builds the paths for the first part;
 * the second strokes a line into a small image and reads one row of it back as text.
 */
#include "Platform/Kit/BezierPath.h"
#include "Platform/Kit/GraphicsContext.h"

#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

using Kit::BezierPath;
using Kit::Point;

namespace {

// Each inner list becomes one subpath. With closed false the ends are left unjoined, which a fill
// has to treat as if they were joined.
BezierPath polygon(std::initializer_list<std::initializer_list<Point>> subpaths, bool closed = true)
{
    BezierPath path;
    for (auto subpath : subpaths) {
        bool first = true;
        for (Point p : subpath) {
            first ? path.moveTo(p) : path.lineTo(p);
            first = false;
        }
        if (closed)
            path.close();
    }
    return path;
}

} // namespace

// Polygons are tested without Qt; they must agree with Qt's winding fill.
TEST(BezierPath, PolygonContainmentAgreesWithQt)
{
    // With a winding fill the star's middle counts as inside, and a square within a square cuts a
    // hole only when it runs the other way round.
    BezierPath cases[] = {
        polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}}),
        polygon({{{0, 0}, {10, 0}, {10, 10}, {5, 3}, {0, 10}}}), // concave
        polygon({{{5, 0}, {8, 10}, {0, 4}, {10, 4}, {2, 10}}}), // a star: its middle winds twice
        polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {2, 8}, {8, 8}, {8, 2}}}), // a hole
        polygon({{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}}), // no hole
        polygon({{{0, 0}, {10, 0}, {10, 10}}, {{0, 5}, {5, 10}, {0, 10}}}, false), // open subpaths fill closed
    };
    for (size_t c = 0; c < std::size(cases); ++c) {
        QPainterPath qt = cases[c].toQPainterPath();
        // The offset gives samples such as 0.13 and 0.63, which never fall on the horizontal and
        // vertical edges at whole coordinates.
        for (double y = -1.37; y < 12; y += 0.5)
            for (double x = -1.37; x < 12; x += 0.5)
                ASSERT_EQ(cases[c].containsPoint({x, y}), qt.contains(QPointF(x, y))) << c << ": " << x << "," << y;
    }
    BezierPath lineAfterClose;
    lineAfterClose.moveTo({0, 0});
    lineAfterClose.lineTo({10, 0});
    lineAfterClose.lineTo({10, 10});
    lineAfterClose.close();
    lineAfterClose.lineTo({-10, 0}); // a new subpath from (0,0)
    lineAfterClose.lineTo({-10, -10});
    EXPECT_TRUE(lineAfterClose.containsPoint({8, 2}));
    EXPECT_TRUE(lineAfterClose.containsPoint({-8, -2}));
    EXPECT_FALSE(lineAfterClose.containsPoint({2, 8}));
    EXPECT_FALSE(BezierPath().containsPoint({0, 0}));
}

// Dashes and gaps are lengths in points, whatever the line width.
TEST(BezierPath, DashedStrokes)
{
    KitTest::startApplication();
    for (double width : {1.0, 2.0}) {
        QImage image(40, 6, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        Kit::GraphicsContext context(painter);
        BezierPath line;
        line.moveTo({0, 3.5});
        line.lineTo({40, 3.5});
        line.setLineWidth(width);
        // Qt measures dash patterns in pen widths, so the second width shows whether the lengths
        // are converted. Starting 2 points in leaves 2 dark pixels, then 6 light, 4 dark and so
        // on. Row 3 is fully covered at both widths, since the line is centred on 3.5.
        line.setLineDash({4, 6}, 2); // from 2 points into the first dash
        line.stroke(context);
        painter.end();
        std::string dashes;
        for (int x = 0; x < 40; ++x)
            dashes += qGray(image.pixel(x, 3)) < 128 ? '#' : '.';
        EXPECT_EQ(dashes, "##......####......####......####......##") << width;
    }
    BezierPath solid;
    solid.setLineDash({0, 0}, 0);
    EXPECT_EQ(solid.lineDash().size(), 2u);
}
