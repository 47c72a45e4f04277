// The change description a task container delivers with its change
// notification, against the rows before and after: random commits of every
// kind that changes what a row shows (titles, completion, due dates, links
// that pass a due date on, new and deleted tasks, lists) over a list's own
// rows and over all tasks sectioned by list. After every commit the
// removed, inserted and moved rows turn the rows from before into the rows
// after, and every row that stayed but shows something new (its own values
// or a due date it takes through its links) is among the updated rows; a
// commit that renames, dates or completes one task names only that task's row.

#include "Graph/Edge.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Task.h"
#include "Model/TaskList.h"
#include "Model/TaskPool.h"
#include "Platform/Core/Clock.h"
#include "support/ActionCounter.h"
#include "support/FacadeTestSupport.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using ZFoundation::ObjPtr;

// What a row shows of its task, as text.
std::string shownValues(ZFoundation::Object* row)
{
    // A row is resolved through Task::ofRow first and by a cast second. What is neither gets one
    // fixed text, which the random test leaves out of its comparison of values.
    Task* task = Task::ofRow(row);
    if (!task)
        task = dynamic_cast<Task*>(row);
    if (!task)
        return "header";
    // The date from dueDate() may come through links, so it is printed apart from the task's own
    // hasDueDate flag, cut to whole seconds. Lateness aside, a task t3 that takes 7200 through a
    // link reads "t3 7200", and one with that date of its own "t3 due 7200".
    auto [found, due] = task->dueDate();
    return (task->title() ? task->title()->utf8() : std::string()) + (task->isComplete() ? " done" : "") +
           (task->hasDueDate() ? " due" : "") + (found ? " " + std::to_string(int64_t(due)) : "") +
           (task->isOverdue() ? " late" : "");
}

// changeOne builds commits from one seeded generator, and follow records what a wrapper delivers
// for them. The tasks are raw pointers, so a deleted task has to leave the vector at once.
class DeliveredChange : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        // Seeding comes before the tasks are made, since newTask already draws a list from the
        // generator. SetUp runs after construction, so the virtual seed() of a derived fixture is
        // the one used.
        random.seed(seed());
        for (const char* name : {"L0", "L1"})
            lists.push_back(list(name));
        now = Platform::absoluteTimeNow();
        for (int i = 0; i < 16; ++i)
            newTask();
        ASSERT_TRUE(facade->commitChanges());
    }
    void TearDown() override
    {
        // The observers are taken off while the facade still stands, because the wrappers are held
        // here as raw pointers.
        for (auto& [wrapper, observer] : observers)
            wrapper->removeChangeObserver(observer.get());
        observers.clear();
        FacadeFixture::TearDown();
    }

    virtual unsigned seed() const { return 1; }
    // Gives 0 to n - 1. n must be at least 1, as 0 - 1 would wrap round to the largest size_t.
    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }
    TaskPool* pool() { return facade->taskPool(); }
    void newTask()
    {
        std::string name = "t" + std::to_string(made++);
        tasks.push_back(task(lists[pick(lists.size())], name.c_str())->task());
    }
    void changeOne()
    {
        Task* t = tasks[pick(tasks.size())];
        // Nine equal draws over seven kinds: due dates and new links own two numbers each, so they
        // come up twice as often as a rename. Some draws change nothing, such as a link that may
        // not be made.
        switch (pick(9)) {
        case 0:
            t->setComplete(!t->isComplete());
            break;
        case 1:
        case 2:
            t->setHasDueDate(pick(3) != 0);
            // pick(96) - 48 runs from -48 to 47, so dates fall on whole hours from two days before
            // now to 47 hours after it, giving both overdue and coming tasks.
            if (t->hasDueDate())
                t->setDueDate(now + (double(pick(96)) - 48) * 3600);
            break;
        case 3:
        case 4: {
            Task* u = tasks[pick(tasks.size())];
            // No link is made from a task to itself, between two tasks already connected, or where
            // u already reaches t, since a link from t to u would then close a cycle.
            if (u != t && !pool()->areConnected(t, u) && !pool()->isReachable(u, t, nullptr)) {
                auto link = ZFoundation::adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), t, u));
                pool()->addEdge(link.get());
            }
            break;
        }
        case 5:
            if (ZDatabase::Edge* e = pool()->firstOutgoingEdge(t))
                facade->database()->deleteObject(e->row());
            break;
        case 6:
            if (pick(2))
                newTask();
            else if (tasks.size() > 6) {
                // Deletion stops at six tasks, so pick always has something to choose from. The
                // pointer leaves the vector together with its row; otherwise a later change could
                // pick a deleted task.
                facade->database()->deleteObject(t->row());
                tasks.erase(std::find(tasks.begin(), tasks.end(), t));
            }
            break;
        case 7:
            t->setList(lists[pick(lists.size())]->list());
            break;
        case 8:
            t->setTitle(ZFoundation::adopt(ZFoundation::String::fromUTF8(t->title()->utf8() + "1")).get());
            break;
        }
    }

    // Keeps the change each post of the wrapper delivers.
    void follow(ContainerWrapper* wrapper)
    {
        wrapper->lockUI();
        auto observer = ZFoundation::adopt(new ActionCounter());
        // The change and the rows are read inside the call, while both describe the same moment. A
        // commit may post more than once, so the two vectors grow in step and share one index.
        observer->onCall = [this, wrapper] {
            delivered[wrapper].push_back(wrapper->deliveredChange());
            rowsAtPost[wrapper].push_back(rowsOf(wrapper));
        };
        wrapper->addChangeObserver(observer.get(), &ActionCounter::count);
        observers.emplace_back(wrapper, observer);
    }
    // The rows are held by reference count, so a row removed by a commit can still be compared
    // afterwards and its address is not taken by a new object meanwhile.
    static std::vector<ObjPtr<ZFoundation::Object>> rowsOf(ContainerWrapper* wrapper)
    {
        std::vector<ObjPtr<ZFoundation::Object>> rows;
        for (uint64_t i = 0; i < wrapper->objectsCount(); ++i)
            rows.emplace_back(wrapper->container()->objectAtIndex(i));
        return rows;
    }

    std::mt19937 random;
    std::vector<ListWrapper*> lists;
    std::vector<Task*> tasks;
    double now = 0;
    int made = 0;
    std::vector<std::pair<ContainerWrapper*, ObjPtr<ActionCounter>>> observers;
    std::map<ContainerWrapper*, std::vector<ContainerChange>> delivered;
    std::map<ContainerWrapper*, std::vector<std::vector<ObjPtr<ZFoundation::Object>>>> rowsAtPost;
};

