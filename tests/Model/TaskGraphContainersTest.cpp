// The task graphs per filter and per list over one fixture, their commit
// handling, and the completion and overdue-tracking decorators.

#include "CRDT/SyncTestSupport.h"
#include "Model/TaskGraphDump.h"
#include "support/ObjectDatabase.h"

#include "Foundation/DateUtilities.h"
#include "Foundation/String.h"
#include "Foundation/Value.h"
#include "Graph/VertexDBData.h"
#include "Graph/DBObjectsContainer.h"
#include "Graph/Edge.h"
#include "Graph/EdgeDBData.h"
#include "Model/ActiveLocationsContainer.h"
#include "Model/ActualTasksGraphContainer.h"
#include "Model/GenericGraphContainerSectionedByList.h"
#include "Model/Location.h"
#include "Model/CompletionGraphContainerDecorator.h"
#include "Model/Delegate.h"
#include "Model/ListGraphContainer.h"
#include "Model/OverdueTasksGraphContainer.h"
#include "Model/OverdueTrackingGraphContainerDecorator.h"
#include "Model/Tag.h"
#include "Model/TaggedTasksGraphContainer.h"
#include "Model/Task.h"
#include "Model/TaskFilterGraphContainer.h"
#include "Model/TaskList.h"
#include "Model/TaskDBData.h"
#include "Model/TaskModelKeys.h"
#include "Model/TaskPool.h"
#include "Platform/Core/RunLoop.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using DatabaseTest::NotificationHook;
using SyncTest::str;
using ZDatabase::Edge;
using ZDatabase::GraphContainer;
using ZFoundation::adopt;
using ZFoundation::DateUtilities;
using ZFoundation::ObjPtr;

constexpr double kHour = 3600;

// Tasks A..H in two lists at noon of a fixed day, with links among them:
//   A complete, no due date (First)      E delegated, tagged (Second)
//   B due yesterday (First)              F tagged (Second)
//   C due today 18:00, tagged (First)    G complete, due today 08:00 (Second)
//   D due tomorrow 09:00 (Second)        H no due date (First)
//   links A>F A>G B>C B>D C>G E>F
class TaskGraphContainersTest : public SyncTest::SyncedDatabaseTest {
protected:
    void SetUp() override
    {
        loop = Platform::RunLoop::main();
        loop->setVirtualTime(true);
        loopStart = loop->time();
        double day = DateUtilities::dayNumber(763000000, false);
        midnight = DateUtilities::timeForDayNumber(day, false);
        wall = midnight + 12 * kHour;
        DateUtilities::setClockForTesting([this] { return wall + (loop->time() - loopStart); });
        // The day-change timer follows this clock.
        DateUtilities::shared()->systemClockDidChange();
        SyncedDatabaseTest::SetUp();
        pool = adopt(new TaskPool());
        ASSERT_NE(pool->initWithDatabase(db.get()), nullptr);
        first = makeList("First", 1);
        second = makeList("Second", 2);
        auto* delegate = dynamic_cast<Delegate*>(db->createObject(entity("delegate")));
        tag = dynamic_cast<Tag*>(create("tag", "T"));
        makeTask('A', first, true, nullptr);
        makeTask('B', first, false, std::make_unique<double>(midnight - 20 * kHour).get());
        makeTask('C', first, false, std::make_unique<double>(midnight + 18 * kHour).get());
        makeTask('D', second, false, std::make_unique<double>(midnight + 33 * kHour).get());
        makeTask('E', second, false, nullptr)->setDelegate(delegate);
        makeTask('F', second, false, nullptr);
        makeTask('G', second, true, std::make_unique<double>(midnight + 8 * kHour).get());
        makeTask('H', first, false, nullptr);
        for (const char* link : {"AF", "AG", "BC", "BD", "CG", "EF"})
            pool->addEdge(adopt(pool->createEdge(&Edge::ownClass(), byName.at(link[0]), byName.at(link[1]))).get());
        ASSERT_TRUE(db->commit());
        for (char name : std::string("CEF"))
            byName.at(name)->addTag(tag);
        ASSERT_TRUE(db->commit());
        active = adopt(new ActiveLocationsContainer());
        db->registerContainer(adopt(ZFoundation::String::fromUTF8("actualLocations")).get(), active.get());
        makeGraphs();
    }
    void TearDown() override
    {
        hooks.clear();
        graphs.clear();
        pool.reset();
        db->unregisterContainer(adopt(ZFoundation::String::fromUTF8("actualLocations")).get());
        active.reset();
        SyncedDatabaseTest::TearDown();
        DateUtilities::setClockForTesting(nullptr);
        loop->setVirtualTime(false);
    }

