#include "Database/ExactCast.h"

#include <gtest/gtest.h>

#include <utility>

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
// Row at another offset; and a class holding Other twice.
struct Pad {
    virtual ~Pad() = default;
    double pad[3] = {};
};
struct Wide : Pad, Leaf {
    int wide = 6;
};
struct OtherHolder : Other {
    int holder = 7;
};
struct Twice : OtherHolder, Row {
    int twice = 8;
};
// More classes than the answers kept.
template <int N>
struct Many : Pad, Row {
    char bytes[N] = {};
};

template <int N>
void castOne()
{
    Many<N + 1> object;
    Root* root = &object;
    EXPECT_EQ(exactOrDynamicCast<Row>(root), static_cast<Row*>(&object));
    EXPECT_EQ(exactOrDynamicCast<Link>(root), nullptr);
}

template <int... N>
void castMany(std::integer_sequence<int, N...>)
{
    (castOne<N>(), ...);
}

// Every cast answers as dynamic_cast: exact classes and subclasses (the
// learnt offset, asked again), other classes, null and const pointers, a
// class holding the base twice, and more classes than are remembered.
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
        // Subclasses laid out otherwise, each cast as itself.
        Wide wide;
        Root* wideRoot = &wide;
        EXPECT_EQ(exactOrDynamicCast<Row>(wideRoot), static_cast<Row*>(&wide));
        EXPECT_EQ(exactOrDynamicCast<Row>(wideRoot)->row, 3);
        EXPECT_EQ(exactOrDynamicCast<Link>(wideRoot), nullptr);
        EXPECT_EQ(exactOrDynamicCast<Row>(leafRoot), static_cast<Row*>(&leaf));
        // Either Other of a class that holds two finds the one Row.
        Twice twice;
        Other* first = static_cast<OtherHolder*>(&twice);
        Other* second = static_cast<Row*>(&twice);
        ASSERT_NE(static_cast<void*>(first), static_cast<void*>(second));
        EXPECT_EQ(exactOrDynamicCast<Row>(first), static_cast<Row*>(&twice));
        EXPECT_EQ(exactOrDynamicCast<Row>(second), static_cast<Row*>(&twice));
        castMany(std::make_integer_sequence<int, 12>());
    }
}

} // namespace
