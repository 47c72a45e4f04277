/*
 * Checks that an observer paired with an action can serve as a key in a hash set and does not own
 * its observer. Equality and hash depend on both halves, and an absent observer is a valid value.
 * Notifying sends the action only while the observer exists and has a handler for it.
 */
#include "Components/MainWindow/ObserverRecord.h"

#include <gtest/gtest.h>

#include <unordered_set>

using Kit::Selector;
using ZFoundation::adopt;

TEST(ObserverRecord, EqualForTheSameObserverAndAction)
{
    auto a = adopt(new Kit::Responder()), b = adopt(new Kit::Responder());
    Selector reload("reload"), refresh("refresh");
    struct Case {
        ObserverRecord left, right;
        bool equal;
        const char* why;
    };
    const Case cases[] = {
        {{a.get(), reload}, {a.get(), reload}, true, "same observer, same action"},
        {{a.get(), reload}, {a.get(), refresh}, false, "another action"},
        {{a.get(), reload}, {b.get(), reload}, false, "another observer"},
        {{nullptr, reload}, {nullptr, reload}, true, "two absent observers"},
        {{nullptr, reload}, {a.get(), reload}, false, "absent and present"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left == c.right, c.equal) << c.why;
        // Hashes are compared only for equal records, since unequal ones are allowed to collide.
        if (c.equal)
            EXPECT_EQ(c.left.hash(), c.right.hash()) << c.why;
    }

    // Four inserts leave three entries, because the second repeats the first.
    std::unordered_set<ObserverRecord> set;
    set.insert({a.get(), reload});
    set.insert({a.get(), reload});
    set.insert({a.get(), refresh});
    set.insert({b.get(), reload});
    EXPECT_EQ(set.size(), 3u);
}

TEST(ObserverRecord, DoesNotKeepItsObserverAlive)
{
    int calls = 0;
    auto observer = adopt(new Kit::Responder());
    Selector changed("dataSourceDidChange");
    observer->setActionHandler(changed, [&](ZFoundation::Object*) { ++calls; });
    ObserverRecord record(observer.get(), changed);
    ObserverRecord same(observer.get(), changed);
    record.notify();
    EXPECT_EQ(calls, 1);
    ObserverRecord(observer.get(), Selector("notTaken")).notify();
    EXPECT_EQ(calls, 1) << "an action the observer does not take is not sent";

    // Drops the only owning reference, so the observer is destroyed while both records still
    // exist. Notifying must then do nothing, and the two must still compare equal.
    observer.reset();
    EXPECT_EQ(record.observer(), nullptr) << "the record held no reference";
    record.notify();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(record == same) << "equality keeps the identity it was made with";
}