    TaskList* makeList(const char* title, double weight)
    {
        auto* list = dynamic_cast<TaskList*>(db->createObject(entity("list")));
        list->setTitle(str(title).get());
        list->setOrderWeight(weight);
        return list;
    }
    Task* makeTask(char name, TaskList* list, bool complete, const double* due)
    {
        Task* task = pool->createTask();
        task->setTitle(str(std::string(1, name).c_str()).get());
        task->setList(list);
        task->setComplete(complete);
        task->setHasDueDate(due != nullptr);
        if (due)
            task->setDueDate(*due);
        byName[name] = task;
        return task;
    }
    template <class T>
    void add(const char* name, T* container)
    {
        graphs.emplace_back(name, adopt(static_cast<GraphContainer*>(container)));
    }
    void makeGraphs()
    {
        add("Complete", (new CompleteTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Delegated", (new DelegatedTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Tagged", (new TaggedTasksGraphContainer())->initWithTag(tag, pool.get()));
        add("Actual", (new ActualTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Upcoming", (new UpcomingTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Overdue", (new OverdueTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Today", (new TodayTasksGraphContainer())->initWithTaskPool(pool.get()));
        add("Anytime", (new AnytimeGraphContainer())->initWithTaskPool(pool.get()));
        add("List First", (new ListGraphContainer())->initWithList(first, pool.get()));
        for (auto& [name, graph] : graphs) {
            std::string key = name;
            hooks.push_back(adopt(new NotificationHook(graph->structureChangeNotification(), [this, key] { ++structure[key]; })));
            hooks.push_back(adopt(new NotificationHook(graph->contentChangeNotification(), [this, key] { ++content[key]; })));
        }
    }
    GraphContainer* graph(const std::string& name)
    {
        for (auto& [key, container] : graphs)
            if (key == name)
                return container.get();
        return nullptr;
    }
    static std::string dump(GraphContainer* graph) { return TaskGraphDump::dump(graph); }

    Platform::RunLoop* loop = nullptr;
    double loopStart = 0;
    double midnight = 0;
    double wall = 0;
    ObjPtr<TaskPool> pool;
    ObjPtr<ActiveLocationsContainer> active;
    TaskList* first = nullptr;
    TaskList* second = nullptr;
    Tag* tag = nullptr;
    std::map<char, Task*> byName;
    std::vector<std::pair<std::string, ObjPtr<GraphContainer>>> graphs;
    std::vector<ObjPtr<NotificationHook>> hooks;
    std::map<std::string, int> structure, content;
};

TEST_F(TaskGraphContainersTest, EachGraphHoldsItsTasksAndTheLinksAmongThem)
{
    const std::map<std::string, std::string> expected = {
        {"Complete", "A G | A>G"},
        {"Delegated", "E |"},
        {"Tagged", "C E F | E>F"},
        {"Actual", "B H |"},
        {"Upcoming", "D |"},
        {"Overdue", "B |"},
        {"Today", "C G | C>G"},
        {"Anytime", "A E F H | A>F E>F"},
        {"List First", "A B C H | B>C"},
    };
    for (auto& [name, container] : graphs)
        EXPECT_EQ(dump(container.get()), expected.at(name)) << name;
}

TEST_F(TaskGraphContainersTest, SectionsFollowTheListsWeights)
{
    GraphContainer* today = graph("Today");
    ASSERT_EQ(today->sectionsCount(), 2u);
    EXPECT_EQ(today->sectionKeyAtIndex(0), first->rowid());
    EXPECT_EQ(today->titleForSectionKey(today->sectionKeyAtIndex(1))->utf8(), "Second");
    second->setOrderWeight(0.5);
    byName.at('C')->setList(second);
    ASSERT_TRUE(db->commit());
    EXPECT_TRUE(today->sectioningDidChange());
    EXPECT_EQ(today->sectionsCount(), 1u);
    EXPECT_EQ(content["Today"], 1);
    // The list graph loses C and its link; it reports C deleted.
    EXPECT_EQ(dump(graph("List First")), "A B H |");
    EXPECT_TRUE(graph("List First")->isVertexDeleted(byName.at('C')));
}

TEST_F(TaskGraphContainersTest, OneCommitPostsOneStructureChangePerChangedGraph)
{
    byName.at('B')->setComplete(true);
    byName.at('C')->setComplete(true);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(graph("Complete")), "A B C G | A>G B>C C>G");
    EXPECT_EQ(dump(graph("Actual")), "D H |");
    const std::map<std::string, int> expected = {{"Complete", 1}, {"Actual", 1}, {"Overdue", 1}};
    for (auto& [name, container] : graphs)
        EXPECT_EQ(structure[name], expected.count(name) ? expected.at(name) : 0) << name;
}

TEST_F(TaskGraphContainersTest, RenumberingAlonePostsNothing)
{
    for (char name : std::string("ABCDEFGH"))
        byName.at(name)->row()->setObject(str("orderIndex").get(), adopt(new ZFoundation::Value(int32_t(7))).get());
    ASSERT_TRUE(db->commit());
    for (auto& [name, container] : graphs) {
        EXPECT_EQ(structure[name], 0) << name;
        EXPECT_EQ(content[name], 0) << name;
    }
}

TEST_F(TaskGraphContainersTest, TaggingAndLinkingFollowTheTag)
{
    GraphContainer* tagged = graph("Tagged");
    byName.at('D')->addTag(tag);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(tagged), "C D E F | E>F");
    pool->addEdge(adopt(pool->createEdge(&Edge::ownClass(), byName.at('D'), byName.at('H'))).get());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(structure["Tagged"], 1);
    byName.at('F')->removeTag(tag);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(tagged), "C D E |");
}

TEST_F(TaskGraphContainersTest, ActualFollowsDelegatesLocationsAndActiveLocations)
{
    GraphContainer* actual = graph("Actual");
    byName.at('B')->setDelegate(byName.at('E')->delegate());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(actual), "H |");
    auto* office = dynamic_cast<Location*>(create("location", "Office"));
    byName.at('H')->setLocation(office);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(actual), " |");
    active->addLocation(office);
    EXPECT_EQ(dump(actual), "H |");
    active->removeLocation(office);
    EXPECT_EQ(dump(actual), " |");
    EXPECT_EQ(structure["Actual"], 4);
}

