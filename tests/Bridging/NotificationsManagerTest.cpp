// Reminders scheduled from the model: which tasks get one and when, the
// subtitle, the clean-up of shown reminders and the way back to a task.

#include "Model/Bridging/NotificationsManager.h"
#include "Platform/Core/NotificationCenter.h"
#include "support/FacadeTestSupport.h"
#include "support/FakeNotifier.h"
#include "support/TestClock.h"

#include <gtest/gtest.h>

using QuilloryTest::FakeNotifier;

namespace {

// Times in these tests are doubles counted in seconds, so 40 * Minute is 2400.
constexpr double Minute = 60;

// Tests first create and commit tasks, then call start(), because building the manager already
// schedules reminders for what the database holds. Later changes reach the notifier through a
// commit or through setMinutes.
class Reminders : public FacadeTest::FacadeFixture {
protected:
    // The "Home" list is made on the first call and shared by later ones. dueIn counts from the
    // test clock, so a negative value gives an overdue task. Nothing is committed here; the caller
    // does that.
    TaskWrapper* dueTask(double dueIn, const char* title = "t")
    {
        TaskWrapper* t = task(home ? home : (home = list("Home")), title);
        t->setHasDueDate(true);
        t->setDueDate(clock.seconds + dueIn);
        return t;
    }
    // The lead time is stored before the manager is built, since construction already schedules
    // with it. The manager takes ownership of the fake, and the raw pointer kept here is for
    // inspection while the manager lives.
    void start(int64_t minutes)
    {
        Platform::UserDefaults::standard().setInteger(NotificationsManager::MinutesKey, minutes);
        auto owned = std::make_unique<FakeNotifier>();
        notifier = owned.get();
        manager = std::make_unique<NotificationsManager>(facade.get(), std::move(owned));
    }
    // The manager was given a raw pointer to the facade, so it is destroyed before the base
    // fixture tears down.
    void TearDown() override
    {
        manager.reset();
        FacadeFixture::TearDown();
    }
    static std::string uuid(TaskWrapper* task) { return task->uuid().string()->utf8(); }

