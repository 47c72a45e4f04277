// The smart views over one set of tasks on a virtual run loop whose time
// drives the wall clock: their rows at noon, after a due time passes late
// in the evening, and just after midnight; and their change analyses.

#include "Model/TaskContainerSupport.h"

#include "Foundation/DateUtilities.h"
#include "Foundation/Timer.h"
#include "Model/AnytimeTasksContainer.h"
#include "Model/CompleteTasksContainer.h"
#include "Model/DelegatedTasksContainer.h"
#include "Model/OverdueTasksContainer.h"
#include "Model/TasksForNotificationsContainer.h"
#include "Model/TodayTasksContainer.h"
#include "Model/UpcomingTasksContainer.h"
#include "support/VirtualTimeSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <vector>

namespace {

using namespace TaskModelTest;
using QuilloryTest::ChangeRecorder;
using ZFoundation::DateUtilities;

// Ties the wall clock to a virtual run loop, stores nine tasks placed around the coming midnight
// and opens seven smart views over them. Tests then either run the loop forward or commit edits,
// and compare the rows, change flags and timer of the views. The order in SetUp matters: the clock
// is replaced first, then the day change is armed, then the tasks are committed, and only then are
// the views made. Since time moves only when the loop runs, expected intervals can be computed
// exactly.
class DateTaskContainersTest : public TaskContainerFixture {
protected:
    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        start = clock.seconds; // 12:00:30 local time
        double loopStart = loop.now();
        // Wall time is the start time plus what the loop has run since here; loopStart is
        // subtracted because the loop need not begin at zero. After loop.run(10) the clock reads
        // 12:00:40.
        DateUtilities::setClockForTesting([this, loopStart] { return start + loop.now() - loopStart; });
        DateUtilities::shared()->systemClockDidChange(); // day change armed on the virtual loop
        int32_t today = DateUtilities::today();
        // The end of today, not its beginning. Counted back from it, "past" is due at 18:00
        // yesterday, "morning" at 9:00 and "evening" at 23:00 today.
        midnight = DateUtilities::timeForDayAfter(today);
        double hour = 3600;
        anna = create<Delegate>(DataManager::delegateEntity());
        anna->setName(str("Anna").get());
        dueTask("past", midnight - 30 * hour);
        dueTask("morning", midnight - 15 * hour);
        dueTask("evening", midnight - hour);
        // Due at 15:00, still ahead at noon, but complete: it stays in Today and is absent from
        // Reminders.
        dueTask("doneToday", midnight - 9 * hour)->setComplete(true);
        // Exactly on the boundary, which belongs to the new day: at noon this task is in Upcoming
        // and not in Today.
        dueTask("tomorrow", midnight);
        dueTask("later", midnight + 50 * hour);
        named("anytime");
        named("delegated")->setDelegate(anna);
        named("doneAnytime")->setComplete(true);
        ASSERT_TRUE(commit());

        // Made after the commit, so their first rows come from stored tasks. Reminders starts from
        // the database, the others from the pool.
        views = {
            {"Overdue", adopt((new OverdueTasksContainer())->initWithTaskPool(pool()))},
            {"Today", adopt((new TodayTasksContainer())->initWithTaskPool(pool()))},
            {"Upcoming", adopt((new UpcomingTasksContainer())->initWithTaskPool(pool()))},
            {"Anytime", adopt((new AnytimeTasksContainer())->initWithTaskPool(pool()))},
            {"Complete", adopt((new CompleteTasksContainer())->initWithTaskPool(pool()))},
            {"Delegated", adopt((new DelegatedTasksContainer())->initWithTaskPool(pool()))},
            {"Reminders", adopt((new TasksForNotificationsContainer())->initWithDatabase(db()))},
        };
        for (auto& view : views)
            ASSERT_NE(view.container, nullptr) << view.name;
    }
    // The map key is the title at creation, so byTitle["morning"] still finds the task after it is
    // retitled "dawn".
    Task* named(const char* title) { return byTitle[title] = task(title); }
    Task* dueTask(const char* title, double due)
    {
        Task* t = named(title);
        // The date and the flag are separate fields, and a task counts as due only with the flag
        // set.
        t->setDueDate(due);
        t->setHasDueDate(true);
        return t;
    }
    // Seconds of the virtual clock until the local time given as seconds
    // from today's midnight.
    void runUntil(double time) { loop.run(time - DateUtilities::now()); }
    // Sorting drops the container's own order, so just the set of rows is compared. The text is
    // split at spaces, so titles compared this way have to be single words.
    static std::string sortedTitles(ZFoundation::Container* c)
    {
        std::istringstream in(titles(c));
        std::vector<std::string> words{std::istream_iterator<std::string>(in), {}};
        std::sort(words.begin(), words.end());
        std::string out;
        for (const auto& word : words)
            out += (out.empty() ? "" : " ") + word;
        return out;
    }
    // Answers null for an unknown name, and callers use the result unchecked, so names have to
    // match the table in SetUp exactly.
    ZFoundation::Container* view(const char* name)
    {
        for (auto& v : views)
            if (v.name == name)
                return v.container.get();
        return nullptr;
    }

