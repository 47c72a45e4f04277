// Geometry is that of a layer tree in a flipped view: each layer has a
// bounds size, a position in its parent and an anchor point (the centre
// unless given); rotations turn about the anchor; opacity applies to a
// layer with everything in it. Shapes are stroked in dark grey, 2 points
// wide with round caps, between their stroke start and end (fractions of
// the path's length).

#include "Components/MainWindow/IconAnimationView.h"

#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/TimingFunction.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

ZF_DEFINE_CLASS(IconAnimationView, Kit::View)

namespace {

using Curve = IconAnimationView::Curve;

const QColor kStroke = QColor::fromRgbF(0.317647f, 0.317647f, 0.317647f, 1.f);

// Turns the elapsed fraction of a track into its progress. valueAt calls it only for fractions
// strictly between 0 and 1 and settles both ends itself.
double eased(Curve curve, double t)
{
    static const Kit::TimingFunction easeInOut = Kit::TimingFunction::easeInEaseOut();
    static const Kit::TimingFunction b1(0.003228, 0.496174, 0.58, 1);
    static const Kit::TimingFunction b2(0.517643, 0.002405, 0.258264, 0.99866);
    static const Kit::TimingFunction b3(0.917501, 0.002002, 0.805059, 0.624919);
    switch (curve) {
    case Curve::Linear:
        return t;
    case Curve::EaseInEaseOut:
        return easeInOut.valueAt(t);
    case Curve::B1:
        return b1.valueAt(t);
    case Curve::B2:
        return b2.valueAt(t);
    case Curve::B3:
        return b3.valueAt(t);
    }
    // Every listed curve has returned by now; a value outside the enumeration runs linearly.
    return t;
}

// ---- paths, in each shape layer's own coordinates

QPainterPath line(double length)
{
    QPainterPath path({0, 0});
    path.lineTo(length, 0);
    return path;
}

QPainterPath checkMark()
{
    // The points are in drawing order: as the stroke end grows, the short arm goes down to (4, 6)
    // first, then the long one up to (9, 1).
    QPainterPath path({1, 4});
    path.lineTo(4, 6);
    path.lineTo(9, 1);
    return path;
}

QPainterPath rightLink()
{
    // Runs from the child's end at the bottom right up to the root's end at (0, 0). Its track
    // lowers the stroke start from 1 to 0 while the end stays at 1, so the link appears at the
    // root and grows down to the child. Reversing the points would make it grow upwards.
    QPainterPath path({16, 16});
    path.lineTo(16, 12);
    path.cubicTo(16, 9.790861, 14.209139, 8, 12, 8);
    path.lineTo(4, 8);
    path.cubicTo(1.790861, 8, 0, 6.209139, 0, 4);
    path.lineTo(0, 0);
    return path;
}

QPainterPath leftLink()
{
    // The mirror image of rightLink, each x replaced by 16 - x, with the same bottom-to-top order
    // for the same reason.
    QPainterPath path({0, 16});
    path.lineTo(0, 12);
    path.cubicTo(0, 9.790861, 1.790861, 8, 4, 8);
    path.lineTo(12, 8);
    path.cubicTo(14.209139, 8, 16, 6.209139, 16, 4);
    path.lineTo(16, 0);
    return path;
}

// A rounded rectangle from (r, 0) clockwise (y down), each corner one
// cubic with its controls 0.447715 r in from the corner; the last curve
// ends at `end`, a hair short of the start.
QPainterPath roundedOutline(double w, double h, double r, QPointF end)
{
    // 0.447715 is 1 - 0.552285, the usual factor for a cubic that approximates a quarter circle. A
    // radius of 3 gives k = 1.343145.
    const double k = 0.447715 * r;
    QPainterPath path({r, 0});
    path.lineTo(w - r, 0);
    path.cubicTo(w - k, 0, w, k, w, r);
    path.lineTo(w, h - r);
    path.cubicTo(w, h - k, w - k, h, w - r, h);
    path.lineTo(r, h);
    path.cubicTo(k, h, 0, h - k, 0, h - r);
    path.lineTo(0, r);
    // The path is not closed, so it stays the single open subpath that strokedPart relies on. The
    // gap to the start is under 0.1 point, which the round caps of the 2-point pen cover.
    path.cubicTo(0, k, k, 0, end.x(), end.y());
    return path;
}

// The pen reaches 1 point beyond the path. Drawn at (1, 1), the 30 by 19 outline therefore fills a
// 32 by 21 card exactly, and the 33 by 21 outline a 35 by 23 card. Change a card's size and its
// outline together.
QPainterPath outline30() { return roundedOutline(30, 19, 3, {2.917285, 0.001118}); }
QPainterPath outline33() { return roundedOutline(33, 21, 3, {2.950809, 0.000395}); }
QPainterPath checkBox() { return roundedOutline(8, 8, 2, {1.920251, 0.001561}); }

// The part of the path between the two fractions of its length.
QPainterPath strokedPart(const QPainterPath& path, double start, double end)
{
    start = std::clamp(start, 0.0, 1.0);
    end = std::clamp(end, 0.0, 1.0);
    if (end <= start)
        return {};
    // A finished path is returned with its true curves; only partial ones go through the flattened
    // polygon below.
    if (start <= 0 && end >= 1)
        return path;
    // Every path here is one open subpath.
    QList<QPolygonF> parts = path.toSubpathPolygons();
    if (parts.isEmpty())
        return {};
    const QPolygonF& points = parts.front();
    double total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += QLineF(points[i - 1], points[i]).length();
    // Fractions become distances along the polygon. For the check mark the segments measure 3.606
    // and 7.071, 10.677 in all, so an end of 0.5 stops at 5.338: the first segment is taken whole
    // and the second to (5.338 - 3.606) / 7.071 = 0.245 of its length, near (5.23, 4.77).
    const double from = start * total;
    const double to = end * total;
    QPainterPath part;
    double walked = 0;
    bool begun = false;
    for (qsizetype i = 1; i < points.size(); ++i) {
        QLineF segment(points[i - 1], points[i]);
        double length = segment.length();
        double a = walked;
        double b = walked + length;
        walked = b;
        // Skips segments that end before the wanted part, and those without length, which would
        // divide by zero below.
        if (b < from || length <= 0)
            continue;
        // Distances only grow along the path, so no later segment can belong to the part.
        if (a > to)
            break;
        QPointF p0 = segment.pointAt(std::max(0.0, (from - a) / length));
        QPointF p1 = segment.pointAt(std::min(1.0, (to - a) / length));
        // Only the first piece needs a starting point; each later one begins where the one before
        // it ended.
        if (!begun) {
            part.moveTo(p0);
            begun = true;
        }
        part.lineTo(p1);
    }
    return part;
}

// For tracks with a single component. An unknown key gives 0, so a mistyped one shows up as a
// layer that stays invisible or a stroke that never moves, not as an error.
double value(std::string_view key, double elapsed) { return IconAnimationView::valueAt(key, elapsed)[0]; }

// Draws `draw` in a layer of that size placed by position and anchor,
// turned by `rotation` about the anchor, at the opacity.
template <class Draw>
void inLayer(QPainter& painter, QSizeF size, QPointF position, QPointF anchor, double rotation, double opacity, Draw draw)
{
    painter.save();
    // Painter transforms act on the drawing in reverse order: the anchor is first moved to the
    // origin, then the turn is made, then the origin goes to the position. The root card, 35 by 23
    // with a centre anchor at (48.5, 38.5), thus has its top left corner at (31, 27).
    painter.translate(position);
    if (rotation != 0)
        painter.rotate(rotation * 180 / M_PI);
    // This shift must follow the rotation, or the layer would turn about its corner instead of its
    // anchor.
    painter.translate(-anchor.x() * size.width(), -anchor.y() * size.height());
    // setOpacity replaces the old value, so it is multiplied in here to let a nested layer fade
    // with its parent.
    painter.setOpacity(painter.opacity() * opacity);
    draw();
    painter.restore();
}

// A shape layer with its origin at `position` (anchor (0, 0)).
void shape(QPainter& painter, QPointF position, const QPainterPath& path, double start, double end,
           bool roundJoins = false, double rotation = 0)
{
    // A track still at its first value yields an empty part and nothing is drawn, so the round
    // caps leave no dot before a stroke begins.
    QPainterPath part = strokedPart(path, start, end);
    if (part.isEmpty())
        return;
    painter.save();
    painter.translate(position);
    // Tracks and callers give radians while QPainter takes degrees, clockwise when positive with y
    // down.
    if (rotation != 0)
        painter.rotate(rotation * 180 / M_PI);
    QPen pen(kStroke, 2, Qt::SolidLine, Qt::RoundCap, roundJoins ? Qt::RoundJoin : Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(part);
    painter.restore();
}

// A task card's white background, corner radius 4, at that alpha.
void cardBackground(QPainter& painter, QSizeF size, double alpha)
{
    if (alpha <= 0)
        return;
    // Pen and brush stay changed afterwards; the inLayer call around each card restores them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(1, 1, 1, float(std::clamp(alpha, 0.0, 1.0))));
    painter.drawRoundedRect(QRectF({0, 0}, size), 4, 4);
}

void image(QPainter& painter, const char* name, QRectF rect)
{
    // The pictures are looked up once and kept, since this runs on every frame. Any name other
    // than "orange" and "white" selects the grid.
    static const ZFoundation::ObjPtr<Kit::Image> orange = Kit::Image::named("orange");
    static const ZFoundation::ObjPtr<Kit::Image> white = Kit::Image::named("white");
    static const ZFoundation::ObjPtr<Kit::Image> grid = Kit::Image::named("grid");
    Kit::Image* picture = std::strcmp(name, "orange") == 0 ? orange.get() : std::strcmp(name, "white") == 0 ? white.get() : grid.get();
    // A missing picture is left out and the rest of the frame is still drawn.
    if (!picture || picture->bitmaps().empty())
        return;
    // Aspect fit, centred.
    Kit::Size size = picture->size();
    // The smaller ratio makes both sides fit. A 200 by 100 picture in a 97 by 117 rectangle has
    // ratios 0.485 and 1.17, so it is drawn 97 by 48.5.
    double scale = std::min(rect.width() / size.width, rect.height() / size.height);
    QSizeF drawn(size.width * scale, size.height * scale);
    QRectF target(rect.center() - QPointF(drawn.width() / 2, drawn.height() / 2), drawn);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture->bitmaps().back());
    painter.restore();
}

} // namespace

