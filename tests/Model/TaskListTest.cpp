// Lists: neighbours in the sidebar's order, moving tasks between lists, the
// order-weight rule and the in-memory default list.

#include "support/TaskModelSupport.h"

#include "Model/DefaultList.h"
#include "Model/OrderWeights.h"

#include <vector>

namespace TaskModelTest {

using TaskListTest = TaskModelFixture;

// The next list is the one with the next higher weight, and both ends of the order answer null
// rather than wrapping round.
TEST_F(TaskListTest, NeighboursFollowTheWeights)
{
    TaskList* first = list("first", 1);
    TaskList* second = list("second", 2);
    TaskList* third = list("third", 3);
    ASSERT_TRUE(commit());
    EXPECT_EQ(first->nextList(), second);
    EXPECT_EQ(second->nextList(), third);
    EXPECT_EQ(third->nextList(), nullptr);
    EXPECT_EQ(first->previousList(), nullptr);
    EXPECT_EQ(third->previousList(), second);
}

TEST_F(TaskListTest, NeighboursTellApartWeightsThatPrintAlike)
{
    // Moving a list to the top again and again halves the first weight;
    // after twenty halvings the weights differ only past six decimals.
    std::vector<TaskList*> lists;
    double weight = 1;
    // List i weighs 1/2^i, so the last is about 0.00000012. Printed with six decimals, l21, l22
    // and l23 would all read 0.000000, and a lookup comparing such text could not tell them apart.
    for (int i = 0; i < 24; ++i, weight /= 2)
        lists.push_back(list(("l" + std::to_string(i)).c_str(), weight));
    ASSERT_TRUE(commit());
    // Each list made later weighs half as much and so stands before the earlier one: the next list
    // of l1 is l0.
    for (size_t i = 0; i + 1 < lists.size(); ++i) {
        EXPECT_EQ(lists[i + 1]->nextList(), lists[i]) << i;
        EXPECT_EQ(lists[i]->previousList(), lists[i + 1]) << i;
    }
}

TEST_F(TaskListTest, MovingTasksCutsOnlyTheLinksThatCrossTheMove)
{
    TaskList* from = list("from", 1);
    TaskList* to = list("to", 2);
    Task* a = task("a");
    Task* b = task("b");
    Task* c = task("c");
    Task* d = task("d");
    for (Task* t : {a, b, c, d})
        t->setList(from);
    link(a, b); // both move: stays
    link(c, a); // c stays behind: cut
    link(b, d); // d stays behind: cut
    link(c, d); // neither moves: stays
    ASSERT_TRUE(commit());
    to->moveTasks({a, b});
    // Nothing is written before the caller commits.
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "4\n");
    ASSERT_TRUE(commit());
    // Only a>b and c>d survive, since each has both ends in the same list after the move. Joining
    // by title also shows that the right two rows went, not merely two of them.
    EXPECT_EQ(sql("SELECT s.title || '>' || t.title FROM edges JOIN tasks s ON s.id = source_id "
                  "JOIN tasks t ON t.id = target_id ORDER BY 1"),
              "a>b\nc>d\n");
    EXPECT_EQ(sql("SELECT tasks.title, lists.title FROM tasks JOIN lists ON lists.id = list_id ORDER BY 1"),
              "a|to\nb|to\nc|from\nd|from\n");
    // The pool in memory has to agree with the table: the cut links are gone from its count and
    // its connections too.
    EXPECT_EQ(pool()->edgeCount(), 2u);
    EXPECT_TRUE(pool()->areConnected(a, b));
    EXPECT_FALSE(pool()->areConnected(c, a));
}

TEST_F(TaskListTest, MovingTasksWhoseLinksStayInsideCutsNothing)
{
    TaskList* to = list("to", 2);
    Task* a = task("a");
    Task* b = task("b");
    Task* c = task("c");
    link(a, b);
    link(b, c);
    link(c, a);
    ASSERT_TRUE(commit());
    // All three tasks of the ring move in one call, so each link has both ends in the moved set.
    to->moveTasks({a, b, c});
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "3\n");
    EXPECT_FALSE(to->isEmpty());
    // Links not yet committed that cross the move go at once.
    Task* e = task("e");
    link(a, e);
    // Task a is in "to" while e goes to "other", so the pending a>e is dropped and the commit
    // still leaves the three ring links.
    list("other", 3)->moveTasks({e});
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "3\n");
}

