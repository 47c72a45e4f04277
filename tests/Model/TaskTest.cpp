// Task values, completion stamps, the derived due date and the overdue test.

#include "support/SmallStack.h"
#include "support/TaskModelSupport.h"

#include "Foundation/Dictionary.h"
#include "Foundation/Value.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"

#include <functional>
#include <vector>

namespace TaskModelTest {

using ZFoundation::DateUtilities;

// Checks what a task answers about its texts, completion, due date and related rows, both in
// memory and after a commit and reload. Time is clock.seconds, which tests move by hand, so stamps
// and the overdue test have exact expected values. The helpers set the two inputs of the due date
// separately: the task's own value and its flag. A task with its own value answers that value;
// otherwise it takes the earliest date among the flagged tasks it enables, where link(a, b) makes
// a enable b. The long-chain test builds its own in-memory graph instead of using the fixture.
class TaskTest : public TaskModelFixture {
protected:
    // A task without a dueDate value of its own, and with the flag as given.
    Task* undated(const char* title, bool hasDueDate)
    {
        Task* t = task(title);
        // A new task already holds a proposed date. Left in place, it would be the answer of
        // dueDate() and nothing would be derived.
        t->setObject(TaskModelKeys::dueDate(), nullptr);
        // The flag does not stop this task from deriving a date when asked directly; it decides
        // whether the task counts for those that enable it.
        t->setHasDueDate(hasDueDate);
        return t;
    }
    Task* dated(const char* title, double due, bool hasDueDate = true)
    {
        Task* t = task(title);
        t->setDueDate(due);
        // Set after the date, so the argument has the last word on the flag.
        t->setHasDueDate(hasDueDate);
        return t;
    }
};

TEST_F(TaskTest, ANewTaskProposesADueDateAWeekAheadThatIsNotInForce)
{
    Task* t = task("new");
    ASSERT_TRUE(commit());
    reopen();
    // Fetched again by id, so the checks below see what was stored; the first task of an empty
    // table has id 1.
    t = pool()->taskWithID(1);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->hasDueDate());
    EXPECT_FALSE(t->isComplete());
    EXPECT_EQ(t->creationDate(), clock.seconds);
    // 10:00:30 UTC plus seven days, seconds dropped.
    EXPECT_EQ(t->dueDate(), std::make_pair(true, clock.seconds - 30 + 7 * 86400));
    // The 30 dropped seconds do not matter here: 10:00:00 and 10:00:30 fall on the same day.
    EXPECT_EQ(t->intForKey(TaskModelKeys::dueDay()), DateUtilities::dayNumber(clock.seconds + 7 * 86400, false));
    EXPECT_EQ(sql("SELECT hasDueDate, complete, dueDay FROM tasks"),
              "0|0|" + std::to_string(DateUtilities::dayNumber(clock.seconds + 7 * 86400, false)) + "\n");
}

TEST_F(TaskTest, CompletingStampsTheMomentAndUncompletingKeepsIt)
{
    Task* t = task("t");
    double first = clock.seconds;
    t->setComplete(true);
    EXPECT_EQ(t->completionDate(), first);
    // Three days on, a fresh stamp differs from the first in both the moment and the day number,
    // so a kept stamp and a new one cannot be confused.
    clock.seconds += 86400 * 3;
    t->setComplete(false);
    EXPECT_FALSE(t->isComplete());
    EXPECT_EQ(t->completionDate(), first);
    EXPECT_EQ(t->intForKey(TaskModelKeys::completionDay()), DateUtilities::dayNumber(first, false));
    // Completing again replaces the kept stamp, and completionDay has to move with completionDate.
    t->setComplete(true);
    EXPECT_EQ(t->completionDate(), clock.seconds);
    EXPECT_EQ(t->intForKey(TaskModelKeys::completionDay()), DateUtilities::dayNumber(clock.seconds, false));
}

TEST_F(TaskTest, DueDayIsTheLocalDay)
{
    // 2026-05-12 23:59:30 in Berlin is 21:59:30 UTC.
    double lateEvening = clock.seconds - 10 * 3600 - 30 + 21 * 3600 + 59 * 60 + 30;
    // The sum above comes to clock.seconds + 43140, still 12 May in Berlin.
    Task* t = task("late");
    t->setDueDate(lateEvening);
    EXPECT_EQ(t->intForKey(TaskModelKeys::dueDay()), DateUtilities::dayNumber(clock.seconds, false));
    // One minute later it is 00:00:30 on 13 May in Berlin but 22:00:30 on 12 May in UTC. The step
    // of one day therefore shows only if days are counted in local time.
    EXPECT_EQ(t->intForKey(TaskModelKeys::dueDay()), DateUtilities::dayNumber(lateEvening + 60, false) - 1);
}