    QuilloryTest::TestClock clock;
    ListWrapper* home = nullptr;
    FakeNotifier* notifier = nullptr;
    std::unique_ptr<NotificationsManager> manager;
};

TEST_F(Reminders, EachFutureTaskGetsOneReminderLeadTimeAhead)
{
    TaskWrapper* later = dueTask(40 * Minute, "Later");
    TaskWrapper* done = dueTask(50 * Minute);
    done->setComplete(true);
    dueTask(-5 * Minute);
    TaskWrapper* undated = dueTask(70 * Minute);
    undated->setHasDueDate(false);
    ASSERT_TRUE(facade->commitChanges());
    start(30);

    // Only "Later" qualifies: the others are completed, already past due or without a due date.
    ASSERT_EQ(notifier->pending.size(), 1u);
    const NotificationRequest& request = notifier->pending.at(uuid(later));
    // Due in 40 minutes with a lead of 30 leaves 10 minutes until the reminder.
    EXPECT_DOUBLE_EQ(request.fireTime, clock.seconds + 10 * Minute);
    EXPECT_EQ(request.title, u"Later");
    EXPECT_EQ(request.subtitle, u"Due in 30 minutes");
    EXPECT_EQ(request.category, NotificationsManager::DueDateCategory);
    EXPECT_EQ(request.userInfo.taskID, later->objectID());
    EXPECT_EQ(request.userInfo.taskUUID, uuid(later));
    ASSERT_EQ(notifier->categories.size(), 2u);
    EXPECT_EQ(notifier->categories[1].actions.size(), 2u);

    // Completing the task takes its reminder away at the commit.
    later->setComplete(true);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(notifier->pending.empty());
}

TEST_F(Reminders, DueSoonerThanTheLeadTimeIsRemindedAtOnceAndOnlyOnce)
{
    TaskWrapper* soon = dueTask(20 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    start(30);
    ASSERT_EQ(notifier->pending.count(uuid(soon)), 1u);
    // 20 minutes minus a lead of 30 would lie 10 minutes in the past, so the fire time is raised
    // to the present.
    EXPECT_DOUBLE_EQ(notifier->pending.at(uuid(soon)).fireTime, clock.seconds);
    // Plays the delivery by hand: the reminder counts as shown from here on, under the identifier
    // "1".
    notifier->show(uuid(soon), "1");

    // A later commit does not remind again, nor close the shown one.
    dueTask(3 * 60 * Minute);
    // The unrelated task is there to give the commit something to save and so cause another
    // scheduling pass.
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(notifier->pending.count(uuid(soon)), 0u);
    EXPECT_EQ(notifier->delivered.size(), 1u);

    // A reminder that came at its time is not repeated either.
    TaskWrapper* regular = dueTask(40 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    ASSERT_EQ(notifier->pending.count(uuid(regular)), 1u);
    // Due in 40 minutes with a lead of 30, this reminder's fire time is exactly 10 minutes on.
    clock.seconds += 10 * Minute;
    notifier->show(uuid(regular), "2");
    dueTask(5 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(notifier->pending.count(uuid(regular)), 0u);
    EXPECT_EQ(notifier->delivered.size(), 2u);

    // A lead time too long for the calendar reminds of everything now.
    manager->setMinutes(INT64_MAX);
    EXPECT_EQ(notifier->pending.count(uuid(soon)), 0u) << "reminded already";
    ASSERT_EQ(notifier->pending.count(uuid(regular)), 0u);
    for (const auto& [identifier, request] : notifier->pending)
        EXPECT_DOUBLE_EQ(request.fireTime, clock.seconds) << identifier;
    // Without this check the loop above would also pass on an empty map. The tasks due in three
    // and five hours have not been reminded yet, so they must be there.
    EXPECT_FALSE(notifier->pending.empty());
    manager->setMinutes(30);

    // A new due date is a new reminder.
    soon->setDueDate(clock.seconds + 25 * Minute);
    // The lead of 30 minutes exceeds the 25 left, so this reminder is immediate again; the one
    // shown for the old due date no longer holds it back.
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(notifier->pending.count(uuid(soon)), 1u);
}

TEST_F(Reminders, NegativeLeadTimeSchedulesNothingAndKeepsOneShownPerTask)
{
    TaskWrapper* a = dueTask(2 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    start(30);
    notifier->show(uuid(a), "1");
    // A second shown reminder for the same task, put in directly beside "1".
    notifier->delivered.push_back({"2", uuid(a), {a->objectID(), uuid(a)}});
    // A pending request of another category, which clearing the task reminders must leave alone.
    notifier->pending["update"] = {"update", u"", u"", NotificationsManager::CheckForUpdatesCategory, 0, {}};

    manager->setMinutes(-1);
    EXPECT_EQ(manager->minutes(), -1);
    EXPECT_EQ(notifier->pendingRequestIdentifiers(), std::vector<std::string>{"update"})
        << "only reminders are cleared";
    // Of two shown reminders for one task the earlier in the delivered list stays and the later is
    // closed.
    EXPECT_EQ(notifier->removed, std::vector<std::string>{"2"});
    ASSERT_EQ(notifier->delivered.size(), 1u);
    EXPECT_EQ(notifier->delivered[0].identifier, "1");
}

TEST_F(Reminders, ShownRemindersOfGoneOrRescheduledTasksAreRemoved)
{
    TaskWrapper* kept = dueTask(5 * 60 * Minute);
    TaskWrapper* gone = dueTask(5 * 60 * Minute);
    TaskWrapper* moved = dueTask(5 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    start(10);
    // The reminders fire 290 minutes after the start (300 minus 10). The clock moves on 295, so
    // they are past their time while the tasks are still five minutes from due.
    clock.seconds += 4 * 60 * Minute + 55 * Minute;
    notifier->show(uuid(kept), "k");
    notifier->show(uuid(gone), "g");
    notifier->show(uuid(moved), "m");
    // Its task UUID cannot be parsed, so it leads to no task and is cleaned up like that of a
    // deleted one.
    notifier->delivered.push_back({"bad", "x", {0, "not-a-uuid"}});

    facade->deleteObject(gone);
    moved->setDueDate(clock.seconds + 9 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    // The comparison includes order: removals follow the order in which the reminders were shown.
    EXPECT_EQ(notifier->removed, (std::vector<std::string>{"g", "m", "bad"}));
    EXPECT_EQ(notifier->pending.count(uuid(moved)), 1u);
    EXPECT_EQ(notifier->pending.count(uuid(kept)), 0u) << "its reminder has been shown";
    ASSERT_EQ(notifier->delivered.size(), 1u);
    EXPECT_EQ(notifier->delivered[0].identifier, "k");
}

TEST_F(Reminders, SubtitleFollowsTheLeadTime)
{
    start(0);
    // The lead time is given in its largest whole unit and rounded down: 90 minutes is 1 hour,
    // 1439 is 23 hours, and 1440 reaches 1 day.
    const struct {
        int64_t minutes;
        const char16_t* subtitle;
    } cases[] = {
        {1, u"Due in 1 minute"},    {59, u"Due in 59 minutes"}, {60, u"Due in 1 hour"},
        {90, u"Due in 1 hour"},     {1439, u"Due in 23 hours"}, {1440, u"Due in 1 day"},
        {2880, u"Due in 2 days"},
    };
    for (const auto& c : cases) {
        // The preference is written behind the manager's back, without setMinutes, so the subtitle
        // has to come from the stored value at the time of the call.
        Platform::UserDefaults::standard().setInteger(NotificationsManager::MinutesKey, c.minutes);
        EXPECT_EQ(manager->subtitleForNotification(), c.subtitle) << c.minutes;
    }
}

TEST_F(Reminders, ClickOpensTheTaskUnlessItIsGone)
{
    TaskWrapper* a = dueTask(3 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    start(30);
    std::vector<TaskWrapper*> opened;
    manager->setOpenTaskHandler([&](TaskWrapper* task) { opened.push_back(task); });
    notifier->activation({"1", uuid(a), {a->objectID(), uuid(a)}}, "default");
    EXPECT_EQ(opened, std::vector<TaskWrapper*>{a});

    EXPECT_EQ(manager->taskFromNotification({0, "garbage"}), nullptr);
    EXPECT_EQ(manager->taskFromNotification({0, ""}), nullptr);
    // A well-formed UUID that belongs to no task gives null, just as unparsable text does.
    EXPECT_EQ(manager->taskFromNotification({0, ZFoundation::UUID().string()->utf8()}), nullptr);
    // The deletion is not committed, yet the task must already count as gone.
    facade->deleteObject(a);
    EXPECT_EQ(manager->taskFromNotification({a->objectID(), uuid(a)}), nullptr) << "deletion pending";
}

TEST_F(Reminders, SettingTheLeadTimeReschedulesThenTells)
{
    TaskWrapper* a = dueTask(3 * 60 * Minute);
    ASSERT_TRUE(facade->commitChanges());
    start(30);
    double fireTimeSeen = 0;
    Platform::NotificationObservation observation;
    // The handler reads the pending request while the notification is being sent. Had the manager
    // told its observers before rescheduling, it would see 150 minutes (180 minus 30) instead of
    // 60 (180 minus 120).
    observation.observe(NotificationsManager::SettingsDidChangeNotification, manager.get(),
                        [&](const std::string&, const void*) { fireTimeSeen = notifier->pending.at(uuid(a)).fireTime; });
    manager->setMinutes(120);
    EXPECT_DOUBLE_EQ(fireTimeSeen, clock.seconds + 60 * Minute);
}

} // namespace

namespace {

TEST(RemindersAtStartUp, OnlyTheRealDatabaseGetsThem)
{
    FacadeTest::DefaultDatabaseScope scope;
    int made = 0;
    MainDataProvider::setNotifierFactory([&] {
        ++made;
        return std::make_unique<FakeNotifier>();
    });
    // The run with "-NODATA" must not call the factory, so the count of one below comes from the
    // plain run alone.
    for (bool overrides : {true, false}) {
        Platform::setProcessArguments(overrides ? std::vector<std::string>{"-NODATA"} : std::vector<std::string>{});
        MainDataProvider facade;
        ASSERT_TRUE(facade.init()) << overrides;
        EXPECT_EQ(facade.notificationsManager() != nullptr, !overrides) << overrides;
        // Asking twice must give the same factory object, not a new one per call.
        EXPECT_EQ(facade.delegateFactory(), facade.delegateFactory());
        EXPECT_EQ(facade.locationFactory(), facade.locationFactory());
    }
    EXPECT_EQ(made, 1);
    // The factory lambda holds a reference to the local counter and is kept beyond this facade, so
    // it is cleared before the test returns.
    MainDataProvider::setNotifierFactory(nullptr);
    Platform::setProcessArguments({});
}

} // namespace