class DeliveredChangeTest : public DeliveredChange, public ::testing::WithParamInterface<unsigned> {
protected:
    unsigned seed() const override { return GetParam(); }
};

TEST_P(DeliveredChangeTest, RowChangesLeadFromTheRowsBeforeToTheRowsAfterAndNameEveryRowThatShowsSomethingNew)
{
    std::vector<ContainerWrapper*> shown{lists[0]->container(), facade->containerAllTasks()};
    for (ContainerWrapper* wrapper : shown)
        follow(wrapper);
    int named = 0, everyRow = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::map<ContainerWrapper*, std::vector<ObjPtr<ZFoundation::Object>>> before;
        // Keyed by address, which works because the rows in before stay alive for the whole round.
        // A task shown in both containers has one entry, read before any change.
        std::map<ZFoundation::Object*, std::string> valuesBefore;
        for (ContainerWrapper* wrapper : shown) {
            before[wrapper] = rowsOf(wrapper);
            for (const auto& row : before[wrapper])
                valuesBefore[row.get()] = shownValues(row.get());
        }
        delivered.clear();
        rowsAtPost.clear();
        for (int i = 1 + int(pick(3)); i > 0; --i)
            changeOne();
        ASSERT_TRUE(facade->commitChanges());
        for (ContainerWrapper* wrapper : shown) {
            SCOPED_TRACE(wrapper == shown[0] ? "a list's rows" : "all tasks");
            // Each post leads from the rows of the one before to its own.
            std::vector<ObjPtr<ZFoundation::Object>> rows = before[wrapper];
            // Rows are remembered as objects and not as indexes, because an index from one post
            // may mean another row after the next.
            std::set<ZFoundation::Object*> told;
            bool reloaded = false;
            for (size_t post = 0; post < delivered[wrapper].size(); ++post) {
                const ContainerChange& change = delivered[wrapper][post];
                const auto& after = rowsAtPost[wrapper][post];
                // A reload gives no steps to replay, so the rows are taken over as they are. The
                // check of values at the end is then left out for this container and round.
                if (change.reload) {
                    reloaded = true;
                    rows = after;
                    continue;
                }
                // Removed indexes count in the old rows and rise, so they are erased from the
                // back: {1, 3} on a b c d takes d, then b, and leaves a c. From the front, b's
                // removal would shift d to 2.
                for (auto it = change.removed.rbegin(); it != change.removed.rend(); ++it)
                    rows.erase(rows.begin() + ptrdiff_t(*it));
                // Inserted indexes rise and are applied in that order: {0, 2} on a c gives x a c,
                // then x a y c.
                for (uint64_t at : change.inserted)
                    rows.insert(rows.begin() + ptrdiff_t(at), after[at]);
                // Moves come last and one after another, each counted in the rows the one before
                // left. The target counts after the row is taken out: 0 to 2 on a b c gives b c a.
                for (const RowMove& move : change.moved) {
                    ObjPtr<ZFoundation::Object> row = rows[move.from];
                    rows.erase(rows.begin() + ptrdiff_t(move.from));
                    rows.insert(rows.begin() + ptrdiff_t(move.to), row);
                }
                ASSERT_EQ(rows.size(), after.size());
                for (size_t i = 0; i < rows.size(); ++i)
                    ASSERT_TRUE(rows[i]->isEqual(after[i].get())) << "row " << i; // header rows are made anew
                rows = after;
                everyRow += change.everyRowUpdated;
                for (uint64_t i = 0; i < after.size(); ++i) {
                    // The binary searches need both index lists in rising order.
                    bool inserted = std::binary_search(change.inserted.begin(), change.inserted.end(), i);
                    bool updated = std::binary_search(change.updated.begin(), change.updated.end(), i);
                    EXPECT_FALSE(inserted && updated) << "an inserted row is made, not updated";
                    if (inserted || updated || change.everyRowUpdated)
                        told.insert(after[i].get());
                }
                named += int(change.updated.size());
            }
            if (reloaded)
                continue;
            // If nothing was posted, rows still holds the state from before, so an unannounced
            // change of the row count fails here. With told empty, an unannounced new value fails
            // in the loop below.
            ASSERT_EQ(rows.size(), wrapper->objectsCount());
            // Header rows are made anew with each change; the views refresh them apart.
            for (const auto& row : rows)
                if (!told.count(row.get()) && shownValues(row.get()) != "header")
                    EXPECT_EQ(shownValues(row.get()), valuesBefore[row.get()]) << "shows something new, not told";
        }
    }
    // Without this the test could pass on commits that named no row at all.
    EXPECT_GT(named, 0);
    EXPECT_EQ(everyRow, 0) << "every commit here tells its rows apart";
}

