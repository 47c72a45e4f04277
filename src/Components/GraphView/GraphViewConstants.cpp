/*
 * Supplies the graph canvas with its colours, fonts, easing curve and pictures, each through a
 * static getter. The macro stamps out the plain getters; each keeps its value in a function-local
 * static, so named colours are looked up at the first call, not during static initialisation, when
 * other holders may not be ready. A few getters keep nothing and pass on a reference from another
 * holder, which makes the two colours one object. The invert icon differs from all of these: it is
 * painted anew on each call and handed out as a counted pointer.
 */
#include "Components/GraphView/GraphViewConstants.h"

#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Platform/Kit/Application.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {
// Takes channels from 0 to 255 and answers an opaque colour. The divisor is a double on purpose:
// 243 / 255.0 gives about 0.953, while integer division would turn every channel below 255 into 0.
Kit::Color literal(int red, int green, int blue)
{
    return Kit::Color(red / 255.0, green / 255.0, blue / 255.0, 1);
}


} // namespace

// The value expression is evaluated once, when the getter first runs, and the static keeps the
// returned reference valid afterwards. Commas in the value must sit inside parentheses, as in a
// call, or the preprocessor takes them for further macro arguments.
#define GRAPH_CONSTANT(Type, function, value)                                                                      \
    const Type& GraphViewConstants::function()                                                                      \
    {                                                                                                               \
        static const Type constant = value;                                                                         \
        return constant;                                                                                            \
    }

GRAPH_CONSTANT(Kit::Color, invertButtonColor, literal(243, 169, 43))
GRAPH_CONSTANT(Kit::Color, invertButtonHighlightedColor, literal(238, 135, 35))
GRAPH_CONSTANT(Kit::Color, invertButtonStrokeColor, literal(255, 255, 255))
GRAPH_CONSTANT(Kit::Color, vertexBackgroundColor, GlobalConstants::namedColor("graph-view-vertex-background-normal"))
GRAPH_CONSTANT(Kit::Color, editorBackgroundColor, GlobalConstants::namedColor("graph-view-vertex-background-selected"))
GRAPH_CONSTANT(Kit::Color, semiselectedStrokeColor, literal(145, 158, 171))
GRAPH_CONSTANT(Kit::Color, normalStrokeColor, Kit::Color(0, 0, 0, 1))
GRAPH_CONSTANT(Kit::Color, edgeNormalColor, GlobalConstants::namedColor("edge-normal"))
GRAPH_CONSTANT(Kit::Color, edgeSelectedColor, literal(243, 169, 43))
GRAPH_CONSTANT(Kit::Color, edgeHighlightedColor, GlobalConstants::namedColor("graph-view-edge-highlighted"))
GRAPH_CONSTANT(Kit::Color, edgeIssueColor, GlobalConstants::namedColor("graph-view-edge-stroke-issue"))
GRAPH_CONSTANT(Kit::Font, titleFont, Kit::Font::systemFont(titleFontSize, QFont::Medium))
// The platform's regular system font size.
GRAPH_CONSTANT(Kit::Font, notesFont, Kit::Font::systemFont(13, QFont::Normal))
GRAPH_CONSTANT(Kit::Color, vertexShadowColor, Kit::Color(0, 0, 0, 0.075))
GRAPH_CONSTANT(Kit::Color, editorShadowColor, Kit::Color(0, 0, 0, 0.15))
GRAPH_CONSTANT(Kit::TimingFunction, timingFunction, Kit::TimingFunction::easeOut())

#undef GRAPH_CONSTANT

Kit::Image* GraphViewConstants::backgroundPatternImage()
{
    // The static holder keeps its reference for the rest of the run, so callers may use the bare
    // pointer without retaining it. The lookup is not repeated: a null result stays null.
    static const ZFoundation::ObjPtr<Kit::Image> image = Kit::Image::named("graph-view-pattern");
    return image.get();
}

const Kit::Color& GraphViewConstants::addButtonPressedColor()
{
    // The getter answers a reference, so the derived colour needs a lasting home; it is worked out
    // from the selection colour on the first call only.
    static const Kit::Color color = [] {
        return GlobalConstants::selectionNormalColor().withPressedEffect();
    }();
    return color;
}

// The same objects as the holders they come from.
const Kit::Color& GraphViewConstants::selectedStrokeColor()
{
    return GlobalConstants::selectionNormalColor();
}

const Kit::Color& GraphViewConstants::edgeSemiselectedColor()
{
    return GlobalConstants::selectionNormalColor();
}

const Kit::Color& GraphViewConstants::sectionHeaderBackgroundColor()
{
    return TaskListViewConstants::backgroundColor();
}

const Kit::Color& GraphViewConstants::addButtonHighlightedColor()
{
    return semiselectedStrokeColor();
}

// Two white arrows side by side, one up and one down: upright they follow
// a link that runs down the canvas (angle 0).
ZFoundation::ObjPtr<Kit::Image> GraphViewConstants::invertEdgeIcon()
{
    std::vector<QImage> bitmaps;
    // One bitmap per pixel density, 16 and 32 pixels square. The painter is scaled to match, so
    // the coordinates below stay in a 16 by 16 grid for both.
    for (int scale : {1, 2}) {
        QImage image(16 * scale, 16 * scale, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before anything is drawn
        // on it.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        painter.setPen(QPen(Qt::white, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // In image coordinates y grows downwards: the left arrow has its head at y 4.5 and points
        // up, the right one has its head at y 11.5 and points down.
        painter.drawLine(QPointF(6, 4.5), QPointF(6, 11.5));
        painter.drawPolyline(QPolygonF({QPointF(4, 6.5), QPointF(6, 4.5), QPointF(8, 6.5)}));
        painter.drawLine(QPointF(10, 4.5), QPointF(10, 11.5));
        painter.drawPolyline(QPolygonF({QPointF(8, 9.5), QPointF(10, 11.5), QPointF(12, 9.5)}));
        bitmaps.push_back(image);
    }
    return Kit::Image::withBitmaps({16, 16}, std::move(bitmaps));
}
