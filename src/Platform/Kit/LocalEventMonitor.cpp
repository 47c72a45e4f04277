/*
 * Keeps the process-wide list of event monitors and runs events past it. Events reach pass either
 * from callers elsewhere or from an application-wide Qt event filter, which translates presses and
 * keys bound for widgets inside a window host. A handler's false travels back through pass, and
 * the filter turns it into Qt's sign to stop delivery. The filter is installed when a monitor is
 * added and taken out again with the last one.
 */
#include "Platform/Kit/LocalEventMonitor.h"

#include "Platform/Kit/Application.h"
#include "Platform/Kit/QtEventTranslation.h"
#include "Platform/Kit/QtMenuBar.h"
#include "Platform/Kit/WindowHost.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <utility>
#include <vector>

namespace Kit {

namespace {

struct Monitor {
    int token;
    uint64_t mask;
    LocalEventMonitor::Handler handler;
};

std::vector<Monitor>& monitors()
{
    static std::vector<Monitor> list;
    return list;
}

uint64_t maskBit(EventType type)
{
    switch (type) {
    case EventType::LeftMouseDown:
        return EventMask::LeftMouseDown;
    case EventType::RightMouseDown:
        return EventMask::RightMouseDown;
    case EventType::KeyDown:
        return EventMask::KeyDown;
    case EventType::KeyUp:
        return EventMask::KeyUp;
    // Types without a bit here give 0, and pass lets such events through without asking a monitor,
    // whatever mask it was added with.
    default:
        return 0;
    }
}

// Presses and keys that Qt hands to a hosted editor inside a window's host
// rather than to the host itself, which sends its own through the application.
class HostedInputFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* host = widget ? dynamic_cast<WindowHost*>(widget->window()) : nullptr;
        // Events for the host itself are left out because the host sends them through the
        // application, and monitors would otherwise see them twice. Widgets outside a window host
        // and the menu bar with its children are left alone too.
        if (!host || widget == host || isInMenuBar(host, widget))
            return false;
        if (type == QEvent::KeyPress) {
            auto* qe = static_cast<QKeyEvent*>(event);
            if (isModifierOnlyKey(qe->key()))
                return false;
            // Qt stops delivery when a filter answers true, the opposite of pass, hence the
            // negation here and for presses below. Qt's timestamp is in milliseconds, so 2500
            // becomes 2.5 seconds.
            return !LocalEventMonitor::pass(Event::keyEvent(EventType::KeyDown, keyCodeForQtKey(qe->key()),
                                                            qe->text().toStdU16String(),
                                                            modifierFlagsForQt(qe->modifiers()),
                                                            qe->timestamp() / 1000.0, host->kitWindow(),
                                                            qe->isAutoRepeat()));
        }
        auto* qe = static_cast<QMouseEvent*>(event);
        if (qe->button() != Qt::LeftButton && qe->button() != Qt::RightButton)
            return false;
        // The position is relative to the hosted widget; it is mapped to the host first and from
        // there to the window's coordinates.
        Point location = host->windowPointFromLocal(widget->mapTo(host, qe->position()));
        EventType kind = qe->button() == Qt::LeftButton ? EventType::LeftMouseDown : EventType::RightMouseDown;
        return !LocalEventMonitor::pass(Event::mouseEvent(kind, location, modifierFlagsForQt(qe->modifiers()),
                                                          qe->timestamp() / 1000.0, host->kitWindow(), 1, 1.0f));
    }

private:
    static bool isInMenuBar(WindowHost* host, QWidget* widget)
    {
        QWidget* bar = host->menuBar();
        return bar && (bar == widget || bar->isAncestorOf(widget));
    }
};

HostedInputFilter*& installedFilter()
{
    static HostedInputFilter* filter = nullptr;
    return filter;
}

} // namespace

int LocalEventMonitor::add(uint64_t mask, Handler handler)
{
    static int nextToken = 1;
    int token = nextToken++;
    monitors().push_back({token, mask, std::move(handler)});
    // The filter needs an application object. Without one the monitor is still listed, and a later
    // add installs the filter once the application exists.
    if (!installedFilter() && qApp) {
        installedFilter() = new HostedInputFilter();
        qApp->installEventFilter(installedFilter());
    }
    return token;
}

void LocalEventMonitor::remove(int token)
{
    std::erase_if(monitors(), [token](const Monitor& m) { return m.token == token; });
    if (monitors().empty() && installedFilter()) {
        if (qApp)
            qApp->removeEventFilter(installedFilter());
        delete installedFilter();
        installedFilter() = nullptr;
    }
}

bool LocalEventMonitor::pass(const Event& event)
{
    uint64_t bit = maskBit(event.type());
    if (!bit || monitors().empty())
        return true;
    // Handlers may add or remove monitors, which would upset a loop over the list itself.
    // Collecting tokens first means that a monitor added during this event does not see it.
    std::vector<int> tokens;
    for (const Monitor& m : monitors())
        if (m.mask & bit)
            tokens.push_back(m.token);
    for (int token : tokens) {
        // Looked up afresh for each token, as an earlier handler may have removed this monitor,
        // which is then skipped, or moved the list's storage.
        auto it = std::find_if(monitors().begin(), monitors().end(), [token](const Monitor& m) { return m.token == token; });
        if (it == monitors().end())
            continue;
        Handler handler = it->handler; // copied: it may remove its monitor
        // The first handler to swallow the event ends the round, so monitors added after it do not
        // see that event.
        if (!handler(event))
            return false;
    }
    return true;
}

} // namespace Kit