// The actual graph takes a commit's tasks in place: its vertices then come
// in the order of a graph made afresh, and each change posts one structure
// change as before.
TEST_F(TaskGraphContainersTest, ActualTakesCommitsInThePlaceAFreshGraphGivesThem)
{
    GraphContainer* actual = graph("Actual");
    auto order = [](GraphContainer* g) {
        std::string out;
        std::unique_ptr<ZDatabase::VertexIterator> v(g->vertexIterator());
        while (v->next())
            out += TaskGraphDump::title(v->current());
        return out;
    };
    for (int i = 0; i < 12; ++i)
        makeTask(char('a' + i), i % 2 ? first : second, false, nullptr);
    ASSERT_TRUE(db->commit());
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    ObjPtr<Edge> added;
    for (const Step& step : std::initializer_list<Step>{
             {"B done: C and D come free", [&] { byName.at('B')->setComplete(true); }},
             {"B open again", [&] { byName.at('B')->setComplete(false); }},
             {"a link blocks c", [&] {
                  added = adopt(pool->createEdge(&Edge::ownClass(), byName.at('b'), byName.at('c')));
                  pool->addEdge(added.get());
              }},
             {"the link goes", [&] { db->deleteObject(added->row()); }},
             {"a task goes", [&] { db->deleteObject(byName.at('d')->row()); }},
             {"H delegated", [&] { byName.at('H')->setDelegate(byName.at('E')->delegate()); }}}) {
        SCOPED_TRACE(step.what);
        int before = structure["Actual"];
        step.change();
        ASSERT_TRUE(db->commit());
        auto fresh = adopt((new ActualTasksGraphContainer())->initWithTaskPool(pool.get()));
        EXPECT_EQ(order(actual), order(fresh.get()));
        EXPECT_EQ(dump(actual), dump(fresh.get()));
        EXPECT_EQ(structure["Actual"], before + 1);
    }
}