INSTANTIATE_TEST_SUITE_P(Seeds, DeliveredChangeTest, ::testing::Values(3u, 17u, 40u));

TEST_F(DeliveredChange, ACommitOfOneTaskNamesOnlyItsRow)
{
    ContainerWrapper* wrapper = lists[0]->container();
    follow(wrapper);
    std::vector<Task*> own;
    for (Task* t : tasks)
        if (t->list() == lists[0]->list())
            own.push_back(t);
    // The tasks were spread over the lists at random, so it is checked that this list got enough
    // of them.
    ASSERT_GE(own.size(), 4u);
    // own[0] enables own[1], which enables own[2]; own[3] stands apart.
    for (int i = 0; i < 2; ++i) {
        auto link = ZFoundation::adopt(pool()->createEdge(&ZDatabase::Edge::ownClass(), own[i], own[i + 1]));
        pool()->addEdge(link.get());
    }
    // The links are committed on their own, so that their change is not mixed with the first case;
    // delivered is cleared before each one.
    ASSERT_TRUE(facade->commitChanges());
    // Looked up after the commit, since the updated indexes count in the new rows.
    auto rowOf = [&](Task* t) { return uint64_t(wrapper->container()->indexOfObject(t->row())); };
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<Task*> named;
    };
    const Case cases[] = {
        {"a rename", [&] { own[3]->setTitle(ZFoundation::adopt(ZFoundation::String::fromUTF8("new")).get()); },
         {own[3]}},
        // Tasks keep a date of their own: the ones above take none from below.
        {"a due date", [&] {
             own[2]->setHasDueDate(true);
             own[2]->setDueDate(now + 3600);
         },
         {own[2]}},
        {"a completion", [&] { own[1]->setComplete(true); }, {own[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delivered.clear();
        c.change();
        ASSERT_TRUE(facade->commitChanges());
        // One commit has to give exactly one post, which also makes index 0 below valid.
        ASSERT_EQ(delivered[wrapper].size(), 1u);
        std::vector<uint64_t> expected;
        for (Task* t : c.named)
            expected.push_back(rowOf(t));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(delivered[wrapper][0].updated, expected);
        EXPECT_FALSE(delivered[wrapper][0].everyRowUpdated);
    }
}

} // namespace
