#pragma once
// What the window system paints of a shown window: the regions of its paint
// events, the frame it would paint next (what the views marked for display),
// and its pixels as shown beside a fresh paint of the whole window.

#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace KitTest {

// The host pixels (y down) of a rectangle in a view.
inline QRect hostRect(Kit::View* view, const Kit::Rect& rect)
{
    Kit::Rect r = view->convertRectToView(rect, nullptr);
    double height = view->window()->host()->height();
    return QRect(QPoint(int(std::floor(r.minX())), int(std::floor(height - r.maxY()))),
                 QPoint(int(std::ceil(r.maxX())) - 1, int(std::ceil(height - r.minY())) - 1));
}

// Gathers the regions the window's host paints.
class PaintedRegions : public QObject {
public:
    explicit PaintedRegions(Kit::Window* window) : _host(window->host()) { _host->installEventFilter(this); }
    ~PaintedRegions() override { _host->removeEventFilter(this); }

    QRegion painted;
    void clear() { painted = QRegion(); }
    // Some pixel of the rectangle (in the view) was painted.
    bool meets(Kit::View* view, const Kit::Rect& rect) const { return painted.intersects(hostRect(view, rect)); }
    // All of it was.
    bool covers(Kit::View* view, const Kit::Rect& rect) const
    {
        QRect r = hostRect(view, rect);
        return (QRegion(r) - painted).isEmpty();
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (object == _host && event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }

private:
    QWidget* _host;
};

// The next frame: the pending layout, then the areas the views marked for
// display, painted into the window's backing store.
inline void paintNextFrame(Kit::Window* window)
{
    window->layoutIfNeeded();
    QCoreApplication::sendPostedEvents(window->host(), QEvent::UpdateRequest);
}

// The window's pixels as last painted (the backing store on Qt's offscreen platform).
inline QImage shownPixels(Kit::Window* window)
{
    QWidget* host = window->host();
    QScreen* screen = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    return screen->grabWindow(host->winId()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The whole window painted afresh.
inline QImage freshPixels(Kit::Window* window)
{
    return window->host()->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace KitTest
