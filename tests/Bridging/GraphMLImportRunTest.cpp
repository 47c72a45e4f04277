// The facade's GraphML import with progress: the file is read on a worker
// thread while the main run loop turns, then applied on the main thread a
// slice at a time, the loop turning between slices; a run cancelled at any
// point before its rows are committed imports nothing.

#include "Graph/GraphMLImportRun.h"
#include "Platform/Core/RunLoop.h"
#include "support/FacadeTestSupport.h"
#include "support/GraphMLFiles.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

using FacadeTest::FacadeFixture;
using Outcome = ZDatabase::GraphMLImportRun::Outcome;

// Starts imports through the facade, lets the finish callback push each outcome into a vector, and
// turns the main run loop until that vector holds something. Results are then read back as SQL
// dumps of the facade's own database, so a test can compare what was stored before and after a
// run. Keeping outcomes in a vector rather than a single value lets a test notice a run that
// reports its end twice.
class GraphMLImportRunTest : public FacadeFixture {
protected:
    std::string sql(const char* text) { return DatabaseTest::dump(facade->database(), text); }
    // Runs the main loop until the run has finished (at most a minute).
    bool spinUntilFinished(const std::vector<Outcome>& outcomes)
    {
        // The predicate reads the caller's vector by reference, so the run's finish callback has
        // to push into that same vector. When the minute passes first the result is false, and the
        // ASSERT_TRUE around each call ends the test.
        return Platform::RunLoop::main()->runUntil([&] { return !outcomes.empty(); }, 60);
    }
};

TEST_F(GraphMLImportRunTest, TheFileIsReadWithRisingProgressThenImportedInOneCommit)
{
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    std::vector<double> told;
    std::vector<Outcome> outcomes;
    // Both callbacks hold references to locals, so told and outcomes are declared before the run
    // and must still exist whenever the loop delivers a call.
    auto run = facade->beginGraphMLImport(
        path, [&](double done) { told.push_back(done); }, [&](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(run);
    // Nothing is imported before the main loop turns.
    EXPECT_EQ(sql("SELECT count(*) FROM tasks"), "0\n");
    ASSERT_TRUE(spinUntilFinished(outcomes));
    // Comparing the whole vector checks two things at once: which outcome came, and that it came a
    // single time.
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Imported});
    EXPECT_TRUE(run->isFinished());
    EXPECT_EQ(sql("SELECT count(*), count(DISTINCT list_id) FROM tasks"), "2000|1\n");
    // A chain of 2000 tasks has one link fewer than it has tasks, hence 1999.
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "1999\n");
    EXPECT_EQ(sql("SELECT title FROM lists"), "Chain\n");
    ASSERT_FALSE(told.empty());
    // The comparison is strict, so telling the same value twice fails as well. With the last value
    // exactly 1.0, the end is therefore told once.
    for (size_t i = 1; i < told.size(); ++i)
        EXPECT_LT(told[i - 1], told[i]);
    EXPECT_GT(told.front(), 0);
    EXPECT_EQ(told.back(), 1.0);
    // Cancelling a finished run changes nothing.
    run->cancel();
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(GraphMLImportRunTest, ACancelledRunImportsNothingWheneverItIsCancelled)
{
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    enum class When { AtOnce, AtTheFirstProgress, AtTheLastProgress };
    // The passes share one database, which has to be empty again for the next one: a row left by
    // an earlier pass would fail the counts of a later one too.
    for (When when : {When::AtOnce, When::AtTheFirstProgress, When::AtTheLastProgress}) {
        SCOPED_TRACE(int(when));
        std::vector<Outcome> outcomes;
        // Declared apart from the assignment because the progress callback captures it by
        // reference. It is null until beginGraphMLImport returns, so the callback relies on no
        // progress being told from inside that call.
        std::shared_ptr<ZDatabase::GraphMLImportRun> run;
        run = facade->beginGraphMLImport(
            path,
            [&](double done) {
                // In these two cases cancel() is called from within the run's own progress
                // callback. The run must bear being ended there, even at 1.0, when the progress is
                // complete but nothing has been committed.
                if (when == When::AtTheFirstProgress || (when == When::AtTheLastProgress && done == 1.0))
                    run->cancel();
            },
            [&](Outcome outcome) { outcomes.push_back(outcome); });
        ASSERT_TRUE(run);
        // Here the loop has not turned since the run began, so the cancel comes before any
        // progress could be told on it.
        if (when == When::AtOnce)
            run->cancel();
        ASSERT_TRUE(spinUntilFinished(outcomes));
        // The worker's last words, if any, find the run finished.
        Platform::RunLoop::main()->runFor(0.05);
        EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Cancelled});
        EXPECT_EQ(sql("SELECT count(*) FROM tasks"), "0\n");
        EXPECT_EQ(sql("SELECT count(*) FROM lists"), "0\n");
    }
}

