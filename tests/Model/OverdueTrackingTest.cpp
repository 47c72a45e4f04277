// The overdue tick of task containers: one timer, one second after the
// earliest future due date of an incomplete row, on a virtual run loop
// whose time drives the wall clock.

#include "Model/TaskContainerSupport.h"

#include "Foundation/String.h"
#include "Foundation/Timer.h"
#include "Graph/VertexDBData.h"
#include "Model/AllTasksContainer.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/Delegate.h"
#include "Model/OverdueTimer.h"
#include "Model/RandomTaskRounds.h"
#include "Model/OverdueTrackingContainerDecorator.h"
#include "Model/OverdueTrackingGraphContainerDecorator.h"
#include "Model/TaskList.h"
#include "Model/TaskModelKeys.h"
#include "Model/ListContentsContainer.h"
#include "Model/NextDueTimer.h"
#include "Model/TasksContainerWithOverdueTracking.h"
#include "support/VirtualTimeSupport.h"

#include <functional>
#include <optional>
#include <vector>

namespace {

using namespace TaskModelTest;
using DatabaseTest::StatementCounter;
using QuilloryTest::ChangeRecorder;

using TrackedTasks = BaseAnalysisContainer<TasksContainerWithOverdueTracking>;

class OverdueTrackingTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        start = clock.seconds;
        double loopStart = loop.now();
        ZFoundation::DateUtilities::setClockForTesting([this, loopStart] { return start + loop.now() - loopStart; });
    }
    Task* dueTask(const char* title, double in, bool complete = false, bool hasDue = true)
    {
        Task* t = task(title);
        t->setDueDate(start + in);
        t->setHasDueDate(hasDue);
        t->setComplete(complete);
        return t;
    }
    QuilloryTest::VirtualMainLoop loop;
    double start = 0;
};

TEST_F(OverdueTrackingTest, TicksOneSecondAfterTheEarliestFutureDueDateOfAnIncompleteTask)
{
    dueTask("now", 0);
    dueTask("done", 50, true);
    dueTask("undated", 30, false, false);
    dueTask("later", 300);
    dueTask("soon", 100);
    ASSERT_TRUE(commit());
    auto container = adopt((new TrackedTasks())->init(db()));
    EXPECT_EQ(container->overdueTimer(), nullptr) << "no timer before the rows are read";
    ASSERT_EQ(container->count(), 5u);
    ASSERT_NE(container->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(container->overdueTimer()->interval(), 101.0);

    ChangeRecorder recorder(container.get());
    StatementCounter statements(db()->connection());
    loop.run(100.5);
    EXPECT_EQ(recorder.take(), "");
    loop.run(1);
    EXPECT_EQ(recorder.take(), "content");
    EXPECT_EQ(statements.count(), 0) << "the tick reads no rows";
    ASSERT_NE(container->overdueTimer(), nullptr);
    EXPECT_NEAR(container->overdueTimer()->interval(), 200.0, 1.0);
    loop.run(200);
    EXPECT_EQ(recorder.take(), "content");
    EXPECT_EQ(container->overdueTimer(), nullptr) << "no future due date is left";
}

TEST_F(OverdueTrackingTest, ReadingTheRowsAgainRearmsFromTheNewRows)
{
    Task* soon = dueTask("soon", 100);
    ASSERT_TRUE(commit());
    auto container = adopt((new TrackedTasks())->init(db()));
    ASSERT_EQ(container->count(), 1u);
    soon->setComplete(true);
    dueTask("other", 40);
    ASSERT_TRUE(commit());
    container->invalidate();
    ASSERT_EQ(container->count(), 2u);
    ASSERT_NE(container->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(container->overdueTimer()->interval(), 41.0);
    container.reset(); // a freed container's timer never fires
    loop.run(100);
}

} // namespace

namespace {

TEST_F(OverdueTrackingTest, TheDecoratorTicksAtDueTimesAndDayChangesAndPassesChangesOnOnce)
{
    dueTask("soon", 10);
    dueTask("later", 20);
    ASSERT_TRUE(commit());
    auto container = adopt((new BaseAnalysisContainer<TasksContainerSectionedByList>())->init(db()));
    auto decorator = adopt(new OverdueTrackingContainerDecorator(container.get()));
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), 11.0);
    ChangeRecorder recorder(decorator.get());
    loop.run(11.5);
    EXPECT_EQ(recorder.take(), "content sections"); // a decorator reports its sections too
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_NEAR(decorator->overdueTimer()->interval(), 10.0, 1.0);

    ZFoundation::DateUtilities::shared()->dayChangeNotification()->post();
    EXPECT_EQ(recorder.take(), "content sections"); // a decorator reports its sections too

    // A change of the decorated container posted during the tick is not
    // passed on a second time.
    auto nested = DatabaseTest::onNotification(decorator->changeNotification(), [&] {
        static bool once = false;
        if (!once) {
            once = true;
            container->postChangeNotification();
        }
    });
    loop.run(11);
    EXPECT_EQ(recorder.take(), "content sections"); // a decorator reports its sections too
}

