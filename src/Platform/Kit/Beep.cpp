/*
 * Calls one process-wide observer, if set, before sounding the system beep, which needs a Qt
 * application object.
 */
#include "Platform/Kit/Beep.h"

#include <QApplication>

namespace Kit {

namespace {
std::function<void()> s_beepObserver;
}

void setBeepObserver(std::function<void()> observer)
{
    s_beepObserver = std::move(observer);
}

void beep()
{
    if (s_beepObserver)
        s_beepObserver();
    if (QCoreApplication::instance())
        QApplication::beep();
}

} // namespace Kit
