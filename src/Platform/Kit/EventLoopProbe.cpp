/*
 * Records the gaps between runs of a repeating timer in memory and writes them out when the
 * application quits. The timeout and quit handlers share one heap-allocated set of samples, which
 * the quit handler frees.
 */
#include "Platform/Kit/EventLoopProbe.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Kit {

void EventLoopProbe::startIfRequested()
{
    const char* path = std::getenv("QUILLORY_EVENT_LOOP_PROBE");
    if (!path || !*path || !QCoreApplication::instance())
        return;

    struct Samples {
        std::string path;
        QElapsedTimer clock;
        qint64 last = 0;
        std::vector<std::pair<qint64, qint64>> intervals; // wall-clock ms, interval ms
    };
    auto* samples = new Samples{path, {}, 0, {}};
    // Room for 65536 samples, about eleven minutes at 10 ms, before the vector has to grow in the
    // middle of measuring.
    samples->intervals.reserve(1 << 16);
    samples->clock.start();

    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [samples] {
        qint64 now = samples->clock.elapsed();
        // Runs at 10 and 35 ms record an interval of 25; the first interval counts from the
        // clock's start.
        samples->intervals.emplace_back(QDateTime::currentMSecsSinceEpoch(), now - samples->last);
        samples->last = now;
    });
    // Written once, at quit, so that the probe itself does no I/O in the loop it measures.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, [samples, timer] {
        // The timer goes first, so that no timeout can reach the samples once they are freed.
        delete timer;
        if (FILE* file = std::fopen(samples->path.c_str(), "w")) {
            for (const auto& [at, interval] : samples->intervals)
                std::fprintf(file, "%lld %lld\n", static_cast<long long>(at), static_cast<long long>(interval));
            std::fclose(file);
        }
        delete samples;
    });
    timer->start();
}

} // namespace Kit