TEST_F(TaskGraphContainersTest, CompletionModeHidesCompletedTasksAndTheirLinks)
{
    auto decorator = adopt((new CompletionGraphContainerDecorator())->initWithContainer(graph("Today")));
    int changes = 0;
    bool gReportedDeleted = false;
    auto hook = adopt(new NotificationHook(decorator->structureChangeNotification(), [&] {
        ++changes;
        gReportedDeleted = decorator->isVertexDeleted(byName.at('G'));
    }));
    EXPECT_EQ(dump(decorator.get()), "C G | C>G");
    decorator->setMode(-1);
    EXPECT_EQ(dump(decorator.get()), "C |");
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(gReportedDeleted);
    EXPECT_FALSE(decorator->isVertexDeleted(byName.at('G')));
    EXPECT_FALSE(decorator->hasOutgoingEdges(byName.at('C')));
    // A hidden link is still found by its ends.
    EXPECT_TRUE(decorator->areConnected(byName.at('C'), byName.at('G')));
    decorator->setMode(-1);
    EXPECT_EQ(changes, 1);
    decorator->setMode(1);
    EXPECT_EQ(dump(decorator.get()), "G |");
    decorator->setMode(7);
    EXPECT_EQ(dump(decorator.get()), "C G | C>G");
    decorator->setMode(-1);

    int contentChanges = 0;
    auto contentHook = adopt(new NotificationHook(decorator->contentChangeNotification(), [&] { ++contentChanges; }));
    changes = 0;
    byName.at('C')->setComplete(true);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(decorator.get()), " |");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(contentChanges, 1);
    EXPECT_FALSE(gReportedDeleted); // not while the mode stands still
    byName.at('C')->setComplete(false);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(decorator.get()), "C |");
}

// A commit that completes or reopens a task and changes links around it:
// the one structure change the filter posts already shows the task as its
// mode says, and its links with it.
TEST_F(TaskGraphContainersTest, TheCompletionFilterTakesACommitsCompletionsWithItsLinks)
{
    auto decorator = adopt((new CompletionGraphContainerDecorator())->initWithContainer(graph("List First")));
    decorator->setMode(-1);
    ASSERT_EQ(dump(decorator.get()), "B C H | B>C");
    std::vector<std::string> posted;
    auto hook = adopt(new NotificationHook(decorator->structureChangeNotification(),
                                           [&] { posted.push_back(dump(decorator.get())); }));
    auto linkUp = [&](char source, char target) {
        pool->addEdge(adopt(pool->createEdge(&Edge::ownClass(), byName.at(source), byName.at(target))).get());
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* shows;
    };
    for (const Step& step : std::vector<Step>{
             {"H completed as C comes to enable it", [&] {
                  byName.at('H')->setComplete(true);
                  linkUp('C', 'H');
              }, "B C | B>C"},
             {"A reopened as B comes to enable it", [&] {
                  byName.at('A')->setComplete(false);
                  linkUp('B', 'A');
              }, "A B C | B>A B>C"},
             {"H reopened as its link goes", [&] {
                  byName.at('H')->setComplete(false);
                  db->deleteObject(pool->edgeWithForeignID(ZFoundation::ForeignID(byName.at('C')->identifier(),
                                                                                  byName.at('H')->identifier()))
                                       ->row());
              }, "A B C H | B>A B>C"}}) {
        SCOPED_TRACE(step.what);
        posted.clear();
        step.change();
        ASSERT_TRUE(db->commit());
        EXPECT_EQ(dump(decorator.get()), step.shows);
        EXPECT_EQ(posted, std::vector<std::string>{step.shows});
    }
}