const std::vector<IconAnimationView::Track>& IconAnimationView::tracks()
{
    static const std::vector<Track> all = {
        {"Orange", "transformRotationZAnimation", {0, 0}, {-0.26, 0}, 1.509227, 1.21327, Curve::B1},
        {"Orange", "positionXAnimation", {75, 0}, {46, 0}, 1.632923, 1.089574, Curve::B1},
        {"Orange", "positionYAnimation", {60, 0}, {66, 0}, 1.687532, 0.938574, Curve::B1},
        {"Orange", "opacityAnimation", {0, 0}, {1, 0}, 1.687532, 0.277695, Curve::B1},
        {"White", "transformRotationZAnimation1", {0, 0}, {-0.15, 0}, 0.399, 0.73824, Curve::B2},
        {"White", "opacityAnimation1", {0, 0}, {1, 0}, 0, 0.45, Curve::EaseInEaseOut},
        {"Grid", "opacityAnimation2", {0, 0}, {1, 0}, 0.802441, 1.395117, Curve::B3},
        {"Right Link", "strokeStartAnimation", {1, 0}, {0, 0}, 2.395064, 0.25, Curve::Linear},
        {"Left Link", "strokeStartAnimation1", {1, 0}, {0, 0}, 2.180799, 0.25, Curve::Linear},
        {"Right Task", "backgroundColorAnimation", {0, 0}, {1, 0}, 1.942, 0.44971, Curve::Linear},
        {"Right Task line 6", "strokeEndAnimation", {0, 0}, {1, 0}, 2.514949, 0.138914, Curve::EaseInEaseOut},
        {"Right Task line 9", "strokeEndAnimation1", {0, 0}, {1, 0}, 2.385549, 0.138914, Curve::EaseInEaseOut},
        {"Right Task check box", "strokeStartAnimation2", {1, 0}, {0, 0}, 2.395064, 0.258799, Curve::Linear},
        {"Right Task outline", "strokeEndAnimation2", {0, 0}, {1, 0}, 2.0, 0.5, Curve::EaseInEaseOut},
        {"Left Task", "backgroundColorAnimation1", {0, 0}, {1, 0}, 1.694972, 0.5, Curve::EaseInEaseOut},
        {"Left Task check box", "strokeStartAnimation3", {1, 0}, {0, 0}, 2.172, 0.258799, Curve::Linear},
        {"Left Task line 9", "strokeEndAnimation3", {0, 0}, {1, 0}, 2.291885, 0.138914, Curve::EaseInEaseOut},
        {"Left Task line 6", "strokeEndAnimation4", {0, 0}, {1, 0}, 2.162485, 0.138914, Curve::EaseInEaseOut},
        {"Left Task outline", "strokeEndAnimation5", {0, 0}, {1, 0}, 1.75, 0.5, Curve::EaseInEaseOut},
        {"Root Task", "positionAnimation", {48.5, 60.5}, {48.5, 38.5}, 1.5, 0.5, Curve::Linear},
        {"Root Task", "backgroundColorAnimation2", {0, 0}, {1, 0}, 0, 0.5, Curve::Linear},
        {"Root Task check mark", "strokeEndAnimation6", {0, 0}, {1, 0}, 2.0, 0.442188, Curve::EaseInEaseOut},
        {"Root Text 3", "strokeEndAnimation7", {0, 0}, {1, 0}, 2.469535, 0.172251, Curve::EaseInEaseOut},
        {"Root Text 2", "strokeEndAnimation8", {0, 0}, {1, 0}, 2.303886, 0.175649, Curve::EaseInEaseOut},
        {"Root Text 1", "strokeEndAnimation9", {0, 0}, {1, 0}, 2.194972, 0.138914, Curve::EaseInEaseOut},
        {"Root Task outline", "strokeEndAnimation10", {0, 0}, {1, 0}, 1.0, 0.5, Curve::EaseInEaseOut},
    };
    return all;
}

