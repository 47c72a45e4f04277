/*
 * Checks a filtering view laid over a list container: which rows a mode keeps for a query, where a
 * row's text comes from, when a change is posted and how the kept rows are sectioned. A test fills
 * a ListContainer, wraps it, sets queries on the wrapper and reads the result back as text. The
 * post counter moves only once the fixture has registered its proxy, so a test that counts posts
 * registers before its first query.
 */
#include "Foundation/Dictionary.h"
#include "Foundation/FilteringDecorator.h"
#include "Foundation/ObserverProxy.h"

#include "support/ListContainer.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

std::vector<std::string> texts(Container* c)
{
    std::vector<std::string> result;
    for (uint64_t i = 0; i < c->count(); ++i) {
        Object* o = c->objectAtIndex(i);
        if (auto* d = dynamic_cast<Dictionary*>(o))
            o = d->objectForKey(str("title").get());
        result.push_back(o ? static_cast<String*>(o)->utf8() : "<none>");
    }
    return result;
}

using Texts = std::vector<std::string>;

class FilteringDecoratorTest : public ::testing::Test {
protected:
    // Counts the container's posts; the registration ends with the container.
    void observe(Container* c)
    {
        c->changeNotification()->addObserver(proxy.get(), ObserverProxy::forward, nullptr);
    }

    int posts = 0;
    // The callback captures the fixture and the registration is given a plain pointer. As a member
    // the proxy outlives the containers, which are locals of the test bodies.
    ObjPtr<ObserverProxy> proxy = adopt(new ObserverProxy([this] { ++posts; }));
};

} // namespace

TEST_F(FilteringDecoratorTest, PrefixAndContainsIgnoreCase)
{
    auto rows = words("task Table Get_tasks ÉTÉ");
    auto c = adopt(new ListContainer());
    c->setObjects(raw(rows));

    struct Case {
        int32_t mode;
        const char* query;
        Texts expected;
    };
    // "Get_tasks" has its "ta" at index 4, so Contains keeps it and Prefix does not. Without
    // search keys an empty query keeps all four rows, while mode 7 matches none.
    const Case cases[] = {
        {FilteringDecorator::Prefix, "Ta", {"task", "Table"}},
        {FilteringDecorator::Contains, "Ta", {"task", "Table", "Get_tasks"}},
        {FilteringDecorator::Contains, "été", {"ÉTÉ"}},
        {FilteringDecorator::Prefix, "", {"task", "Table", "Get_tasks", "ÉTÉ"}},
        {7, "Ta", {}},
    };
    for (const Case& k : cases) {
        auto f = adopt(new FilteringDecorator(c.get(), k.mode, nullptr));
        f->setQuery(str(k.query).get());
        EXPECT_EQ(texts(f.get()), k.expected) << k.mode << " " << k.query;
    }
}

TEST_F(FilteringDecoratorTest, SearchKeysReadTextFromDictionariesAndEmptyQueryDropsRowsWithoutText)
{
    auto titled = [](const char* title) {
        auto d = adopt(new Dictionary());
        d->setObjectForKey(str("title").get(), str(title).get());
        return d;
    };
    auto untitled = adopt(new Dictionary());
    auto plain = str("plain string");
    auto alpha = titled("Alpha"), beta = titled("beta");
    auto c = adopt(new ListContainer());
    // "plain string" has an "a" in it, yet the query "A" below must not keep it: with search keys
    // the text is read through the title alone, and a string has none.
    c->setObjects({alpha.get(), untitled.get(), plain.get(), beta.get()});
    auto keys = adopt(new Set(str("title").get()));
    auto f = adopt(new FilteringDecorator(c.get(), FilteringDecorator::Contains, keys.get()));

    f->setQuery(str("").get());
    EXPECT_EQ(texts(f.get()), (Texts{"Alpha", "beta"}));
    f->setQuery(str("A").get());
    EXPECT_EQ(texts(f.get()), (Texts{"Alpha", "beta"}));
    f->setQuery(str("alp").get());
    EXPECT_EQ(texts(f.get()), (Texts{"Alpha"}));
    // The record holds the dictionary itself, not the title that matched.
    EXPECT_EQ(f->recordAtIndex(0).object, alpha.get());
    EXPECT_EQ(f->auxValue(0, str("title").get()), nullptr);
}

TEST_F(FilteringDecoratorTest, SettingQueriesPostsAndClearingForwardsEverything)
{
    auto rows = words("apple banana cherry");
    auto c = adopt(new ListContainer());
    c->setObjects(raw(rows));
    auto f = adopt(new FilteringDecorator(c.get(), FilteringDecorator::Contains, nullptr));
    observe(f.get());
    EXPECT_EQ(f->query(), nullptr);
    EXPECT_EQ(f->count(), 3u);

    auto an = str("an");
    f->setQuery(an.get());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(texts(f.get()), (Texts{"banana"}));
    f->setQuery(an.get()); // the same object: nothing happens
    EXPECT_EQ(posts, 1);

    rows.push_back(str("mango"));
    c->change(raw(rows)); // refiltered and posted
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(texts(f.get()), (Texts{"banana", "mango"}));

    f->setQuery(str("an").get()); // equal, but another object: refilters and posts
    EXPECT_EQ(posts, 3);

    // Null lifts the filter, unlike an empty query. All four rows come through, and the
    // unsectioned source gives one range over them with no section object.
    f->setQuery(nullptr);
    EXPECT_EQ(posts, 4);
    EXPECT_EQ(f->count(), 4u);
    EXPECT_EQ(f->objectAtIndex(3), rows[3].get());
    EXPECT_EQ(f->sectionsCount(), 1u);
    EXPECT_EQ(f->rangeForSectionAtIndex(0), (TRange{0, 4}));
    EXPECT_EQ(f->sectionAtIndex(0), nullptr);
}

TEST_F(FilteringDecoratorTest, KeptRowsAreSectionedByTheDecoratedContainersRules)
{
    auto rows = words("a-cat a-dog b-cow c-cap");
    auto c = adopt(new ListContainer([](Object* o) { return adopt<Object>(static_cast<String*>(o)->substring(0, 1)); }));
    c->setObjects(raw(rows));
    auto f = adopt(new FilteringDecorator(c.get(), FilteringDecorator::Contains, nullptr));
    EXPECT_EQ(f->sectionsCount(), 3u);

    // No "b" row matches, so that section vanishes and "c" becomes the second one, starting at row
    // 1 with one row.
    f->setQuery(str("ca").get());
    EXPECT_EQ(texts(f.get()), (Texts{"a-cat", "c-cap"}));
    ASSERT_EQ(f->sectionsCount(), 2u);
    EXPECT_EQ(f->rangeForSectionAtIndex(1), (TRange{1, 1}));
    EXPECT_TRUE(static_cast<String*>(f->sectionAtIndex(1)->key())->isEqualToCString("c"));

    f->setQuery(nullptr);
    EXPECT_EQ(f->sectionsCount(), 3u);
    EXPECT_EQ(f->sectionAtIndex(2), c->sectionAtIndex(2));
}
