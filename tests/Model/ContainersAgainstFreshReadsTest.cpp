// Random rounds of task changes (completion, due dates, lists, delegates,
// tags, links, new and deleted tasks, locations and the active ones, titles,
// the clock) with every task container and task graph live and read before
// each commit: after the commit, and after the clock moves, each one shows
// the members and sections that one made afresh shows. The order within a
// section is not compared: a renumbering alone leaves the rows in their
// order until the next read. List order weights stay as they are: some
// containers keep their sections in order until their next read.

#include "Model/RandomTaskRounds.h"

namespace {

using namespace TaskModelTest;

using ContainersAgainstFreshReadsTest = RandomTaskRoundsFixture;

TEST_P(ContainersAgainstFreshReadsTest, EachShowsWhatAFreshOneShowsAfterEveryCommit)
{
    makeLive();
    for (int round = 0; round < 60; ++round) {
        for (int i = 1 + int(pick(5)); i > 0; --i)
            changeOne();
        readLive();
        ASSERT_TRUE(commit()) << "round " << round;
        if (pick(6) == 0)
            loop.run(double(pick(30)) * 3600 + 2);
        expectLiveAsFresh("round " + std::to_string(round));
        ASSERT_EQ(groupsAgainstLinks(), "") << "round " << round;
        ASSERT_EQ(cyclesAgainstOrderIndex(), "") << "round " << round;
        if (HasFatalFailure())
            return;
    }
    expectSameAfterReopening();
}

INSTANTIATE_TEST_SUITE_P(Seeds, ContainersAgainstFreshReadsTest, ::testing::Range(1u, 9u));

} // namespace