    struct View {
        std::string name;
        ObjPtr<ZDatabase::DBObjectsContainer> container;
    };
    // Declared before the views, and members are destroyed in reverse order, so the views go
    // before the loop their timers run on.
    QuilloryTest::VirtualMainLoop loop;
    double start = 0;
    double midnight = 0;
    Delegate* anna = nullptr;
    std::map<std::string, Task*> byTitle;
    std::vector<View> views;
};

TEST_F(DateTaskContainersTest, RowsOfEverySmartViewAcrossMidnight)
{
    // Views may overlap: at 23:00:00.5 "evening" is overdue and still in Today. At 00:00:01.5
    // "tomorrow", due at 00:00:00, is both overdue and due today, has left Upcoming, and is gone
    // from Reminders because its time has passed.
    struct Row {
        const char* view;
        const char* noon;          // 12:00:30
        const char* lateEvening;   // 23:00:00.5, "evening" just due
        const char* afterMidnight; // 00:00:01.5, the day change posted
    } table[] = {
        {"Overdue", "morning past", "evening morning past", "evening morning past tomorrow"},
        {"Today", "doneToday evening morning", "doneToday evening morning", "tomorrow"},
        {"Upcoming", "later tomorrow", "later tomorrow", "later"},
        {"Anytime", "anytime delegated doneAnytime", "anytime delegated doneAnytime", "anytime delegated doneAnytime"},
        {"Complete", "doneAnytime doneToday", "doneAnytime doneToday", "doneAnytime doneToday"},
        {"Delegated", "delegated", "delegated", "delegated"},
        {"Reminders", "evening later tomorrow", "evening later tomorrow", "later"}, // kept until re-read
    };
    for (const Row& row : table)
        EXPECT_EQ(sortedTitles(view(row.view)), row.noon) << row.view << " at noon";

    // Half a second past the due time of "evening", so the timer armed for it has fired.
    runUntil(midnight - 3600 + 0.5);
    for (const Row& row : table)
        EXPECT_EQ(sortedTitles(view(row.view)), row.lateEvening) << row.view << " late in the evening";

    // Made after the evening checks, so the logs hold only what midnight brings. The pointers keep
    // each recorder at a fixed address while the vector grows.
    std::vector<std::unique_ptr<ChangeRecorder>> recorders;
    for (auto& v : views)
        recorders.push_back(std::make_unique<ChangeRecorder>(v.container.get()));
    // Runs 3601 seconds, from 23:00:00.5 to 00:00:01.5.
    runUntil(midnight + 1.5);
    for (const Row& row : table)
        EXPECT_EQ(sortedTitles(view(row.view)), row.afterMidnight) << row.view << " after midnight";
    // The views that read again when the day changes. Complete is among them although its rows
    // stay the same; Anytime and Delegated do not depend on the date.
    const char* dayChanged[] = {"Overdue", "Today", "Upcoming", "Complete", "Reminders"};
    for (size_t i = 0; i < views.size(); ++i) {
        bool follows = std::count(std::begin(dayChanged), std::end(dayChanged), views[i].name) > 0;
        std::string log = recorders[i]->take();
        if (follows)
            EXPECT_NE(log.find("count content"), std::string::npos) << views[i].name << ": " << log;
        else
            EXPECT_EQ(log.find("count"), std::string::npos) << views[i].name << ": " << log;
    }
}

