// Random rounds of task changes with every task container and task graph
// live and read before each commit: after the commit, and after the clock
// moves, each one shows the members and sections that one made afresh
// shows, linked tasks share a group of their own and only tasks on cycles
// carry the cycle mark. Once the rounds are over, the file opened again
// shows the same. List order weights stay as they are: some containers
// keep their sections in order until their next read.

#include "Model/RandomTaskRounds.h"

namespace {

using namespace TaskModelTest;

class ContainersAgainstFreshReadsTest : public RandomTaskRoundsFixture {
protected:
    void rounds(bool deletingOwners);
};

// Also with lists, tags, delegates and locations made and deleted, the
// containers' own among them.
TEST_P(ContainersAgainstFreshReadsTest, EachShowsWhatAFreshOneShowsAfterEveryCommit)
{
    for (bool deletingOwners : {false, true}) {
        SCOPED_TRACE(deletingOwners ? "lists, tags, delegates and locations deleted" : "tasks and links only");
        if (deletingOwners) {
            rows.clear();
            graphs.clear();
        }
        rounds(deletingOwners);
        if (HasFatalFailure())
            return;
    }
}

void ContainersAgainstFreshReadsTest::rounds(bool deletingOwners)
{
    makeLive();
    for (int round = 0; round < 60; ++round) {
        for (int i = 1 + int(pick(5)); i > 0; --i)
            changeOne();
        if (deletingOwners && pick(3) == 0)
            makeOrDeleteOne();
        readLive();
        ASSERT_TRUE(commit()) << "round " << round;
        if (pick(6) == 0)
            loop.run(double(pick(30)) * 3600 + 2);
        expectLiveAsFresh("round " + std::to_string(round));
        ASSERT_EQ(groupsAgainstLinks(), "") << "round " << round;
        ASSERT_EQ(cyclesAgainstOrderIndex(), "") << "round " << round;
        ASSERT_EQ(layersAgainstLinks(), "") << "round " << round;
        if (HasFatalFailure())
            return;
    }
    expectSameAfterReopening();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContainersAgainstFreshReadsTest, ::testing::Range(1u, 9u));

} // namespace