TEST_F(TaskTest, TextsAreEmptyWhenAbsentAndWrittenOnlyWhenChanged)
{
    Task* t = task();
    EXPECT_EQ(t->title()->utf8(), "");
    EXPECT_EQ(t->notes()->utf8(), "");
    EXPECT_EQ(adopt(t->displayTitle())->utf8(), "Untitled Task");
    t->setTitle(str("Buy milk").get());
    t->setNotes(str("two litres").get());
    ASSERT_TRUE(commit());
    // The commit left the row Clean, so writing equal texts must not mark it Modified; otherwise
    // the next commit would have a row to store without any change.
    t->setTitle(str("Buy milk").get());
    t->setNotes(str("two litres").get());
    EXPECT_EQ(t->row()->state(), ZDatabase::DBObject::Clean);
    EXPECT_EQ(adopt(t->displayTitle())->utf8(), "Buy milk");
    t->setTitle(str("Buy bread").get());
    EXPECT_EQ(t->row()->state(), ZDatabase::DBObject::Modified);
}

TEST_F(TaskTest, AllValuesCarryTitleCompletionAndDueDate)
{
    Task* t = task();
    auto values = adopt(t->allValues());
    auto* title = dynamic_cast<ZFoundation::String*>(values->objectForKey(TaskModelKeys::title()));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->utf8(), "");
    // Compared by pointer: yes() and no() have to be shared instances, and the dictionary has to
    // hold those very objects.
    EXPECT_EQ(values->objectForKey(TaskModelKeys::complete()), ZFoundation::Value::no());
    auto* due = dynamic_cast<ZFoundation::Value*>(values->objectForKey(TaskModelKeys::dueDate()));
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->doubleValue().second, t->dueDate().second);
    t->setObject(TaskModelKeys::dueDate(), nullptr);
    t->setComplete(true);
    values = adopt(t->allValues());
    // With no own value and no enabled task there is no date at all, and the key is left out
    // rather than set to zero.
    EXPECT_EQ(values->objectForKey(TaskModelKeys::dueDate()), nullptr);
    EXPECT_EQ(values->objectForKey(TaskModelKeys::complete()), ZFoundation::Value::yes());
}

