#include "Database/ExactCast.h"

#include <gtest/gtest.h>

using ZDatabase::exactOrDynamicCast;

namespace {

// A base reached through a virtual base, as row classes reach DBObject.
struct Root {
    virtual ~Root() = default;
    int root = 1;
};
struct Other {
    virtual ~Other() = default;
    int other = 2;
};
struct Row : Other, virtual Root {
    int row = 3;
};
struct Leaf : Row {
    int leaf = 4;
};
struct Link : virtual Root {
    int link = 5;
};

// Every cast answers as dynamic_cast: exact classes (the learnt offset, asked
// again), subclasses, other classes, null and const pointers.
TEST(ExactCast, AnswersAsDynamicCast)
{
    Row rows[2];
    Leaf leaf;
    Link link;
    for (int round = 0; round < 3; ++round) {
        for (Row& row : rows) {
            Root* root = &row;
            EXPECT_EQ(exactOrDynamicCast<Row>(root), &row);
            EXPECT_EQ(exactOrDynamicCast<Row>(root)->row, 3);
            EXPECT_EQ(exactOrDynamicCast<const Row>(static_cast<const Root*>(root)), &row);
            EXPECT_EQ(exactOrDynamicCast<Link>(root), nullptr);
        }
        Root* leafRoot = &leaf;
        EXPECT_EQ(exactOrDynamicCast<Row>(leafRoot), static_cast<Row*>(&leaf));
        EXPECT_EQ(exactOrDynamicCast<Leaf>(leafRoot), &leaf);
        EXPECT_EQ(exactOrDynamicCast<Leaf>(leafRoot)->leaf, 4);
        Root* linkRoot = &link;
        EXPECT_EQ(exactOrDynamicCast<Link>(linkRoot), &link);
        EXPECT_EQ(exactOrDynamicCast<Row>(linkRoot), nullptr);
        EXPECT_EQ(exactOrDynamicCast<Row>(static_cast<Root*>(nullptr)), nullptr);
        // Through a base that is not the virtual one.
        Other* other = &rows[0];
        EXPECT_EQ(exactOrDynamicCast<Row>(other), &rows[0]);
    }
}

} // namespace
