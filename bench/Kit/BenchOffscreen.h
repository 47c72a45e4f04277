#pragma once
// The desktop layer's benchmarks need no display: Qt's offscreen platform
// unless the environment names one. Included for its effect, set before main.

#include <QByteArray>
#include <QtGlobal>

namespace KitBench {

inline const bool offscreenPlatform = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

} // namespace KitBench
