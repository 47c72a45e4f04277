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
    EXPECT_FALSE(ids.lookup("", value));
    const int count = 5000;
    for (int i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        ids.set(id, i + 1);
    }
    // Repeated ids: the later node is the one edges name.
    for (int i = 0; i < count; i += 7) {
        std::string id = "n" + std::to_string(i);
        ids.set(id, -(i + 1));
    }
    EXPECT_EQ(ids.count(), size_t(count));
    for (int i = 0; i < count; ++i) {
        std::string id = "n" + std::to_string(i);
        ASSERT_TRUE(ids.lookup(id, value)) << id;
        EXPECT_EQ(value, i % 7 == 0 ? -(i + 1) : i + 1) << id;
    }
    for (const char* missing : {"n", "n5000", "n01", "N1", " n1", ""})
        EXPECT_FALSE(ids.lookup(missing, value)) << missing;
}

TEST(GraphMLIdTable, KeepsIdsApartByEveryByte)
{
    struct Case {
        std::string id;
        int64_t value;
    };
    const Case cases[] = {
        {"", 1}, {"a", 2}, {"ab", 3}, {"a\0b"s, 4}, {"\xc3\xa9", 5}, {"e\xcc\x81", 6}, {"\xf0\x9f\x98\x80", 7},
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
