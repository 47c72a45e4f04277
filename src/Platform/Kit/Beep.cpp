#include "Platform/Kit/Beep.h"

#include <QApplication>

namespace Kit {

namespace {
std::function<void()> s_observer;
}

void setBeepObserver(std::function<void()> observer)
{
    s_observer = std::move(observer);
}

void beep()
{
    if (s_observer)
        s_observer();
    if (QCoreApplication::instance())
        QApplication::beep();
}

} // namespace Kit