TEST_F(TaskGraphContainersTest, DueTimesArriveWithoutACommit)
{
    auto* overdue = dynamic_cast<OverdueTasksGraphContainer*>(graph("Overdue"));
    auto tracking = adopt((new OverdueTrackingGraphContainerDecorator())->initWithContainer(graph("List First")));
    std::vector<double> redraws;
    auto hook = adopt(new NotificationHook(tracking->contentChangeNotification(),
                                           [&] { redraws.push_back(DateUtilities::now() - midnight); }));
    ASSERT_TRUE(overdue->hasNextDueTimer());
    ASSERT_TRUE(tracking->hasOverdueTimer());
    loop->runFor(6 * kHour - 1);
    EXPECT_EQ(dump(overdue), "B |");
    EXPECT_TRUE(redraws.empty());
    loop->runFor(2);
    EXPECT_EQ(dump(overdue), "B C | B>C");
    EXPECT_EQ(structure["Overdue"], 1);
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(redraws[0], 18 * kHour + 1);
    // D (tomorrow, in another list) arms the graph's timer, not the list's.
    EXPECT_TRUE(overdue->hasNextDueTimer());
    EXPECT_FALSE(tracking->hasOverdueTimer());
    byName.at('B')->setComplete(true);
    byName.at('C')->setComplete(true);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(overdue), " |");
}

// The date graphs go by a task's own stored due date, as their queries do,
// never by one it inherits through its links. A task can hold the flag with
// the column NULL: it inherits a date from the task it enables but belongs
// to none of them. Each row adds a task enabling `enabled`, first due at
// `own` (or flagged with the column NULL), then, when dated, clears its
// date; after each commit the graph must read as a fresh one does.
TEST_F(TaskGraphContainersTest, DateGraphsGoByTheStoredDueDateAsAFreshReadDoes)
{
    struct Row {
        const char* graph;
        char enabled;
        double own; // hours from midnight; NAN: flagged with no date
    };
    const Row rows[] = {
        {"Overdue", 'B', 11}, {"Overdue", 'B', NAN}, {"Overdue", 'B', 40},
        {"Upcoming", 'D', 34}, {"Upcoming", 'D', NAN},
        {"Today", 'C', 15}, {"Today", 'C', NAN},
    };
    auto fresh = [this](const std::string& name) -> ObjPtr<GraphContainer> {
        GraphContainer* made = nullptr;
        if (name == "Overdue")
            made = (new OverdueTasksGraphContainer())->initWithTaskPool(pool.get());
        else if (name == "Upcoming")
            made = (new UpcomingTasksGraphContainer())->initWithTaskPool(pool.get());
        else
            made = (new TodayTasksGraphContainer())->initWithTaskPool(pool.get());
        return adopt(made);
    };
    auto clearDueDate = [](Task* task) {
        task->taskRow()->setObject(TaskModelKeys::dueDate(), nullptr);
    };
    char name = 'I';
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.graph) + " " + name);
        const bool dated = !std::isnan(row.own);
        const double due = midnight + row.own * kHour;
        Task* task = makeTask(name++, first, false, dated ? &due : nullptr);
        task->setHasDueDate(true);
        if (!dated)
            clearDueDate(task);
        pool->addEdge(adopt(pool->createEdge(&Edge::ownClass(), task, byName.at(row.enabled))).get());
        ASSERT_TRUE(db->commit());
        ASSERT_TRUE(task->dueDate().first);
        EXPECT_EQ(dump(graph(row.graph)), dump(fresh(row.graph).get()));
        if (!dated)
            continue;
        clearDueDate(task);
        ASSERT_TRUE(db->commit());
        EXPECT_FALSE(task->ownDueDate());
        EXPECT_EQ(dump(graph(row.graph)), dump(fresh(row.graph).get()));
        EXPECT_EQ(dump(graph(row.graph)).find(task->title()->utf8()), std::string::npos);
    }
}