// The decorator reads the rows again only for commits that can move the
// earliest due date; after each commit of this scripted run the armed
// interval must be the one a full reading gives (the virtual clock stands
// still between runs).
TEST_F(OverdueTrackingTest, TheDecoratorRearmsForEveryCommitThatMovesADueDate)
{
    Task* soon = dueTask("soon", 100);
    Task* later = dueTask("later", 200);
    Task* unflagged = dueTask("unflagged", 30, false, false);
    ASSERT_TRUE(commit());
    auto container = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
    auto decorator = adopt(new OverdueTrackingContainerDecorator(container.get()));
    ASSERT_EQ(decorator->count(), 3u);
    Task* added = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        double interval;
    };
    const std::vector<Step> steps = {
        {"a retitle", [&] { soon->setTitle(str("soon!").get()); }, 101},
        {"completing an unflagged task", [&] { unflagged->setComplete(true); }, 101},
        {"reopening it", [&] { unflagged->setComplete(false); }, 101},
        {"an earlier date", [&] { later->setDueDate(start + 50); }, 51},
        {"completing the earliest", [&] { later->setComplete(true); }, 101},
        {"flagging a dated task", [&] { unflagged->setHasDueDate(true); }, 31},
        {"a new dated task", [&] { added = dueTask("added", 20); }, 21},
        {"deleting it", [&] { db()->deleteObject(added->row()); }, 31},
        {"a retitle after the earliest date passed", [&] {
             loop.run(30.5);
             soon->setTitle(str("soon").get());
         },
         70.5},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(commit());
        ASSERT_NE(decorator->overdueTimer(), nullptr);
        EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), step.interval);
    }
}

// A flagged task without a date of its own takes the earliest date of the
// flagged tasks it enables, complete ones too: a link into a done dated task
// gives an open task its date, taking the link away takes it back. Links
// into an unflagged task or out of a task with its own date carry none. The
// graph of the list hears each link as a change of its structure.
TEST_F(OverdueTrackingTest, TheDecoratorRearmsForLinksThatCarryADueDate)
{
    Task* own = dueTask("own", 100);
    Task* waiting = task("waiting");
    waiting->setObject(TaskModelKeys::dueDate(), nullptr);
    waiting->setHasDueDate(true);
    Task* dated = dueTask("dated", 40, true);
    Task* unflagged = dueTask("unflagged", 20, false, false);
    TaskList* home = list("Home", 1);
    for (Task* t : {own, waiting, dated, unflagged})
        t->setList(home);
    ASSERT_TRUE(commit());
    auto graph = adopt((new ListGraphContainer())->initWithList(home, pool()));
    auto decorator = adopt((new OverdueTrackingGraphContainerDecorator())->initWithContainer(graph.get()));
    ASSERT_EQ(decorator->vertexCount(), 4u);
    ZDatabase::Edge* carrying = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        double interval;
    };
    const std::vector<Step> steps = {
        {"a link into an unflagged task", [&] { link(waiting, unflagged); }, 101},
        {"a link out of a task with its own date", [&] { link(own, dated); }, 101},
        {"a link into a dated task", [&] { carrying = link(waiting, dated); }, 41},
        {"that link deleted", [&] { db()->deleteObject(carrying->row()); }, 101},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(commit());
        ASSERT_NE(decorator->overdueTimer(), nullptr);
        EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), step.interval);
    }
}

