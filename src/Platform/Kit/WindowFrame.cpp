// The window's size and place: centring, the minimum size, and the frame
// kept under an autosave name in the standard user defaults. User moves and
// resizes arrive many times a second, so saving waits for the event loop's
// next turn and writes the file once.
#include "Platform/Kit/Window.h"

#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Kit/WindowHost.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdio>

namespace Kit {

namespace {
// The prefix sets frame entries apart from other defaults: "main" is kept under "WindowFrame
// main".
std::string defaultsKey(const std::string& name)
{
    return "WindowFrame " + name;
}

// Screen y grows upward from the bottom of the primary screen.
Rect screenRect(const QRect& g)
{
    QScreen* primary = QGuiApplication::primaryScreen();
    // Qt's y grows downward, so the flip needs the primary screen's bottom edge. With that edge at
    // 1080, a rectangle at y 200 and 100 high gets 1080 - 200 - 100 = 780 as its lower edge.
    double base = primary ? primary->geometry().y() + primary->geometry().height() : 0;
    return {double(g.x()), base - g.y() - g.height(), double(g.width()), double(g.height())};
}
} // namespace

std::u16string Window::title() const
{
    return host()->windowTitle().toStdU16String();
}

Size Window::contentMinSize() const
{
    QSize s = host()->minimumSize();
    return {double(s.width()), double(s.height())};
}

void Window::setContentMinSize(Size size)
{
    host()->setMinimumSize(int(size.width), int(size.height));
}

void Window::center()
{
    QScreen* screen = host()->screen() ? host()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available geometry leaves out space the system reserves, such as task bars, so the
    // window is centred in the usable part.
    Rect area = screenRect(screen->availableGeometry());
    Rect f = frame();
    setFrame({area.midX() - f.width() / 2, area.midY() - f.height() / 2, f.width(), f.height()});
}

void Window::performClose()
{
    // The host's close event runs hostWillClose; stopping here keeps a hidden window from saving
    // and notifying again.
    if (!isVisible())
        return;
    host()->close();
}

bool Window::isFullScreen() const
{
    return host()->isFullScreen();
}

void Window::toggleFullScreen()
{
    if (isFullScreen())
        host()->showNormal();
    else
        host()->showFullScreen();
}

void Window::zoom()
{
    // Both calls below would take the window out of full screen, so zooming does nothing there.
    if (isFullScreen())
        return;
    if (isZoomed())
        host()->showNormal();
    else
        host()->showMaximized();
}

bool Window::isZoomed() const
{
    return host()->isMaximized();
}

void Window::hostStateChanged(bool wasFullScreen)
{
    // Qt reports minimizing and maximizing through the same event; only a real change of full
    // screen is posted.
    bool now = isFullScreen();
    if (now == wasFullScreen)
        return;
    ZFoundation::ObjPtr<Window> keep(this);
    Platform::NotificationCenter::defaultCenter().post(
        now ? WindowDidEnterFullScreenNotification : WindowDidExitFullScreenNotification, this);
}

void Window::hostWillClose()
{
    // Saved at once, because a queued save may not run before the window is gone.
    if (!_frameAutosaveName.empty() && !isFullScreen())
        saveFrameUsingName(_frameAutosaveName);
    // An observer may drop the last outside reference while the notification is being posted.
    ZFoundation::ObjPtr<Window> keep(this);
    Platform::NotificationCenter::defaultCenter().post(WindowWillCloseNotification, this);
}

std::string Window::frameDescriptor(const Rect& frame)
{
    char text[128];
    // %g keeps six significant digits, so 1234.5 is stored exactly and 12345.67 as 12345.7.
    std::snprintf(text, sizeof text, "%g %g %g %g", frame.minX(), frame.minY(), frame.width(), frame.height());
    return text;
}

std::optional<Rect> Window::frameFromDescriptor(std::string_view text)
{
    double x, y, w, h;
    char rest;
    std::string copy(text);
    // The final %c catches anything after the fourth number: "10 20 300 200 x" converts five items
    // and is refused, while trailing blanks still give four. Frames without a positive size are
    // refused too.
    if (std::sscanf(copy.c_str(), "%lf %lf %lf %lf %c", &x, &y, &w, &h, &rest) != 4 || w <= 0 || h <= 0)
        return std::nullopt;
    return Rect{x, y, w, h};
}

void Window::saveFrameUsingName(const std::string& name) const
{
    if (!name.empty())
        Platform::UserDefaults::standard().setString(defaultsKey(name), frameDescriptor(frame()));
}

bool Window::setFrameUsingName(const std::string& name)
{
    if (name.empty())
        return false;
    auto text = Platform::UserDefaults::standard().stringForKey(defaultsKey(name));
    std::optional<Rect> stored = text ? frameFromDescriptor(*text) : std::nullopt;
    if (!stored)
        return false;
    // A frame left on a screen that is gone would put the window out of reach.
    bool onScreen = false;
    // Any overlap with one screen's available area is enough; the frame need not lie wholly inside
    // it.
    for (QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || rectsIntersect(screenRect(screen->availableGeometry()), *stored);
    if (!onScreen)
        return false;
    Size minimum = contentMinSize();
    // The minimum may have changed since the frame was saved: a stored width of 300 with a minimum
    // of 400 becomes 400. The origin stays as it was.
    stored->size.width = std::max(stored->width(), minimum.width);
    stored->size.height = std::max(stored->height(), minimum.height);
    setFrame(*stored);
    return true;
}

bool Window::setFrameAutosaveName(const std::string& name)
{
    // With the name empty, frameDidChange returns early, so a frame change reported during the
    // restore schedules no save. The new name is set only afterwards.
    _frameAutosaveName.clear();
    bool restored = setFrameUsingName(name);
    _frameAutosaveName = name;
    return restored;
}

void Window::frameDidChange()
{
    // The full-screen frame is not the one to come back to.
    if (_frameAutosaveName.empty() || _frameSaveScheduled || isFullScreen())
        return;
    // The first change queues one save and later ones return above until it has run. The save
    // reads the frame when it runs, so it stores the latest one. With the host as context, Qt
    // drops the call if the host is destroyed first.
    _frameSaveScheduled = true;
    QMetaObject::invokeMethod(
        host(),
        [this] {
            _frameSaveScheduled = false;
            // Checked again, since the window may have gone full screen between queueing and now.
            if (!isFullScreen())
                saveFrameUsingName(_frameAutosaveName);
        },
        Qt::QueuedConnection);
}

void Window::hostMoved()
{
    frameDidChange();
    Platform::NotificationCenter::defaultCenter().post(WindowDidMoveNotification, this);
}

} // namespace Kit
