// The flat table of GraphML node ids: entries survive growth, a repeated id
// takes the later value, and ids that share a prefix or differ only past
// it stay apart.

#include "Graph/GraphMLIdTable.h"

#include <gtest/gtest.h>

#include <string>

using ZDatabase::GraphMLIdTable;
using namespace std::string_literals;

TEST(GraphMLIdTable, FindsEveryIdAfterGrowthAndTakesTheLaterValue)
{
    GraphMLIdTable ids;
    int64_t value = 0;
    EXPECT_FALSE(ids.lookup(u"", value));
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        ids.set(std::u16string(id.begin(), id.end()), i + 1);
    }
    // Repeated ids: the later node is the one edges name.
    for (int i = 0; i < count; i += 7) {
        std::string id = "n" + std::to_string(i);
        ids.set(std::u16string(id.begin(), id.end()), -(i + 1));
    }
    EXPECT_EQ(ids.count(), size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        ASSERT_TRUE(ids.lookup(std::u16string(id.begin(), id.end()), value)) << id;
        EXPECT_EQ(value, i % 7 == 0 ? -(i + 1) : i + 1) << id;
    }
    for (const char16_t* missing : {u"n", u"n5000", u"n01", u"N1", u" n1", u""})
        EXPECT_FALSE(ids.lookup(missing, value)) << std::string(missing, missing + std::char_traits<char16_t>::length(missing));
}

TEST(GraphMLIdTable, KeepsIdsApartByEveryCodeUnit)
{
    struct Case {
        std::u16string id;
        int64_t value;
    };
    const Case cases[] = {
        {u"", 1}, {u"a", 2}, {u"ab", 3}, {u"a\0b"s, 4}, {u"\u00e9", 5}, {u"e\u0301", 6}, {u"\U0001F600", 7},
    };
    GraphMLIdTable ids;
    for (const Case& c : cases)
        ids.set(c.id, c.value);
    for (const Case& c : cases) {
        int64_t value = 0;
        ASSERT_TRUE(ids.lookup(c.id, value)) << c.value;
        EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(ids.count(), std::size(cases));
}
