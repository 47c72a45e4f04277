/*
 * Checks that the watcher reports a replaced time zone file, and which clock steps it counts as a
 * change. The first test watches a file in a folder of its own and counts the callbacks by kind in
 * atomics; it polls for the report it expects and sleeps a fixed time where none may come. The
 * second calls the step rule directly with made-up offsets, so the system clock is never touched.
 */
#include "Platform/Core/Paths.h"
#include "Platform/Core/SystemTimeWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

using Platform::SystemTimeWatcher;

namespace {

// Gives up after 200 rounds of 10 ms, about two seconds, and returns early once the value is
// reached.
bool waitFor(const std::atomic<int>& counter, int value)
{
    for (int i = 0; i < 200 && counter.load() < value; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return counter.load() >= value;
}

} // namespace

TEST(SystemTimeWatcher, ReportsAReplacedZoneFileOnceAndIgnoresItsNeighbours)
{
    std::string folder = *Platform::privateTemporaryDirectory() + "/etc";
    std::filesystem::create_directories(folder);
    std::string zoneFile = folder + "/localtime";
    // Written before the watcher starts, so that its creation is not taken for a change.
    std::ofstream(zoneFile) << "old";

    std::atomic<int> zoneChanges{0}, clockChanges{0};
    SystemTimeWatcher watcher(
        [&](SystemTimeWatcher::Change change) {
            (change == SystemTimeWatcher::Change::TimeZone ? zoneChanges : clockChanges).fetch_add(1);
        },
        zoneFile);
    ASSERT_TRUE(watcher.isWatching());

    std::ofstream(folder + "/hostname") << "unrelated";
    // There is no event to wait for when nothing should happen, so the test allows a fixed time
    // for a wrong report to arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(zoneChanges.load(), 0);

    // Written beside it and renamed over it, as tools replace the link.
    std::ofstream(folder + "/localtime.new") << "new";
    std::rename((folder + "/localtime.new").c_str(), zoneFile.c_str());
    EXPECT_TRUE(waitFor(zoneChanges, 1));
    // A second report of the same replacement would show up in this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(zoneChanges.load(), 1);
    EXPECT_EQ(clockChanges.load(), 0);
}

// Setting the clock by a few milliseconds, as time services and virtual
// machines do, is not a change; a step of a second or more is.
TEST(SystemTimeWatcher, OnlyStepsOfASecondOrMoreCount)
{
    // What counts is the size of the difference, in either direction: 0.999 s is below the limit,
    // exactly 1 s reaches it. Offsets may be negative, as in -5.0 to -5.5, a step of half a
    // second.
    struct Case {
        double previous, offset;
        bool reportable;
    } cases[] = {
        {100.0, 100.0, false},     {100.0, 100.002, false},  {100.0, 99.998, false},
        {100.0, 100.999, false},   {100.0, 101.0, true},     {100.0, 99.0, true},
        {100.0, 3700.0, true},     {100.0, -3500.0, true},   {-5.0, -5.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + " -> " + std::to_string(c.offset));
        EXPECT_EQ(SystemTimeWatcher::isReportableStep(c.previous, c.offset), c.reportable);
    }
    // Two real readings taken one after the other must not look like a step.
    double now = SystemTimeWatcher::wallClockOffset();
    EXPECT_FALSE(SystemTimeWatcher::isReportableStep(now, SystemTimeWatcher::wallClockOffset()));
}
