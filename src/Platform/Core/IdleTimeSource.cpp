/*
 * Tells how long the user has been idle, from one of two sources. One measures from the last
 * noteUserInput call, kept in an atomic shared by the whole process; the other asks the X server's
 * screen saver extension and falls back to the noted time when a query fails.
 * makeDefaultIdleSource chooses between them from the environment. An X11 source must pass open()
 * before it is asked anything, which makeX11IdleSource ensures.
 */
#include "Platform/Core/IdleTimeSource.h"

#include "Platform/Core/Clock.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <atomic>
#include <cstdlib>
#include <dlfcn.h>

namespace Platform {

namespace {

std::atomic<double>& lastInput()
{
    // Starts at the moment of first use, so before any input is noted the idle time counts from
    // then. As the clock runs on during suspension, time asleep counts as idle.
    static std::atomic<double> time{monotonicSeconds()};
    return time;
}

class NotedInputIdleSource : public IdleTimeSource {
public:
    double secondsSinceLastInput() override { return secondsSinceNotedInput(); }
};

// Xlib and libXss are opened with dlopen so that the core links no X library;
// their headers only give the types.
class X11IdleSource : public IdleTimeSource {
public:
    // Also cleans up after an open() that stopped halfway. The info and the display go first,
    // because the functions that release them live in the libraries closed afterwards.
    ~X11IdleSource() override
    {
        if (_info)
            _xFree(_info);
        if (_display)
            _closeDisplay(_display);
        if (_xss)
            dlclose(_xss);
        if (_x11)
            dlclose(_x11);
    }

    bool open()
    {
        _x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        _xss = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
        // Returning early leaks nothing: what was opened so far is in members that the destructor
        // releases.
        if (!_x11 || !_xss)
            return false;
        auto openDisplay = reinterpret_cast<decltype(&XOpenDisplay)>(dlsym(_x11, "XOpenDisplay"));
        _closeDisplay = reinterpret_cast<decltype(&XCloseDisplay)>(dlsym(_x11, "XCloseDisplay"));
        _rootWindow = reinterpret_cast<decltype(&XDefaultRootWindow)>(dlsym(_x11, "XDefaultRootWindow"));
        _xFree = reinterpret_cast<decltype(&XFree)>(dlsym(_x11, "XFree"));
        auto queryExtension =
            reinterpret_cast<decltype(&XScreenSaverQueryExtension)>(dlsym(_xss, "XScreenSaverQueryExtension"));
        auto allocInfo = reinterpret_cast<decltype(&XScreenSaverAllocInfo)>(dlsym(_xss, "XScreenSaverAllocInfo"));
        _queryInfo = reinterpret_cast<decltype(&XScreenSaverQueryInfo)>(dlsym(_xss, "XScreenSaverQueryInfo"));
        // Every function is checked before the display opens, so later calls need no null checks.
        if (!openDisplay || !_closeDisplay || !_rootWindow || !_xFree || !queryExtension || !allocInfo ||
            !_queryInfo)
            return false;
        // A null name makes Xlib use the DISPLAY variable.
        _display = openDisplay(nullptr);
        if (!_display)
            return false;
        int eventBase = 0, errorBase = 0;
        // The server may lack the extension even when the client library is installed.
        if (!queryExtension(_display, &eventBase, &errorBase))
            return false;
        // Allocated once and filled again by each query.
        _info = allocInfo();
        return _info != nullptr;
    }

    double secondsSinceLastInput() override
    {
        if (!_queryInfo(_display, _rootWindow(_display), _info))
            return secondsSinceNotedInput();
        // The server reports milliseconds: 2500 becomes 2.5 seconds.
        return static_cast<double>(_info->idle) / 1000.0;
    }

private:
    void* _x11 = nullptr;
    void* _xss = nullptr;
    Display* _display = nullptr;
    XScreenSaverInfo* _info = nullptr;
    decltype(&XCloseDisplay) _closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) _rootWindow = nullptr;
    decltype(&XFree) _xFree = nullptr;
    decltype(&XScreenSaverQueryInfo) _queryInfo = nullptr;
};

} // namespace

void noteUserInput() { lastInput().store(monotonicSeconds()); }

double secondsSinceNotedInput() { return monotonicSeconds() - lastInput().load(); }

std::unique_ptr<IdleTimeSource> makeNotedInputIdleSource() { return std::make_unique<NotedInputIdleSource>(); }

std::unique_ptr<IdleTimeSource> makeX11IdleSource()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset, and no library is loaded then.
    if (!display || !*display)
        return nullptr;
    auto source = std::make_unique<X11IdleSource>();
    if (!source->open())
        return nullptr;
    return source;
}

std::unique_ptr<IdleTimeSource> makeDefaultIdleSource()
{
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // In a Wayland session an X server sees only the input that reaches X windows, so its idle
    // time would run on while the user works elsewhere. X11 is therefore tried only without
    // Wayland, and noted input serves when it cannot be opened.
    if (!wayland || !*wayland)
        if (auto x11 = makeX11IdleSource())
            return x11;
    return makeNotedInputIdleSource();
}

} // namespace Platform