TEST_F(TaskTest, DerivedDueDates)
{
    // d1 is exactly one day before d2, so "earliest" means d1 wherever both count.
    const double d1 = 900000000, d2 = 900086400;
    // Each case builds its graph and names the task asked and the answer.
    struct Case {
        const char* name;
        std::function<Task*()> build;
        std::pair<bool, double> expected;
    };
    const std::vector<Case> cases = {
        {"own value while the flag is off", [&] { return dated("a", d2, false); }, {true, d2}},
        {"enables nothing", [&] { return undated("a", true); }, {false, 0}},
        {"earliest of two flagged",
         [&] {
             Task* a = undated("a", false);
             link(a, dated("b", d2));
             link(a, dated("c", d1));
             return a;
         },
         {true, d1}},
        {"unflagged enabled tasks do not count",
         [&] {
             Task* a = undated("a", true);
             link(a, dated("b", d1, false));
             link(a, dated("c", d2, false));
             return a;
         },
         {false, 0}},
        {"through several levels",
         [&] {
             Task* a = undated("a", false);
             Task* b = undated("b", true);
             link(a, b);
             link(b, dated("c", d1));
             return a;
         },
         {true, d1}},
        {"a flagged task that derives nothing is skipped",
         [&] {
             Task* a = undated("a", false);
             Task* b = undated("b", true);
             link(a, b);
             link(b, undated("e", true));
             link(a, dated("c", d2));
             return a;
         },
         {true, d2}},
        {"only tasks that derive nothing",
         [&] {
             Task* a = undated("a", false);
             link(a, undated("b", true));
             return a;
         },
         {false, 0}},
        {"a task reached twice counts both times",
         [&] {
             // a -> b -> d, a -> c -> d: c derives only through d.
             Task* a = undated("a", false);
             Task* b = undated("b", true);
             Task* c = undated("c", true);
             Task* d = dated("d", d2);
             link(a, b);
             link(a, c);
             link(b, d);
             link(c, d);
             return a;
         },
         {true, d2}},
        {"a cycle of flagged undated tasks ends",
         [&] {
             Task* a = undated("a", false);
             Task* b = undated("b", true);
             Task* c = undated("c", true);
             link(a, b);
             link(b, c);
             link(c, b);
             link(c, dated("d", d1));
             return a;
         },
         {true, d1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each case a fresh pool; the rows of the case before were deleted by SQL at the end
        // of its round.
        reopen();
        Task* asked = c.build();
        EXPECT_EQ(asked->dueDate(), c.expected);
        // The same once stored and loaded again.
        ASSERT_TRUE(commit());
        // Taken before reopen(), since the reloaded task is found by its id and not through the
        // old pointer.
        int64_t id = asked->identifier();
        reopen();
        Task* loaded = pool()->taskWithID(id);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->dueDate(), c.expected);
        ASSERT_TRUE(db()->executeSQL(str("DELETE FROM tasks").get()));
    }
}

using QuilloryTest::onSmallStack;

TEST(TaskDueDateWalk, ALongChainDerivesWithoutExhaustingTheStack)
{
    // An in-memory graph of 20,000 flagged undated tasks, each enabling the
    // next, the last one due; walked on a small stack.
    auto graph = adopt((new ZDatabase::Graph())->initInMemory());
    graph->beginUpdates();
    std::vector<Task*> chain;
    for (int i = 0; i < 20000; ++i) {
        // The local reference ends with each round while chain keeps plain pointers, so the graph
        // must hold the tasks from addVertex() on.
        auto t = adopt(dynamic_cast<Task*>(graph->createVertex(&Task::ownClass())));
        ASSERT_NE(t, nullptr);
        t->setHasDueDate(true);
        graph->addVertex(t.get());
        // The first task has no predecessor, so 20,000 tasks get 19,999 edges.
        if (!chain.empty())
            graph->addEdge(adopt(graph->createEdge(&ZDatabase::Edge::ownClass(), chain.back(), t.get())).get());
        chain.push_back(t.get());
    }
    chain.back()->setDueDate(900000000);
    graph->endUpdates();
    std::pair<bool, double> derived;
    // The first task is 19,999 links away from the only date. A walk that called itself once per
    // link would need that many nested frames, which the small stack is there to rule out.
    onSmallStack([&] { derived = chain.front()->dueDate(); });
    EXPECT_EQ(derived, std::make_pair(true, 900000000.0));
    // Closed into a cycle without a due task it still ends, finding nothing.
    graph->addEdge(adopt(graph->createEdge(&ZDatabase::Edge::ownClass(), chain.back(), chain.front())).get());
    chain.back()->setObject(TaskModelKeys::dueDate(), nullptr);
    // Starts inside the ring, so the walk passes the last and the first task before it meets its
    // starting point again.
    onSmallStack([&] { derived = chain[1]->dueDate(); });
    EXPECT_EQ(derived, std::make_pair(false, 0.0));
}

TEST_F(TaskTest, OverdueOnlyAfterTheDueMomentWhileIncompleteAndFlagged)
{
    double due = clock.seconds + 3600;
    Task* t = dated("t", due);
    Task* unflagged = dated("u", due, false);
    Task* done = dated("d", due);
    // Completed while the clock is still an hour before the due moment; it must stay not overdue
    // once that moment passes.
    done->setComplete(true);
    // The comparison is strict: at the due moment itself the task is on time, one second later it
    // is late.
    clock.seconds = due;
    EXPECT_FALSE(t->isOverdue());
    clock.seconds = due + 1;
    EXPECT_TRUE(t->isOverdue());
    EXPECT_FALSE(unflagged->isOverdue());
    EXPECT_FALSE(done->isOverdue());
    // Inherited: an undated flagged task is overdue when the task it enables is due.
    Task* before = undated("before", true);
    link(before, t);
    EXPECT_TRUE(before->isOverdue());
    // Without any date a flagged task is not late.
    EXPECT_FALSE(undated("dateless", true)->isOverdue());
}

TEST_F(TaskTest, CompletionOrder)
{
    Task* open = task("open");
    Task* done = task("done");
    done->setComplete(true);
    EXPECT_TRUE(Task::isBeforeInCompletionOrder(open, done));
    EXPECT_FALSE(Task::isBeforeInCompletionOrder(done, open));
    // A task must not come before itself; sorting with a comparison that says otherwise is
    // undefined in the standard library.
    EXPECT_FALSE(Task::isBeforeInCompletionOrder(open, open));
}

TEST_F(TaskTest, RelatedObjectsAndATaskWithoutRow)
{
    Task* t = task("t");
    TaskList* home = list("Home", 1);
    auto* person = create<Delegate>(DataManager::delegateEntity());
    auto* place = create<Location>(DataManager::locationEntity());
    t->setList(home);
    t->setDelegate(person);
    t->setLocation(place);
    ASSERT_TRUE(commit());
    reopen();
    t = pool()->taskWithID(1);
    ASSERT_NE(t->list(), nullptr);
    EXPECT_EQ(t->list()->title()->utf8(), "Home");
    ASSERT_NE(t->delegate(), nullptr);
    ASSERT_NE(t->location(), nullptr);
    // Clearing a relation has to store NULL in its column, while the untouched list keeps its id:
    // 0|1|1 below.
    t->setDelegate(nullptr);
    t->setLocation(nullptr);
    ASSERT_TRUE(commit());
    EXPECT_EQ(sql("SELECT list_id IS NULL, delegate_id IS NULL, location_id IS NULL FROM tasks"), "0|1|1\n");

    // Without a database row there is nothing to hold or look up a relation, so the getters answer
    // null and hasAnyTags() answers false.
    auto loose = adopt(new Task());
    loose->initInMemory();
    EXPECT_EQ(loose->list(), nullptr);
    EXPECT_EQ(loose->delegate(), nullptr);
    EXPECT_EQ(loose->location(), nullptr);
    EXPECT_FALSE(loose->hasAnyTags());
    // Setting a relation on such a task is passed over without failing, and the getter still
    // answers null.
    loose->setDelegate(create<Delegate>(DataManager::delegateEntity()));
    EXPECT_EQ(loose->delegate(), nullptr);
}

} // namespace TaskModelTest