// The Overdue graph decides the tasks a commit changed at the commit's time
// and keeps the others as it last found them. Each step moves the clock
// with no timer run (C is due today at 18:00, B yesterday at 04:00), then
// commits one change; the graph must read as a fresh one does, with one
// structure change.
TEST_F(TaskGraphContainersTest, OverdueTakesCommitsAsAFreshReadAfterTheClockMoves)
{
    struct Step {
        const char* what;
        double hours; // the clock moved by
        char task;
        double due; // hours from midnight; NAN: completed; INFINITY: reopened
        const char* shows;
    };
    const Step steps[] = {
        {"17:00, H due before", 5, 'H', 16, "B H |"},
        {"19:00, C came due unseen", 2, 'B', NAN, "C H |"},
        {"back to yesterday 03:00", -40, 'D', -22, "D |"},
        {"yesterday 04:30", 1.5, 'B', INFINITY, "B D | B>D"},
    };
    int changes = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        wall += step.hours * kHour;
        Task* task = byName.at(step.task);
        if (std::isnan(step.due)) {
            task->setComplete(true);
        } else if (std::isinf(step.due)) {
            task->setComplete(false);
        } else {
            task->setHasDueDate(true);
            task->setDueDate(midnight + step.due * kHour);
        }
        ASSERT_TRUE(db->commit());
        auto fresh = adopt((new OverdueTasksGraphContainer())->initWithTaskPool(pool.get()));
        EXPECT_EQ(dump(graph("Overdue")), dump(fresh.get()));
        EXPECT_EQ(dump(graph("Overdue")), step.shows);
        EXPECT_EQ(structure["Overdue"], ++changes);
    }
}

// C (18:00) has the timer; a due date moved before it, which changes no
// vertex, must move the timer with it.
TEST_F(TaskGraphContainersTest, ADueDateMovedEarlierArrivesOnTime)
{
    GraphContainer* overdue = graph("Overdue");
    byName.at('H')->setHasDueDate(true);
    byName.at('H')->setDueDate(midnight + 14 * kHour);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(overdue), "B |");
    loop->runFor(2 * kHour + 1);
    EXPECT_EQ(dump(overdue), "B H |");
}

// Each commit also links two tasks of the list and retitles the others:
// tasks moved out or in must still follow, whichever row the commit lists
// first. Over ten commits, some commit is all but sure to list a retitled
// task before a moved one.
TEST_F(TaskGraphContainersTest, TasksMovedBetweenListsFollowAmongOtherChanges)
{
    std::vector<Task*> many;
    for (int i = 0; i < 40; ++i) {
        many.push_back(pool->createTask());
        many.back()->setList(first);
    }
    ASSERT_TRUE(db->commit());
    GraphContainer* list = graph("List First");
    for (int round = 0; round < 10; ++round) {
        for (size_t i = 0; i < many.size(); ++i) {
            many[i]->setTitle(str(("t" + std::to_string(i) + "r" + std::to_string(round)).c_str()).get());
            if (i % 10 == size_t(round))
                many[i]->setList(many[i]->list() == first ? second : first);
        }
        size_t from = round + 1;
        if (many[from]->list() == first && many[from + 1]->list() == first &&
            !pool->areConnected(many[from], many[from + 1]))
            pool->addEdge(adopt(pool->createEdge(&Edge::ownClass(), many[from], many[from + 1])).get());
        ASSERT_TRUE(db->commit());
        for (size_t i = 0; i < many.size(); ++i)
            ASSERT_EQ(list->vertexWithId(many[i]->identifier()) == many[i], many[i]->list() == first)
                << "task " << i << " round " << round;
    }
}

TEST_F(TaskGraphContainersTest, DeletedLinksAndTasksLeave)
{
    db->deleteObject(pool->edgeWithForeignID(ZFoundation::ForeignID(byName.at('A')->identifier(),
                                                                    byName.at('G')->identifier()))
                         ->row());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(graph("Complete")), "A G |");
    db->deleteObject(byName.at('F')->row());
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(graph("Anytime")), "A E H |");
    EXPECT_EQ(dump(graph("Tagged")), "C E |");
}