TEST_F(DateTaskContainersTest, CommitsRaiseTheFlagsTheirViewsCallFor)
{
    // Makes every view read its rows first, so that the steps report changes against rows already
    // held.
    for (auto& v : views)
        v.container->count();
    Task* morning = byTitle["morning"];
    Task* anytime = byTitle["anytime"];
    Task* delegated = byTitle["delegated"];
    auto* bob = create<Delegate>(DataManager::delegateEntity());
    bob->setName(str("Bob").get());
    TaskList* other = list("Other", 3);
    // Stores Bob and the new list before any recorder exists, so that making them does not show in
    // a step's flags.
    ASSERT_TRUE(commit());

    // The steps build on each other. "dawn" from the first step is still expected in the last,
    // where it is complete, and the task given a due date of 11:59:30 joins Overdue and is
    // therefore missing from Anytime one step later.
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* view;
        const char* flags;
        const char* rows;
    } steps[] = {
        {"retitle an overdue task", [&] { morning->setTitle(str("dawn").get()); }, "Overdue", "content", "dawn past"},
        {"move it to a list", [&] { morning->setList(other); }, "Overdue", "content order sections", "dawn past"},
        {"complete it", [&] { morning->setComplete(true); }, "Overdue", "count", "past"},
        {"give a past due date", [&] { anytime->setDueDate(start - 60), anytime->setHasDueDate(true); }, "Overdue",
         "count", "anytime past"},
        {"which leaves Anytime", [&] { anytime->setNotes(str("x").get()); }, "Anytime", "count content order sections",
         "delegated doneAnytime"},
        {"change the delegate", [&] { delegated->setDelegate(bob); }, "Delegated", "content", "delegated"},
        {"remove the delegate", [&] { delegated->setDelegate(nullptr); }, "Delegated", "count", ""},
        {"complete a task due today", [&] { byTitle["evening"]->setComplete(true); }, "Complete", "count",
         "dawn doneAnytime doneToday evening"},
    };
    for (const Step& step : steps) {
        // A new recorder for each step, made before the edit, so the flags belong to that one
        // commit.
        ChangeRecorder recorder(view(step.view));
        step.change();
        ASSERT_TRUE(commit()) << step.what;
        EXPECT_EQ(recorder.take(), step.flags) << step.what;
        EXPECT_EQ(sortedTitles(view(step.view)), step.rows) << step.what;
    }
}

TEST_F(DateTaskContainersTest, NextDueTimerArmsForTheEarliestFutureDueDate)
{
    auto* overdue = static_cast<OverdueTasksContainer*>(view("Overdue"));
    // Reading the count comes before the timer is looked at. The two rows are "past" and
    // "morning".
    ASSERT_EQ(overdue->count(), 2u);
    ASSERT_NE(overdue->nextDueTimer(), nullptr);
    // From 12:00:30 to 23:00:00, which is 39570 seconds.
    EXPECT_DOUBLE_EQ(overdue->nextDueTimer()->interval(), midnight - 3600 - DateUtilities::now());
    // A task due sooner re-arms it within the commit.
    dueTask("soon", DateUtilities::now() + 10);
    ASSERT_TRUE(commit());
    ASSERT_NE(overdue->nextDueTimer(), nullptr);
    EXPECT_DOUBLE_EQ(overdue->nextDueTimer()->interval(), 10);
    // Brings the clock to 12:00:40, where it stays for the rest of the test. "soon" becomes
    // overdue and the next due task is "evening" again.
    loop.run(10);
    EXPECT_EQ(sortedTitles(overdue), "morning past soon");

    // Completions: only that of a task whose own due date is still ahead
    // can move the earliest one, either way.
    struct Step {
        const char* what;
        std::function<void()> change;
        // The wall time the timer should aim at, turned into an interval when compared. At
        // 12:00:40, 23:00 is 39560 seconds away and midnight, where "tomorrow" is due, 43160.
        double due;
    } steps[] = {
        {"complete a task without a due date", [&] { byTitle["anytime"]->setComplete(true); }, midnight - 3600},
        {"complete an overdue task", [&] { byTitle["past"]->setComplete(true); }, midnight - 3600},
        {"complete the task due next", [&] { byTitle["evening"]->setComplete(true); }, midnight},
        {"take it back", [&] { byTitle["evening"]->setComplete(false); }, midnight - 3600},
        {"complete a task due later", [&] { byTitle["later"]->setComplete(true); }, midnight - 3600},
        {"flag a task with a past date alone", [&] { byTitle["anytime"]->setHasDueDate(true); }, midnight - 3600},
        // New and deleted tasks: only one due no later than the next counts.
        {"a new task due later", [&] { dueTask("next week", midnight + 100 * 3600); }, midnight - 3600},
        {"delete a task due later", [&] { db()->deleteObject(byTitle["later"]->row()); }, midnight - 3600},
        {"delete the task due next", [&] { db()->deleteObject(byTitle["evening"]->row()); }, midnight},
        {"a new task due sooner", [&] { dueTask("sooner", midnight - 2 * 3600); }, midnight - 2 * 3600},
    };
    for (const Step& step : steps) {
        step.change();
        ASSERT_TRUE(commit()) << step.what;
        // The timer is asked for again after each commit, since a change of the earliest due date
        // may have replaced it.
        ASSERT_NE(overdue->nextDueTimer(), nullptr) << step.what;
        EXPECT_DOUBLE_EQ(overdue->nextDueTimer()->interval(), step.due - DateUtilities::now()) << step.what;
    }
}

} // namespace
