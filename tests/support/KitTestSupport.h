#pragma once
// Helpers for desktop-layer tests: shown windows and real Qt input events
// aimed at points of our views.

#include "Platform/Kit/Application.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace KitTest {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// The application, on Qt's offscreen platform unless the environment names one.
inline void startApplication()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    Kit::Application::shared();
}

// A window on screen, key, with the given content rectangle (screen coordinates).
inline ObjPtr<Kit::Window> shownWindow(const Kit::Rect& contentRect = {100, 100, 300, 200})
{
    startApplication();
    auto window = adopt(new Kit::Window(contentRect));
    window->makeKeyAndOrderFront();
    (void)QTest::qWaitForWindowActive(window->host());
    QCoreApplication::processEvents();
    return window;
}

inline QWindow* qtWindow(Kit::Window* window)
{
    return window->host()->windowHandle();
}

// The host widget's pixel position of a point in window coordinates.
inline QPoint qtPoint(Kit::Window* window, Kit::Point p)
{
    return QPointF(p.x, window->host()->height() - p.y).toPoint();
}

inline QPoint qtPoint(Kit::View* view, Kit::Point p)
{
    return qtPoint(view->window(), view->convertPointToView(p, nullptr));
}

// The centre of a view in host pixels.
inline QPoint qtCenter(Kit::View* view)
{
    Kit::Rect b = view->bounds();
    return qtPoint(view, {b.midX(), b.midY()});
}

inline void press(Kit::View* view, Kit::Point p)
{
    QTest::mousePress(qtWindow(view->window()), Qt::LeftButton, {}, qtPoint(view, p));
}
inline void release(Kit::View* view, Kit::Point p)
{
    QTest::mouseRelease(qtWindow(view->window()), Qt::LeftButton, {}, qtPoint(view, p));
}
inline void drag(Kit::View* view, Kit::Point p)
{
    QTest::mouseMove(qtWindow(view->window()), qtPoint(view, p));
}
inline void click(Kit::View* view, Kit::Point p)
{
    QTest::mouseClick(qtWindow(view->window()), Qt::LeftButton, {}, qtPoint(view, p));
}

// Moves the platform pointer, as the user would, and lets the events arrive.
inline void movePointer(Kit::Window* window, Kit::Point windowPoint)
{
    QPoint global = window->host()->mapToGlobal(qtPoint(window, windowPoint));
    // Qt ignores a move to where the platform pointer already is.
    if (QCursor::pos() == global) {
        QCursor::setPos(global + QPoint(1, 0));
        QCoreApplication::processEvents();
    }
    QCursor::setPos(global);
    QCoreApplication::processEvents();
}
inline void movePointerTo(Kit::View* view, Kit::Point p)
{
    movePointer(view->window(), view->convertPointToView(p, nullptr));
}

inline void keyClick(Kit::Window* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(qtWindow(window), key, modifiers);
}

} // namespace KitTest