TEST_F(GraphMLImportRunTest, TheApplyRunsInSlicesWhileTheMainLoopTurnsAndNoMessageCarriesItsRows)
{
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    std::vector<double> toldWhileApplying;
    std::vector<Outcome> outcomes;
    std::shared_ptr<ZDatabase::GraphMLImportRun> run;
    run = facade->beginGraphMLImport(
        path,
        [&](double done) {
            // Progress told during the reading is left out, so the checks below speak of the apply
            // alone.
            if (run->isApplying())
                toldWhileApplying.push_back(done);
        },
        [&](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(run);
    int turnsWhileApplying = 0;
    // Starts true and is and-ed with each attempt, so a single accepted call makes it false for
    // good. It would also stay true if no attempt were made, which is why turnsWhileApplying is
    // checked beside it.
    bool syncRefused = true;
    auto* loop = Platform::RunLoop::main();
    // A timer of one millisecond can fire only when the main loop turns. Were the rows applied in
    // one go, it would never find the run applying and the count would stay at 0.
    auto timer = loop->addTimer(0.001, 0.001, [&] {
        if (!run->isApplying())
            return;
        ++turnsWhileApplying;
        int64_t stamp = 0;
        // Neither giving out changes nor taking them in may succeed while the import is half
        // applied. The second call is tried only when the first was refused.
        syncRefused = syncRefused && !facade->JSONDataToCommit(stamp) && !facade->updateWithJSONData("{}");
    });
    ASSERT_TRUE(spinUntilFinished(outcomes));
    loop->removeTimer(timer);
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Imported});
    EXPECT_GE(turnsWhileApplying, 1);
    EXPECT_TRUE(syncRefused);
    // The bar moved on through the apply, to its end.
    EXPECT_GE(toldWhileApplying.size(), 2u);
    // The size check above does not stop the test, and back() on an empty vector is undefined, so
    // this assertion must come before it.
    ASSERT_FALSE(toldWhileApplying.empty());
    EXPECT_EQ(toldWhileApplying.back(), 1.0);
    EXPECT_EQ(sql("SELECT count(*), count(DISTINCT list_id) FROM tasks"), "2000|1\n");
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "1999\n");
    int64_t stamp = 0;
    // The refusal ends with the run: the same call that failed during the apply succeeds now.
    EXPECT_TRUE(facade->JSONDataToCommit(stamp));
}