// Deleting the tag, here or on another device, takes its links with it: the
// tag's graph becomes empty and stays valid.
TEST_F(TaskGraphContainersTest, DeletingTheTagEmptiesItsGraph)
{
    for (bool byMerge : {false, true}) {
        SCOPED_TRACE(byMerge ? "by a merge" : "here");
        Tag* gone = dynamic_cast<Tag*>(create("tag", byMerge ? "M" : "L"));
        byName.at('B')->addTag(gone);
        byName.at('C')->addTag(gone);
        ASSERT_TRUE(db->commit());
        auto tagged = adopt((new TaggedTasksGraphContainer())->initWithTag(gone, pool.get()));
        ASSERT_EQ(dump(tagged.get()), "B C | B>C");
        if (byMerge) {
            SyncTest::Replica peer;
            int64_t newest = 0;
            auto everything = adopt(db->changesJSONSince(0, newest));
            ASSERT_TRUE(peer.db->mergeJSON(everything.get()));
            auto* twin = peer.db->objectWithUUID(gone->uuid(), peer.entity("tag"));
            ASSERT_NE(twin, nullptr);
            peer.db->deleteObject(twin);
            ASSERT_TRUE(peer.db->commit());
            auto message = adopt(ZFoundation::String::fromUTF8(peer.changes(newest)));
            ASSERT_TRUE(db->mergeJSON(message.get()));
        } else {
            db->deleteObject(gone);
            ASSERT_TRUE(db->commit());
        }
        EXPECT_EQ(sql("SELECT count(*) FROM tag_links WHERE tag_id NOT IN (SELECT id FROM tags)"), "0\n");
        EXPECT_EQ(dump(tagged.get()), " |");
        EXPECT_EQ(tagged->tag(), gone) << "keeps its tag";
    }
}

// Containers and the graph hear a commit in no fixed order; a container
// that reads before the graph has moved the new tasks to their stored ids
// must still find them. Among twenty graphs of one list some hear it first.
TEST_F(TaskGraphContainersTest, EveryGraphTakesInATaskNewlyCommitted)
{
    std::vector<ObjPtr<GraphContainer>> lists;
    for (int i = 0; i < 20; ++i)
        lists.push_back(adopt(static_cast<GraphContainer*>((new ListGraphContainer())->initWithList(first, pool.get()))));
    makeTask('I', first, false, nullptr);
    ASSERT_TRUE(db->commit());
    for (const ObjPtr<GraphContainer>& list : lists)
        EXPECT_EQ(dump(list.get()), "A B C H I | B>C");
}

// The same for a reset: a container that hears it before the pool reads
// the tasks the pool reads again.
TEST_F(TaskGraphContainersTest, EveryGraphTakesItsTasksBackAfterTheCachesAreDropped)
{
    std::vector<ObjPtr<GraphContainer>> lists;
    for (int i = 0; i < 20; ++i)
        lists.push_back(adopt(static_cast<GraphContainer*>((new ListGraphContainer())->initWithList(first, pool.get()))));
    db->dropAllCaches();
    for (const ObjPtr<GraphContainer>& list : lists)
        EXPECT_EQ(dump(list.get()), "A B C H | B>C");
    EXPECT_EQ(dump(graph("Complete")), "A G | A>G");
}

// A message from another device that deletes the link B>C.
std::string messageDeletingBC(ZCRDT::CRDTDatabase* db, const std::map<char, Task*>& byName)
{
    SyncTest::Replica peer;
    int64_t newest = 0;
    auto everything = adopt(db->changesJSONSince(0, newest));
    EXPECT_TRUE(peer.db->mergeJSON(everything.get()));
    auto uuidOf = [&](char name) { return dynamic_cast<ZCRDT::CRDTObject*>(byName.at(name)->row())->uuid(); };
    peer.db->deleteObject(peer.db->objectWithEdgeEnds(ZCRDT::ForeignUUID(uuidOf('B'), uuidOf('C')), peer.entity("edge")));
    EXPECT_TRUE(peer.db->commit());
    return peer.changes(newest);
}