TEST_F(TaskListTest, TitlesAndEmptiness)
{
    TaskList* named = list("Home", 1);
    TaskList* blank = list("", 2);
    // Made without the list helper so that its title stays null, unlike the empty title of the
    // list above; both must display the same fallback.
    auto* untitled = create<TaskList>(DataManager::listEntity());
    ASSERT_TRUE(commit());
    EXPECT_EQ(adopt(named->displayTitle())->utf8(), "Home");
    EXPECT_EQ(adopt(blank->displayTitle())->utf8(), "Untitled List");
    EXPECT_EQ(untitled->title(), nullptr);
    EXPECT_EQ(adopt(untitled->displayTitle())->utf8(), "Untitled List");
    EXPECT_TRUE(named->isEmpty());
    task("t")->setList(named);
    ASSERT_TRUE(commit());
    EXPECT_FALSE(named->isEmpty());
}

TEST_F(TaskListTest, TheDefaultListLivesOutsideTheDatabase)
{
    // Weight 2 puts this list right after the default list's weight 1, so a neighbour lookup that
    // mixed the two would show up below.
    TaskList* stored = list("stored", 2);
    ASSERT_TRUE(commit());
    auto defaultList = adopt(new DefaultList());
    defaultList->initWithEntity(DataManager::listEntity());
    EXPECT_EQ(defaultList->orderWeight(), 1);
    EXPECT_EQ(defaultList->database(), nullptr);
    EXPECT_EQ(defaultList->nextList(), nullptr);
    EXPECT_EQ(defaultList->previousList(), nullptr);
    EXPECT_TRUE(defaultList->isEmpty());
    EXPECT_EQ(stored->previousList(), nullptr);
    EXPECT_EQ(sql("SELECT count(*) FROM lists"), "1\n");
}

TEST(OrderWeightsTest, MovedItemLandsBetweenItsNewNeighbours)
{
    struct Case {
        std::vector<double> weights;
        // Both are positions counted from zero, and "to" is where the item ends up after the move.
        // Moving 0 to 1 in {1, 2, 3, 4} lands it between 2 and 3, hence 2.5.
        uint64_t from, to;
        bool moved;
        double expected;
    };
    // At the top the first weight is halved, at the end one is added to the last, and in between
    // the two new neighbours are averaged. Equal positions, a position past the end and an empty
    // list are refused.
    const std::vector<Case> cases = {
        {{1, 2, 3}, 2, 0, true, 0.5},      {{1, 2, 3}, 0, 2, true, 4},        {{1, 2, 3, 4}, 0, 1, true, 2.5},
        {{1, 2, 3, 4}, 3, 1, true, 1.5},   {{1, 2, 3, 4}, 1, 2, true, 3.5},   {{1, 2, 3, 4}, 2, 1, true, 1.5},
        {{1, 1, 1}, 2, 0, true, 0.5},      {{1, 2, 3}, 1, 1, false, 0},       {{1, 2, 3}, 3, 0, false, 0},
        {{1, 2, 3}, 0, 3, false, 0},       {{}, 0, 0, false, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, so the check below also proves that a refused move leaves the
        // caller's weight untouched.
        double weight = -7;
        // Reading through at() throws on a bad index, so asking for a weight outside the list
        // fails the test.
        bool moved = OrderWeights::weightForMove([&](uint64_t i) { return c.weights.at(i); }, c.weights.size(), c.from,
                                                 c.to, weight);
        EXPECT_EQ(moved, c.moved) << c.from << " -> " << c.to;
        EXPECT_EQ(weight, c.moved ? c.expected : -7) << c.from << " -> " << c.to;
    }
}

} // namespace TaskModelTest