TEST_F(GraphMLImportRunTest, CancelledDuringTheApplyTheDatabaseIsUnchanged)
{
    // A committed task and list of its own let the test tell a database left unchanged from one
    // that was merely emptied.
    task(list("Own"), "kept");
    ASSERT_TRUE(facade->commitChanges());
    const char* everything = "SELECT (SELECT group_concat(title) FROM tasks), (SELECT group_concat(title) FROM lists), "
                             "(SELECT count(*) FROM edges)";
    std::string before = sql(everything);
    uint64_t ownTasks = 1;
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    // Cancelled at the apply's first progress (its objects being made), once
    // rows are being written, and with every row written before the commit.
    for (double at : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(at);
        std::vector<Outcome> outcomes;
        std::shared_ptr<ZDatabase::GraphMLImportRun> run;
        bool cancelled = false;
        run = facade->beginGraphMLImport(
            path,
            [&](double done) {
                // The cancel falls on the first progress of the apply that reaches the threshold:
                // with 0.5, a value of 0.4 passes by and 0.6 cancels. The result of cancel() is
                // kept, so the later check shows that the run accepted it.
                if (run->isApplying() && done >= at && !cancelled)
                    cancelled = run->cancel();
            },
            [&](Outcome outcome) { outcomes.push_back(outcome); });
        ASSERT_TRUE(run);
        ASSERT_TRUE(spinUntilFinished(outcomes));
        EXPECT_TRUE(cancelled);
        EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Cancelled});
        EXPECT_EQ(sql(everything), before);
        // Looking at the tables is not enough. Objects made for the import but not yet written
        // must be gone as well, or they could reach the commit further down; the task pool is
        // counted for the same reason.
        EXPECT_FALSE(facade->database()->hasPendingObjects());
        EXPECT_EQ(facade->taskPool()->vertexCount(), ownTasks);
        // Commits go on as before.
        task(list("Later"), "after");
        EXPECT_TRUE(facade->commitChanges());
        // Each pass adds one task of its own, so the expected count goes 1, 2, 3 and the snapshot
        // has to be taken anew.
        ++ownTasks;
        before = sql(everything);
    }
}

TEST_F(GraphMLImportRunTest, WaitingForTheReadingImportsAtOnceInOneGo)
{
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    std::vector<Outcome> outcomes;
    auto run = facade->beginGraphMLImport(path, {}, [&](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(run);
    // The test does not turn the loop here. The call waits for the reading and also applies the
    // rows before it returns, so the outcome is already in the vector on the next lines.
    EXPECT_TRUE(run->finishWithin(60));
    EXPECT_TRUE(run->isFinished());
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Imported});
    EXPECT_EQ(sql("SELECT count(*) FROM tasks"), "2000\n");
    // Nothing is left for the loop to do.
    Platform::RunLoop::main()->runFor(0.05);
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(GraphMLImportRunTest, AFileThatCannotBeReadFailsWithNothingImported)
{
    std::string bad = config.file("Bad.graphml");
    // The stream is a temporary, closed at the end of this statement, so the cut-off text is on
    // disk before the import opens it.
    std::ofstream(bad) << "<graphml><graph><node id=\"a\"><data key=\"title\">half";
    // Both a broken document and a missing file still give a run. The failure arrives as an
    // outcome, not as a null result from the start.
    for (const std::string& path : {bad, config.file("missing.graphml")}) {
        SCOPED_TRACE(path);
        std::vector<Outcome> outcomes;
        auto run = facade->beginGraphMLImport(path, {}, [&](Outcome outcome) { outcomes.push_back(outcome); });
        ASSERT_TRUE(run);
        // Waiting for the reading imports at once.
        EXPECT_TRUE(run->finishWithin(60));
        EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Failed});
        EXPECT_EQ(sql("SELECT count(*) FROM tasks"), "0\n");
    }
}

TEST_F(GraphMLImportRunTest, ClosingTheFacadeCancelsItsRuns)
{
    std::string path = config.file("Chain.graphml");
    GraphMLTest::writeChain(path, 2000);
    std::vector<Outcome> outcomes;
    auto run = facade->beginGraphMLImport(path, {}, [&](Outcome outcome) { outcomes.push_back(outcome); });
    ASSERT_TRUE(run);
    // The outcome is checked without turning the loop, so the facade has to report the cancel
    // before its destruction ends. The test still holds the run, and the turning afterwards gives
    // a late message from the worker the chance to show up as a second outcome.
    facade.reset();
    EXPECT_EQ(outcomes, std::vector<Outcome>{Outcome::Cancelled});
    Platform::RunLoop::main()->runFor(0.2);
    EXPECT_EQ(outcomes.size(), 1u);
}

} // namespace