std::array<double, 2> IconAnimationView::valueAt(const Track& track, double elapsed)
{
    double begin = startDelay + track.offset;
    // The root card's position track begins at 1 + 1.5 = 2.5 seconds and lasts 0.5, so at 2.75 t
    // is 0.5 and y is 60.5 - 22 * 0.5 = 49.5. A track without duration jumps to its second value
    // when it begins, which avoids dividing by zero.
    double t = track.duration > 0 ? std::clamp((elapsed - begin) / track.duration, 0.0, 1.0) : (elapsed >= begin ? 1 : 0);
    // Both ends bypass the curve, so a track rests exactly on its first or second value.
    double p = t <= 0 ? 0 : t >= 1 ? 1 : eased(track.curve, t);
    return {track.from[0] + (track.to[0] - track.from[0]) * p, track.from[1] + (track.to[1] - track.from[1]) * p};
}

// A linear search through the short table. The pointer stays valid because the table is a static
// that is never changed.
const IconAnimationView::Track* IconAnimationView::track(std::string_view key)
{
    for (const Track& t : tracks())
        if (key == t.key)
            return &t;
    return nullptr;
}

std::array<double, 2> IconAnimationView::valueAt(std::string_view key, double elapsed)
{
    const Track* t = track(key);
    return t ? valueAt(*t, elapsed) : std::array<double, 2>{0, 0};
}

