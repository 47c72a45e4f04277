#include "Foundation/ContainerIdleUXDecorator.h"
#include "Foundation/IdleTimer.h"
#include "Foundation/ObserverProxy.h"

#include "support/KeySortDescriptor.h"
#include "support/ListContainer.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

#include <map>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

// What an observer saw in one post: the rows and the change flags
// (c: count, o: order, s: sectioning, t: content).
struct Post {
    std::string rows;
    std::string flags;
    bool operator==(const Post&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Post& p) { return out << "{" << p.rows << " | " << p.flags << "}"; }
using Posts = std::vector<Post>;

struct FakeIdleSource : Platform::IdleTimeSource {
    double seconds = 0;
    double secondsSinceLastInput() override { return seconds; }
};

class ContainerUXDecoratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = adopt(new ListContainer());
        list->descriptors.append(&byTitle);
    }
    // Rows are dictionaries with a title, sorted by it.
    Dictionary* item(const char* title)
    {
        auto& d = items[title];
        if (!d) {
            d = adopt(new Dictionary());
            d->setObjectForKey(str("title").get(), str(title).get());
        }
        return d.get();
    }
    void retitle(const char* name, const char* title)
    {
        item(name)->setObjectForKey(str("title").get(), str(title).get());
    }
    std::vector<Object*> rows(const std::string& names)
    {
        std::vector<Object*> result;
        for (auto& w : words(names))
            result.push_back(item(w->utf8String()));
        return result;
    }
    // Names (the keys given to item) of the rows the container shows.
    std::string shown(Container* c)
    {
        std::string result;
        for (uint64_t i = 0; i < c->count(); ++i)
            for (auto& [name, d] : items)
                if (d.get() == c->objectAtIndex(i))
                    result += (result.empty() ? "" : " ") + name;
        return result;
    }
    template <class D>
    void watch(D* decorator)
    {
        proxy = adopt(new ObserverProxy([this, decorator] {
            std::string flags;
            flags += decorator->objectCountDidChange() ? "c" : "";
            flags += decorator->objectOrderDidChange() ? "o" : "";
            flags += decorator->sectioningDidChange() ? "s" : "";
            flags += decorator->objectContentDidChange() ? "t" : "";
            posts.push_back({shown(decorator), flags});
        }));
        decorator->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    }

    KeySortDescriptor byTitle{"title", false};
    std::map<std::string, ObjPtr<Dictionary>> items;
    ObjPtr<ListContainer> list;
    ObjPtr<ObserverProxy> proxy;
    Posts posts;
};

} // namespace

TEST_F(ContainerUXDecoratorTest, LockedMergeHoldsRowsSortedUntilUnlock)
{
    list->setObjects(rows("b d"));
    auto ux = adopt(new ContainerUXDecorator(list.get()));
    watch(ux.get());
    ux->lockUX();
    EXPECT_TRUE(ux->isLockedUX());

    list->change(rows("d")); // b leaves but stays shown; nothing the user sees changed
    EXPECT_TRUE(posts.empty());
    EXPECT_EQ(shown(ux.get()), "b d");

    list->change(rows("d"), true); // the same, with a content change: posted
    list->change(rows("c d"));     // c comes in at its sorted place
    list->outOfScope.insert(item("b"));
    list->change(rows("c d"));     // b is declared out of scope: it goes
    retitle("d", "a");
    list->change(rows("d c"));     // d now sorts first
    EXPECT_EQ(posts, (Posts{{"b d", "t"}, {"b c d", "c"}, {"c d", "c"}, {"d c", "o"}}));

    // Unlocking with the rows as the decorated container has them posts nothing.
    posts.clear();
    ux->unlockUX();
    EXPECT_TRUE(posts.empty());
    EXPECT_FALSE(ux->isLockedUX());
    ux->unlockUX();

    // Unlocked: changes are passed on as they come.
    list->change(rows("c"));
    EXPECT_EQ(posts, (Posts{{"c", "co"}}));
}

TEST_F(ContainerUXDecoratorTest, UnlockWithAHeldRowPostsOnceWithCountChanged)
{
    list->setObjects(rows("a b c"));
    auto ux = adopt(new ContainerUXDecorator(list.get()));
    watch(ux.get());
    ux->lockUX();
    list->setObjects(rows("a c")); // b leaves; nobody is told yet
    EXPECT_EQ(shown(ux.get()), "a b c");
    ux->unlockUX();
    // During the post the rows are the decorated container's already.
    EXPECT_EQ(posts, (Posts{{"a c", "c"}}));
}

TEST_F(ContainerUXDecoratorTest, ObserverMayDropTheDecoratorDuringTheUnlockPost)
{
    list->setObjects(rows("a b"));
    auto ux = adopt(new ContainerUXDecorator(list.get()));
    auto drop = adopt(new ObserverProxy([&] { ux.reset(); }));
    ux->changeNotification()->addObserver(drop.get(), ObserverProxy::forward, nullptr);
    ux->lockUX();
    list->setObjects(rows("a"));
    ContainerUXDecorator* raw = ux.get();
    raw->unlockUX();
    EXPECT_EQ(ux, nullptr);
    EXPECT_EQ(list->changeNotification()->observerCount(), 0u);
}

