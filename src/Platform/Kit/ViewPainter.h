#pragma once
// Draws a tree of views into a QPainter: each view clipped to its bounds and
// its ancestors', its layer below its own drawing, subviews over their
// superview, then the focus ring; views with an alpha below 1 or a content
// mask as one group.

#include "Platform/Kit/View.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace Kit {

class ViewPainter {
public:
    ViewPainter(QPainter& painter, const View* focused) : _painter(painter), _focused(focused) {}

    // `superToDevice` maps the coordinates of the view's superview (or window)
    // to the device; clip and dirty rectangles are in device coordinates.
    void paint(View* view, const QTransform& superToDevice, const QRectF& clip, const QRectF& dirty);

private:
    static QTransform viewToDevice(const View* view, const QTransform& superToDevice);
    // A view with an alpha below 1 or a content mask drawn, with its
    // subviews, into an image first.
    void paintGroup(View* view, const QTransform& superToDevice, const QRectF& clip, const QRectF& area);
    void drawFocusRing(View* view, const QTransform& toDevice, const QRectF& clip);

    QPainter& _painter;
    const View* _focused;
    const View* _group = nullptr;
};

QTransform toQTransform(const ViewMapping& mapping);

// The view and its subviews drawn into an image of its bounds at `scale`
// device pixels per point, transparent where nothing is drawn.
QImage renderView(View* view, double scale);

} // namespace Kit
