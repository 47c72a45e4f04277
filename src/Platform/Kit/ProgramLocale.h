#pragma once
// Qt's side of the program's one formatting locale (Platform::userLocale),
// so that hosted date and time editors read as the texts ICU writes.

#include "Platform/Core/UserLocale.h"

#include <QLocale>
#include <QString>

namespace Kit {

inline QLocale programLocale()
{
    std::string id = Platform::userLocale();
    if (id == "en_US_POSIX")
        return QLocale(QLocale::English, QLocale::UnitedStates);
    return QLocale(QString::fromStdString(id));
}

} // namespace Kit