TEST_F(ContainerUXDecoratorTest, OnlyMovedSectionBoundariesReportSectioning)
{
    list = adopt(new ListContainer([](Object* o) {
        auto* title = static_cast<String*>(static_cast<Dictionary*>(o)->objectForKey(str("title").get()));
        return adopt<Object>(title->substring(0, 1));
    }));
    list->descriptors.append(&byTitle);
    list->setObjects(rows("apple avocado"));
    auto ux = adopt(new ContainerUXDecorator(list.get()));
    watch(ux.get());
    ux->lockUX();
    EXPECT_EQ(ux->sectionsCount(), 1u);
    retitle("avocado", "banana");
    list->change(rows("apple avocado"));
    EXPECT_EQ(posts, (Posts{{"apple avocado", "s"}}));
    EXPECT_EQ(ux->sectionsCount(), 2u);
    EXPECT_EQ(ux->rangeForSectionAtIndex(1), (TRange{1, 1}));
}

TEST_F(ContainerUXDecoratorTest, CommitsTouchingHeldRowsResortOrDropThem)
{
    list->observesCommits = true;
    list->setObjects(rows("a c e"));
    auto ux = adopt(new ContainerUXDecorator(list.get()));
    watch(ux.get());
    ux->lockUX();
    list->change(rows("a e")); // c held
    EXPECT_TRUE(posts.empty());

    retitle("c", "z");
    list->commit({{item("c"), 1}, {item("a"), 1}}); // a is still in the container: only c decides
    list->commit({{item("a"), 1}});                  // shown rows touched, none held: nothing
    list->outOfScope.insert(item("c"));
    list->commit({{item("c"), 2}});
    EXPECT_EQ(posts, (Posts{{"a e c", "t"}, {"a e", "c"}}));

    // Unlocking stops following commits; so does freeing a locked decorator.
    ux->unlockUX();
    EXPECT_EQ(list->commits.notification.observerCount(), 0u);
    ux->lockUX();
    EXPECT_EQ(list->commits.notification.observerCount(), 1u);
    ux.reset();
    EXPECT_EQ(list->commits.notification.observerCount(), 0u);
}

class ContainerIdleUXDecoratorTest : public ContainerUXDecoratorTest {
protected:
    void SetUp() override
    {
        ContainerUXDecoratorTest::SetUp();
        loop = Platform::RunLoop::current();
        loop->setVirtualTime(true);
        auto source = std::make_unique<FakeIdleSource>();
        idle = source.get();
        IdleTimer::shared()->setIdleTimeSource(std::move(source));
    }
    void TearDown() override
    {
        IdleTimer::shared()->setIdleTimeSource(nullptr);
        loop->setVirtualTime(false);
    }

    Platform::RunLoop* loop = nullptr;
    FakeIdleSource* idle = nullptr;
};

TEST_F(ContainerIdleUXDecoratorTest, HeldRowsGoOnceTheUserIsIdleLongEnoughAfterTheLastMerge)
{
    list->setObjects(rows("a b"));
    auto ux = adopt(new ContainerIdleUXDecorator(list.get(), 60));
    watch(ux.get());
    ux->lockUX();
    EXPECT_EQ(IdleTimer::shared()->handlerCount(), 0u);

    list->change(rows("a"), true); // b held; the merge registers
    EXPECT_EQ(IdleTimer::shared()->handlerCount(), 1u);
    idle->seconds = 30;
    loop->runFor(45);
    list->change(rows("a"), true); // a new merge restarts the interval
    idle->seconds = 1000;
    loop->runFor(59);
    EXPECT_EQ(posts.size(), 2u);
    EXPECT_EQ(shown(ux.get()), "a b");

    loop->runFor(2);
    ASSERT_EQ(posts.size(), 3u);
    EXPECT_EQ(posts.back().rows, "a");
    EXPECT_EQ(posts.back().flags, "t"); // the flags of the last merge
    EXPECT_TRUE(ux->isLockedUX());
    EXPECT_EQ(IdleTimer::shared()->handlerCount(), 0u);
    EXPECT_EQ(ux->retainCount(), 1); // the idle timer let go of it
}

TEST_F(ContainerIdleUXDecoratorTest, UserActivityHoldsTheRowsAndLockingEndsARegistration)
{
    list->setObjects(rows("a b"));
    auto ux = adopt(new ContainerIdleUXDecorator(list.get(), 60));
    watch(ux.get());
    ux->lockUX();
    list->change(rows("a"), true);
    idle->seconds = 10;
    loop->runFor(300);
    EXPECT_EQ(shown(ux.get()), "a b");

    ux->unlockUX();
    ux->lockUX(); // a fresh snapshot ends the registration
    EXPECT_EQ(IdleTimer::shared()->handlerCount(), 0u);
    EXPECT_EQ(ux->retainCount(), 1);
}