// A flagged task without a date of its own takes one through a link to a
// task outside the container: the container's rows do not change, yet the
// timer must move with the link, with the other task's date and with that
// task's deletion.
TEST_F(OverdueTrackingTest, TimersFollowDatesTakenFromTasksOutsideTheContainer)
{
    TaskList* home = list("Home", 1);
    auto* anna = create<Delegate>(DataManager::delegateEntity());
    anna->setName(str("Anna").get());
    Task* own = dueTask("own", 100);
    Task* waiting = task("waiting");
    waiting->setObject(TaskModelKeys::dueDate(), nullptr);
    waiting->setHasDueDate(true);
    for (Task* t : {own, waiting}) {
        t->setList(home);
        t->setDelegate(anna);
    }
    Task* dated = dueTask("dated", 40, true);
    ASSERT_TRUE(commit());
    ObjPtr<ZFoundation::Container> contents(home->contentsContainer());
    auto listTracked = adopt(new OverdueTrackingContainerDecorator(contents.get()));
    auto all = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
    auto allTracked = adopt(new OverdueTrackingContainerDecorator(all.get()));
    auto delegated = adopt((new DelegatedTasksContainer())->initWithTaskPool(pool()));
    auto graph = adopt((new ListGraphContainer())->initWithList(home, pool()));
    auto graphTracked = adopt((new OverdueTrackingGraphContainerDecorator())->initWithContainer(graph.get()));
    struct Tracked {
        const char* name;
        std::function<uint64_t()> count;
        std::function<ZFoundation::Timer*()> timer;
    };
    const std::vector<Tracked> tracked = {
        {"a list", [&] { return listTracked->count(); }, [&] { return listTracked->overdueTimer(); }},
        {"all tasks", [&] { return allTracked->count() - 1; }, [&] { return allTracked->overdueTimer(); }},
        {"delegated", [&] { return delegated->count(); }, [&] { return delegated->overdueTimer(); }},
        {"a list's graph", [&] { return graphTracked->vertexCount(); }, [&] { return graphTracked->overdueTimer(); }},
    };
    for (const Tracked& t : tracked)
        ASSERT_EQ(t.count(), 2u) << t.name;
    ZDatabase::Edge* carrying = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        double interval;
    };
    const std::vector<Step> steps = {
        {"a link into the dated task", [&] { carrying = link(waiting, dated); }, 41},
        {"its date moved", [&] { dated->setDueDate(start + 30); }, 31},
        {"the link deleted", [&] { db()->deleteObject(carrying->row()); }, 101},
        {"linked again", [&] { link(waiting, dated); }, 31},
        {"the dated task deleted", [&] { db()->deleteObject(dated->row()); }, 101},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        ASSERT_TRUE(commit());
        for (const Tracked& t : tracked) {
            ASSERT_NE(t.timer(), nullptr) << t.name;
            EXPECT_DOUBLE_EQ(t.timer()->interval(), step.interval) << t.name;
        }
    }
}

// Rows read anew outside a commit (here a new query) are not described by
// the last commit's change sets, even when that commit changed no date.
TEST_F(OverdueTrackingTest, TheDecoratorRearmsWhenTheRowsAreReadAnewWithoutACommit)
{
    Task* soon = dueTask("soon", 100);
    dueTask("sooner", 40);
    ASSERT_TRUE(commit());
    auto container = adopt((new BaseAnalysisContainer<TasksContainerSectionedByList>())->init(db()));
    container->setQuery(str("SELECT rowid AS rowid, * FROM tasks WHERE title <> 'sooner' ORDER BY id").get());
    auto decorator = adopt(new OverdueTrackingContainerDecorator(container.get()));
    ASSERT_EQ(decorator->count(), 1u);
    soon->setTitle(str("soon!").get());
    ASSERT_TRUE(commit());
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), 101.0);
    container->setQuery(str("SELECT rowid AS rowid, * FROM tasks ORDER BY id").get());
    ASSERT_EQ(decorator->count(), 2u);
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), 41.0);
}

// A task can come into a container with none of its dates changed: moved
// into a list, a dated task joins the list's tasks and its date must count.
TEST_F(OverdueTrackingTest, TheDecoratorRearmsForADatedTaskThatComesIn)
{
    TaskList* home = list("Home", 1);
    TaskList* work = list("Work", 2);
    Task* soon = dueTask("soon", 100);
    Task* sooner = dueTask("sooner", 40);
    soon->setList(home);
    sooner->setList(work);
    ASSERT_TRUE(commit());
    ObjPtr<ZFoundation::Container> contents(home->contentsContainer());
    auto decorator = adopt(new OverdueTrackingContainerDecorator(contents.get()));
    ASSERT_EQ(decorator->count(), 1u);
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), 101.0);
    sooner->setList(home);
    ASSERT_TRUE(commit());
    ASSERT_EQ(decorator->count(), 2u);
    ASSERT_NE(decorator->overdueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(decorator->overdueTimer()->interval(), 41.0);
}

} // namespace

