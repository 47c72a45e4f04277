// The actual tasks: the query's rule and the same rule in memory, and the
// change analysis that re-reads the rows only when membership or order may
// have changed.

#include "Model/TaskContainerSupport.h"
#include "support/FakeLocationMonitor.h"

#include "Model/ActiveLocationsContainer.h"
#include "Model/ActualTasksContainer.h"
#include "Model/ActualTasksRule.h"
#include "Model/LocationManager.h"
#include "Model/TaskDBData.h"

#include <algorithm>
#include <functional>
#include <map>

namespace {

using namespace TaskModelTest;
using QuilloryTest::ChangeRecorder;

class ActualTasksTest : public TaskContainerFixture {
protected:
    // A monitor that leaves the active locations to the test.
    QuilloryTest::MonitorFactoryScope monitors;

    void SetUp() override
    {
        TaskContainerFixture::SetUp();
        home = list("Home", 1);
        anna = create<Delegate>(DataManager::delegateEntity());
        anna->setName(str("Anna").get());
        office = create<Location>(DataManager::locationEntity());
        office->setTitle(str("Office").get());
        // A enables B; C (complete) enables D; E enables F enables G with F
        // complete; H delegated; I at the office; J and K enable each other;
        // L (complete) and M enable N; O plain; X delegated enables Y.
        for (char name : std::string("ABCDEFGHIJKLMNOXY")) {
            Task* t = task(std::string(1, name).c_str());
            t->setList(home);
            byName[name] = t;
        }
        for (const char* pair : {"AB", "CD", "EF", "FG", "JK", "KJ", "LN", "MN", "XY"})
            link(byName[pair[0]], byName[pair[1]]);
        for (char name : std::string("CFL"))
            byName[name]->setComplete(true);
        byName['H']->setDelegate(anna);
        byName['X']->setDelegate(anna);
        byName['I']->setLocation(office);
        ASSERT_TRUE(commit());
        actual = adopt((new ActualTasksContainer())->initWithTaskPool(pool(), activeLocations()));
        ASSERT_NE(actual, nullptr);
    }
    ActiveLocationsContainer* activeLocations() { return manager->locationManager()->activeLocationsContainer(); }
    // The rule in memory, for every task, as the titles it accepts.
    std::string actualInMemory()
    {
        std::string out;
        for (auto& [name, t] : byName)
            if (ActualTasksRule::isActual(t, activeLocations()))
                out += std::string(out.empty() ? "" : " ") + name;
        return out;
    }
    std::string listed()
    {
        std::string names = titles(actual.get());
        std::sort(names.begin(), names.end());
        names.erase(0, names.find_first_not_of(' '));
        return names;
    }

    TaskList* home = nullptr;
    Delegate* anna = nullptr;
    Location* office = nullptr;
    std::map<char, Task*> byName;
    ObjPtr<ActualTasksContainer> actual;
};

// Letters sorted: listed() sorts the characters of the titles.
std::string sortedNames(std::string names)
{
    std::sort(names.begin(), names.end());
    names.erase(0, names.find_first_not_of(' '));
    return names;
}

TEST_F(ActualTasksTest, QueryAndMemoryAgreeOnTheRule)
{
    // Only direct enabling tasks block: G waits for F alone, which is
    // complete, though F waits for the incomplete E.
    const std::string expected = sortedNames("A D E G M O");
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(sortedNames(actualInMemory()), expected);

    activeLocations()->addLocation(office);
    EXPECT_EQ(listed(), sortedNames("A D E G I M O"));
    EXPECT_EQ(sortedNames(actualInMemory()), sortedNames("A D E G I M O"));
}

TEST_F(ActualTasksTest, CommitsReReadOnlyWhenMembershipOrOrderMayChange)
{
    ASSERT_EQ(listed(), sortedNames("A D E G M O"));
    ChangeRecorder recorder(actual.get());
    struct Step {
        const char* what;
        std::function<void()> change;
        const char* flags;
        const char* rows;
    } steps[] = {
        {"edit a listed task", [&] { byName['O']->setNotes(str("n").get()); }, "content", "A D E G M O"},
        {"rename an unlisted task", [&] { byName['B']->setNotes(str("n").get()); }, "quiet", "A D E G M O"},
        {"complete an enabling task", [&] { byName['A']->setComplete(true); }, "count content sections", "B D E G M O"},
        {"complete an unlisted enabling task", [&] { byName['X']->setComplete(true); }, "count sections",
         "B D E G M O Y"},
        {"remove a delegate", [&] { byName['H']->setDelegate(nullptr); }, "count sections", "B D E G H M O Y"},
        {"delegate a listed task", [&] { byName['H']->setDelegate(anna); }, "count sections", "B D E G M O Y"},
        {"link two listed tasks", [&] { link(byName['D'], byName['G']); }, "count sections", "B D E M O Y"},
        {"reorder the lists", [&] { home->setOrderWeight(5); }, "order sections", "B D E M O Y"},
    };
    for (const Step& step : steps) {
        step.change();
        ASSERT_TRUE(commit()) << step.what;
        EXPECT_EQ(recorder.take(), step.flags) << step.what;
        EXPECT_EQ(listed(), sortedNames(step.rows)) << step.what;
        EXPECT_EQ(sortedNames(actualInMemory()), sortedNames(step.rows)) << step.what;
    }
}

TEST_F(ActualTasksTest, EnteringALocationReReadsTheRows)
{
    ASSERT_EQ(listed(), sortedNames("A D E G M O"));
    ChangeRecorder recorder(actual.get());
    activeLocations()->addLocation(office);
    EXPECT_FALSE(actual->isLoaded());
    EXPECT_EQ(listed(), sortedNames("A D E G I M O"));
    activeLocations()->removeLocation(office);
    EXPECT_EQ(listed(), sortedNames("A D E G M O"));
    EXPECT_EQ(recorder.log.size(), 2u);
}

TEST_F(ActualTasksTest, RenumberingAloneDoesNotConcernIt)
{
    ASSERT_EQ(listed(), sortedNames("A D E G M O"));
    TaskDBData* row = byName['O']->taskRow();
    ChangeRecorder recorder(actual.get());
    row->setInt(str("orderIndex").get(), 7);
    ASSERT_TRUE(commit());
    EXPECT_EQ(recorder.take(), "quiet");
    EXPECT_TRUE(actual->isLoaded());
}

} // namespace
