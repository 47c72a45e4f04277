// The overdue tick of task containers: one timer, one second after the
// earliest future due date of an incomplete row, on a virtual run loop
// whose time drives the wall clock.

#include "Model/TaskContainerSupport.h"

#include "Foundation/String.h"
#include "Foundation/Timer.h"
#include "Model/OverdueTrackingContainerDecorator.h"
#include "Model/TasksContainerWithOverdueTracking.h"
#include "support/VirtualTimeSupport.h"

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

} // namespace