namespace {

// Random commits of every kind (RandomTaskRounds), the clock standing still
// between them: after each, every tracked container's and graph's timer is
// armed for what a full reading of its rows or vertices gives (a commit
// followed by its own changes must agree with them), and the next-due
// timers for what a fresh one reads.
class OverdueTimerAgainstScanTest : public RandomTaskRoundsFixture {
protected:
    void everyTimerAgreesWithAFullReadingAfterEachCommit();
};

void OverdueTimerAgainstScanTest::everyTimerAgreesWithAFullReadingAfterEachCommit()
{
    ASSERT_TRUE(commit());
    auto all = adopt((new AllTasksContainer())->initWithTaskPool(pool()));
    ObjPtr<ZFoundation::Container> listed(subjectList->contentsContainer());
    auto allTracked = adopt(new OverdueTrackingContainerDecorator(all.get()));
    auto listTracked = adopt(new OverdueTrackingContainerDecorator(listed.get()));
    auto actual = adopt((new ActualTasksContainer())->initWithTaskPool(pool(), active()));
    auto delegated = adopt((new DelegatedTasksContainer())->initWithTaskPool(pool()));
    auto today = adopt((new TodayTasksContainer())->initWithTaskPool(pool()));
    struct Tracked {
        const char* name;
        ZFoundation::Container* rows;
        std::function<ZFoundation::Timer*()> timer;
    };
    const std::vector<Tracked> tracked = {
        {"all tasks", allTracked.get(), [&] { return allTracked->overdueTimer(); }},
        {"a list", listTracked.get(), [&] { return listTracked->overdueTimer(); }},
        {"actual", actual.get(), [&] { return actual->overdueTimer(); }},
        {"delegated", delegated.get(), [&] { return delegated->overdueTimer(); }},
        {"today", today.get(), [&] { return today->overdueTimer(); }},
    };
    // The overdue list's and graph's next-due timers, each armed for what a
    // fresh one finds (the upcoming list's is armed at its reads alone).
    auto overdue = adopt((new OverdueTasksContainer())->initWithTaskPool(pool()));
    auto overdueGraph = adopt((new OverdueTasksGraphContainer())->initWithTaskPool(pool()));
    const std::vector<std::pair<const char*, std::function<ZFoundation::Timer*()>>> nextDue = {
        {"overdue", [&] { return overdue->nextDueTimer(); }},
        {"overdue graph", [&] { return overdueGraph->nextDueTimer(); }},
    };
    overdue->count();
    std::vector<ObjPtr<OverdueTrackingGraphContainerDecorator>> trackedGraphs;
    for (auto& make : graphMakers()) {
        ObjPtr<ZDatabase::GraphContainer> graph = adopt(make());
        trackedGraphs.push_back(adopt((new OverdueTrackingGraphContainerDecorator())->initWithContainer(graph.get())));
    }
    for (const Tracked& t : tracked)
        t.rows->count();
    for (int round = 0; round < 60; ++round) {
        for (int i = 1 + int(pick(3)); i > 0; --i)
            changeOne();
        ASSERT_TRUE(commit()) << "round " << round;
        for (const Tracked& t : tracked) {
            std::optional<double> expected = overdueTimerInterval(t.rows);
            ZFoundation::Timer* timer = t.timer();
            ASSERT_EQ(timer != nullptr, expected.has_value()) << t.name << ", round " << round;
            if (timer)
                ASSERT_DOUBLE_EQ(timer->interval(), *expected) << t.name << ", round " << round;
        }
        NextDueTimer fresh([] {});
        fresh.schedule(db());
        for (const auto& [name, timer] : nextDue) {
            ASSERT_EQ(timer() != nullptr, fresh.timer() != nullptr) << name << ", round " << round;
            if (fresh.timer())
                ASSERT_DOUBLE_EQ(timer()->interval(), fresh.timer()->interval()) << name << ", round " << round;
        }
        for (size_t k = 0; k < trackedGraphs.size(); ++k) {
            std::optional<double> expected = OverdueTimerSchedule().scan(trackedGraphs[k]->decorated());
            ZFoundation::Timer* timer = trackedGraphs[k]->overdueTimer();
            ASSERT_EQ(timer != nullptr, expected.has_value()) << "graph " << k << ", round " << round;
            if (timer)
                ASSERT_DOUBLE_EQ(timer->interval(), *expected) << "graph " << k << ", round " << round;
        }
    }
}

TEST_P(OverdueTimerAgainstScanTest, EveryTimerIsArmedAsAFullReadingOfTheRowsSaysAfterEveryCommit)
{
    for (Task* t : tasks) {
        t->setDueDate(midnight + (double(pick(120)) - 60) * 3600);
        t->setHasDueDate(pick(3) != 0);
    }
    everyTimerAgreesWithAFullReadingAfterEachCommit();
}

// Flagged tasks without a date of their own take one through the links to
// the flagged tasks they enable: links added and deleted move those dates.
TEST_P(OverdueTimerAgainstScanTest, TimersFollowDatesTakenThroughLinks)
{
    for (Task* t : tasks) {
        size_t kind = pick(3);
        if (kind == 0)
            t->setDueDate(midnight + (double(pick(120)) - 60) * 3600);
        else
            t->setObject(TaskModelKeys::dueDate(), nullptr);
        t->setHasDueDate(kind != 2);
    }
    everyTimerAgreesWithAFullReadingAfterEachCommit();
}

INSTANTIATE_TEST_SUITE_P(Seeds, OverdueTimerAgainstScanTest, ::testing::Range(1u, 9u));

} // namespace