IconAnimationView::IconAnimationView() : Kit::View({0, 0, side, side}), _start(Platform::RunLoop::main()->time())
{
    Kit::WeakRef<IconAnimationView> weak(this);
    // A tick only asks for a redraw and the drawing reads the clock, so late or missed ticks cost
    // frames but do not slow the animation. The weak reference makes a tick harmless once the view
    // is gone.
    _timer = Platform::RunLoop::main()->addTimer(1.0 / 60, 1.0 / 60, [weak] {
        IconAnimationView* view = weak.get();
        if (!view)
            return;
        view->setNeedsDisplay();
        // The redraw is requested before this check, and the extra 0.1 second leaves time for a
        // frame in which every track has reached its second value.
        if (view->elapsed() > totalDuration + 0.1) {
            Platform::RunLoop::main()->removeTimer(view->_timer);
            // Zero tells the destructor that the timer has already been removed.
            view->_timer = 0;
        }
    });
}

IconAnimationView::~IconAnimationView()
{
    if (_timer)
        Platform::RunLoop::main()->removeTimer(_timer);
}

// Must read the same run loop clock that set _start.
double IconAnimationView::elapsed() const { return Platform::RunLoop::main()->time() - _start; }

// The dirty rectangle is ignored and the whole tree is painted each time. Width and height scale
// separately, so a view that is not square stretches the icon.
void IconAnimationView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    QPainter& painter = context.painter();
    painter.save();
    // The tree is laid out for 128 points; a view of another size scales it.
    painter.scale(bounds().size.width / side, bounds().size.height / side);
    drawFrame(painter, elapsed());
    painter.restore();
}