// The merge's first pass deletes the link and every graph hears of it; the
// regrouping that follows is refused. The merge stands, as the graphs
// show it, and the regrouping waits for the next commit.
TEST_F(TaskGraphContainersTest, AMergeStandsWhenAPassAfterItsOwnFails)
{
    auto message = adopt(ZFoundation::String::fromUTF8(messageDeletingBC(db.get(), byName)));
    ASSERT_TRUE(db->executeFormat("CREATE TRIGGER obstacle BEFORE UPDATE OF groupIndex ON tasks "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;"));
    EXPECT_TRUE(db->mergeJSON(message.get()));
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "5\n");
    EXPECT_EQ(pool->edgeCount(), 5u);
    EXPECT_EQ(dump(graph("List First")), "A B C H |");
    EXPECT_TRUE(db->hasPendingObjects());
    EXPECT_EQ(sql("SELECT count(DISTINCT groupIndex) FROM tasks WHERE title IN ('B', 'C')"), "1\n");
    ASSERT_TRUE(db->executeFormat("DROP TRIGGER obstacle;"));
    EXPECT_TRUE(db->commit());
    EXPECT_FALSE(db->hasPendingObjects());
    EXPECT_EQ(sql("SELECT count(DISTINCT groupIndex) FROM tasks WHERE title IN ('B', 'C')"), "2\n");
}

// The merge is taken back when its savepoint cannot be released (here a
// commit hook refuses the transaction once it has written), after every
// graph heard of its first pass: they all read the file again. The message
// merges once it can.
TEST_F(TaskGraphContainersTest, AMergeTakenBackAfterItsFirstPassLeavesEveryGraphAsTheFile)
{
    auto message = adopt(ZFoundation::String::fromUTF8(messageDeletingBC(db.get(), byName)));
    sqlite3* connection = db->connection();
    static int writesBefore;
    writesBefore = sqlite3_total_changes(connection);
    sqlite3_commit_hook(connection, [](void* c) { return int(sqlite3_total_changes(static_cast<sqlite3*>(c)) != writesBefore); },
                        connection);
    uint64_t passes = db->savedCommitPasses();
    EXPECT_FALSE(db->mergeJSON(message.get()));
    sqlite3_commit_hook(connection, nullptr, nullptr);
    EXPECT_GT(db->savedCommitPasses(), passes);
    EXPECT_EQ(sql("SELECT count(*) FROM edges"), "6\n");
    EXPECT_EQ(pool->edgeCount(), 6u);
    EXPECT_EQ(dump(graph("List First")), "A B C H | B>C");
    EXPECT_EQ(dump(graph("Complete")), "A G | A>G");
    EXPECT_TRUE(db->mergeJSON(message.get()));
    EXPECT_EQ(dump(graph("List First")), "A B C H |");
    EXPECT_EQ(pool->edgeCount(), 5u);
}

TEST_F(TaskGraphContainersTest, AtTheDayChangeTomorrowBecomesToday)
{
    loop->runFor(12 * kHour + 2);
    EXPECT_EQ(dump(graph("Upcoming")), " |");
    EXPECT_EQ(dump(graph("Today")), "D |");
    EXPECT_EQ(dump(graph("Overdue")), "B C | B>C");
}

TEST_F(TaskGraphContainersTest, GenericGraphFollowsAnyTaskContainerInSectionsByList)
{
    auto rows = adopt(new ZDatabase::DBObjectsContainer());
    rows->initWithQuery(str("SELECT rowid AS rowid, * FROM tasks WHERE delegate_id IS NULL AND complete=0").get(),
                        entity("task"), db.get(), nullptr);
    auto generic = adopt(new GenericGraphContainerSectionedByList());
    generic->initWithContainer(rows.get(), pool.get());
    EXPECT_EQ(dump(generic.get()), "B C D F H | B>C B>D");
    EXPECT_EQ(generic->sectionKeyForVertex(byName.at('D')), second->rowid());
    EXPECT_EQ(generic->titleForSectionKey(first->rowid())->utf8(), "First");
    EXPECT_LT(generic->compareSectionKeys(first->rowid(), second->rowid()), 0);
    byName.at('C')->setComplete(true);
    ASSERT_TRUE(db->commit());
    EXPECT_EQ(dump(generic.get()), "B D F H | B>D");
}

TEST_F(TaskGraphContainersTest, FreedTrackerNeverFires)
{
    auto tracking = adopt((new OverdueTrackingGraphContainerDecorator())->initWithContainer(graph("List First")));
    ASSERT_TRUE(tracking->hasOverdueTimer());
    tracking.reset();
    // A timer left behind would fire into the freed decorator.
    loop->runFor(7 * kHour);
}

} // namespace
