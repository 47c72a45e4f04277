/*
 * Follows one notification name through a post that changes its own observers: a removed observer
 * is skipped at once, while an added one waits for the next post.
 */
#include "Platform/Core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

TEST(NotificationCenter, ObserversOfANameAndObjectAreCalledAndMayLeaveDuringAPost)
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
    int subject = 0;
    // Declared ahead of the callbacks because the first one reads second by reference, and second
    // gets its value only after that callback is registered.
    NotificationCenter::Token any = 0, second = 0;
    any = center.addObserver("Changed", nullptr, [&](const std::string&, const void* object) {
        calls.push_back(object ? "any with object" : "any");
        center.removeObserver(second);
        center.addObserver("Changed", nullptr, [&](const std::string&, const void*) { calls.push_back("late"); });
    });
    second = center.addObserver("Changed", nullptr, [&](const std::string&, const void*) { calls.push_back("second"); });
    NotificationObservation scoped;
    scoped.observe("Changed", &subject, [&](const std::string&, const void*) { calls.push_back("subject"); });

    center.post("Other");
    // Posted without an object, so the observer bound to subject stays out.
    center.post("Changed");
    EXPECT_EQ(calls, std::vector<std::string>{"any"}) << "second left during the post; late came during it";
    calls.clear();
    // Left registered, it would be called again and add another "late" observer with each post.
    center.removeObserver(any);
    center.post("Changed", &subject);
    EXPECT_EQ(calls, (std::vector<std::string>{"subject", "late"})) << "in the order they came";
    calls.clear();
    scoped.reset();
    center.post("Changed", &subject);
    EXPECT_EQ(calls, std::vector<std::string>{"late"});
}