// The picture depends on t alone and nothing is carried over between frames, so any moment can be
// drawn in any order. Layers are painted back to front: orange sheet, white card, grid, links,
// child cards and finally the root card.
void IconAnimationView::drawFrame(QPainter& painter, double t)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    // "Orange", behind the card: bounds origin (0, -2) moves only its sublayers, which it has none of.
    inLayer(painter, {71, 111}, {value("positionXAnimation", t), value("positionYAnimation", t)}, {0.5, 0.5},
            value("transformRotationZAnimation", t), value("opacityAnimation", t),
            [&] { image(painter, "orange", {0, 0, 71, 111}); });

    // Everything drawn in this call belongs to the white card, so it shares the card's tilt of
    // -0.15 radian, about 8.6 degrees anticlockwise, and its fade. Coordinates inside are relative
    // to the card's top left corner.
    inLayer(painter, {97, 117}, {71, 61}, {0.5, 0.5}, value("transformRotationZAnimation1", t),
            value("opacityAnimation1", t), [&] {
                image(painter, "white", {0, 0, 97, 117});
                painter.save();
                // Multiplied rather than set, so the grid cannot be more opaque than the card it
                // lies on.
                painter.setOpacity(painter.opacity() * value("opacityAnimation2", t));
                image(painter, "grid", {0, 0, 97, 117});
                painter.restore();

                // The link covers y 49.5 to 65.5. The root card's lower edge comes to rest at 38.5
                // + 11.5 = 50 and the child's upper edge is at 75.5 - 10.5 = 65, so both ends tuck
                // under a card drawn later. Moving a card means moving its link.
                shape(painter, {51, 49.5}, rightLink(), value("strokeStartAnimation", t), 1);
                // Anchor (1, 0): the layer's right edge is at the position.
                shape(painter, {45.5 - 16, 49.5}, leftLink(), value("strokeStartAnimation1", t), 1);

                inLayer(painter, {32, 21}, {67.5, 75.5}, {0.5, 0.5}, 0, 1, [&] {
                    cardBackground(painter, {32, 21}, value("backgroundColorAnimation", t));
                    shape(painter, {17, 12}, line(6), 0, value("strokeEndAnimation", t));
                    shape(painter, {17, 8}, line(9), 0, value("strokeEndAnimation1", t));
                    shape(painter, {5.5, 6.5}, checkBox(), value("strokeStartAnimation2", t), 1);
                    shape(painter, {1, 1}, outline30(), 0, value("strokeEndAnimation2", t));
                });

                inLayer(painter, {32, 21}, {29.5, 75.5}, {0.5, 0.5}, 0, 1, [&] {
                    cardBackground(painter, {32, 21}, value("backgroundColorAnimation1", t));
                    shape(painter, {5.5, 6.5}, checkBox(), value("strokeStartAnimation3", t), 1);
                    shape(painter, {17, 12}, line(9), 0, value("strokeEndAnimation3", t));
                    // Turned about its left end by 0.002869 radian, roughly 0.16 degree.
                    shape(painter, {17, 8}, line(6), 0, value("strokeEndAnimation4", t), false, 0.002869);
                    shape(painter, {1, 1}, outline30(), 0, value("strokeEndAnimation5", t));
                });

                // This track moves a point, so both components are read through valueAt. The card
                // climbs 22 points between 2.5 and 3 seconds and is in place before the first link
                // starts at about 3.18.
                std::array<double, 2> root = valueAt("positionAnimation", t);
                inLayer(painter, {35, 23}, {root[0], root[1]}, {0.5, 0.5}, 0, 1, [&] {
                    cardBackground(painter, {35, 23}, value("backgroundColorAnimation2", t));
                    // The check mark is the one shape drawn with round joins, which soften its
                    // sharp corner at (4, 6).
                    shape(painter, {5, 8}, checkMark(), 0, value("strokeEndAnimation6", t), true);
                    shape(painter, {18, 16}, line(8), 0, value("strokeEndAnimation7", t));
                    shape(painter, {18, 12}, line(7), 0, value("strokeEndAnimation8", t));
                    shape(painter, {18, 8}, line(10), 0, value("strokeEndAnimation9", t));
                    shape(painter, {1, 1}, outline33(), 0, value("strokeEndAnimation10", t));
                });
            });
    painter.restore();
}
