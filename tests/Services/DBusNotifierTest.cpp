// Reminders through the Notifications service on the private bus: what the
// server is sent, its clicks and closes, and a bus without the service.

#include "FakeServers.h"
#include "FakeServiceHost.h"

#include "Model/Bridging/NotificationsManager.h"
#include "Platform/Services/DBusNotifier.h"
#include "support/FacadeTestSupport.h"
#include "support/TestClock.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gtest/gtest.h>

using QuilloryTest::FakeNotificationServer;
using QuilloryTest::FakeServiceHost;
using QuilloryTest::waitUntil;

namespace {

// Object path under which the fixture exports its fake server.
const QString NotificationsPath = QStringLiteral("/org/freedesktop/Notifications");

// Reminders travel from committed tasks through the manager and its DBusNotifier to a fake server
// that lives on the host's thread. The manager and notifier stay on the main thread, so a result
// shows up only while the event loop turns, and the tests poll with waitUntil instead of checking
// right after a call.
class NotificationsService : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        // The name is taken before a test creates its notifier, so its first call already finds a
        // service.
        host = std::make_unique<FakeServiceHost>(QString::fromLatin1(DBusNotifier::Service));
        ASSERT_TRUE(host->isServing());
        // The host owns the server from here on; `server` is a borrowed pointer that is valid
        // until the host is reset.
        ASSERT_TRUE(host->registerObject(NotificationsPath, server = new FakeNotificationServer()));
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave the server stalled. The host's
        // destructor runs work on the thread that is then blocked, so without this release the
        // teardown would hang.
        if (server)
            server->release();
        // The manager holds a pointer to the facade and talks to the host's service, so it goes
        // before both.
        manager.reset();
        host.reset();
        FacadeFixture::TearDown();
    }

    // `due` is in seconds on the same scale as `clock.seconds`. The task is left uncommitted; each
    // test commits it before starting the manager.
    TaskWrapper* dueTask(const char* title, double due)
    {
        TaskWrapper* t = task(list("Work"), title);
        t->setHasDueDate(true);
        t->setDueDate(due);
        return t;
    }
    void startManager(int64_t minutes)
    {
        // The lead time is stored before the manager exists, so the manager starts with it and not
        // with an earlier value.
        Platform::UserDefaults::standard().setInteger(NotificationsManager::MinutesKey, minutes);
        manager = std::make_unique<NotificationsManager>(facade.get(), std::make_unique<DBusNotifier>());
        manager->setOpenTaskHandler([this](TaskWrapper* task) { opened.push_back(task); });
    }
    // Returns once the signal has been emitted on the server's own thread. Its delivery over the
    // bus comes later, so a caller still has to wait for the effect.
    void emitOnServer(const std::function<void()>& signal) { host->run(signal); }

    QuilloryTest::TestClock clock;
    FakeNotificationServer* server = nullptr;
    std::unique_ptr<FakeServiceHost> host;
    std::unique_ptr<NotificationsManager> manager;
    std::vector<TaskWrapper*> opened;
};

std::string uuidOf(TaskWrapper* task) { return task->uuid().string()->utf8(); }

TEST_F(NotificationsService, ReminderReachesTheServerAtItsFireTime)
{
    double start = clock.seconds;
    // With a lead time of 30 minutes this one fires at start + 1800.2 - 1800 = start + 0.2
    // seconds; the next fires at start + 18000 - 1800 = start + 16200.
    TaskWrapper* soon = dueTask("Call the bank", start + 30 * 60 + 0.2);
    TaskWrapper* later = dueTask("Pay rent", start + 5 * 3600);
    ASSERT_TRUE(facade->commitChanges());
    startManager(30);

    std::vector<std::string> pending = manager->notifier()->pendingRequestIdentifiers();
    EXPECT_EQ(pending.size(), 2u);
    // Gives a reminder that is sent too early the chance to go out before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(server->shown().empty()) << "shown before its fire time";

    // Moves the test clock exactly to the first fire time, still 16199.8 seconds short of the
    // second.
    clock.seconds = start + 0.2;
    ASSERT_TRUE(waitUntil([&] { return !server->shown().empty(); }));
    // One more turn, so that a second reminder sent by mistake has a chance to be counted below.
    QCoreApplication::processEvents();
    ASSERT_EQ(server->shown().size(), 1u);
    FakeNotificationServer::Shown shown = server->shown()[0];
    EXPECT_EQ(shown.summary, QStringLiteral("Call the bank"));
    EXPECT_EQ(shown.body, QStringLiteral("Due in 30 minutes"));
    // Actions travel as a flat list in which each key is followed by its label.
    EXPECT_EQ(shown.actions, (QStringList{QStringLiteral("default"), QString()}));
    EXPECT_EQ(shown.hints.value("x-quillory-identifier").toString().toStdString(), uuidOf(soon));
    EXPECT_EQ(shown.hints.value("x-quillory-task-uuid").toString().toStdString(), uuidOf(soon));
    EXPECT_EQ(shown.hints.value("x-quillory-task-id").toLongLong(), soon->objectID());
    EXPECT_EQ(shown.hints.value("x-quillory-category").toString(), QStringLiteral("NotificationCategoryDueDate"));
    EXPECT_DOUBLE_EQ(shown.hints.value("x-quillory-fire-time").toDouble(), start + 0.2);
    EXPECT_EQ(shown.hints.value("sound-name").toString(), QStringLiteral("message-new-instant"));
    // The shown reminder has left the pending list, and the one still to come has stayed in it.
    EXPECT_EQ(manager->notifier()->pendingRequestIdentifiers(), std::vector<std::string>{uuidOf(later)});
    // Delivered once the server has answered, which may come after it shows.
    ASSERT_TRUE(waitUntil([&] { return manager->notifier()->deliveredNotifications().size() == 1; }));
    EXPECT_EQ(manager->notifier()->deliveredNotifications()[0].requestIdentifier, uuidOf(soon));
}

TEST_F(NotificationsService, ClickSelectsTheTaskWhileItExists)
{
    // Due in 600 seconds with a lead time of 3600, so the fire time is already 3000 seconds past
    // when the manager starts.
    TaskWrapper* soon = dueTask("Water plants", clock.seconds + 10 * 60);
    ASSERT_TRUE(facade->commitChanges());
    // Due sooner than the lead time: shown at once.
    startManager(60);
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 1; }));
    uint id = server->shown()[0].id;
    // The server records a notification before its reply is sent. This turn gives the reply with
    // the id a chance to reach the notifier before the click does.
    QCoreApplication::processEvents();

    emitOnServer([&] { Q_EMIT server->ActionInvoked(id, QStringLiteral("default")); });
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened, std::vector<TaskWrapper*>{soon});

    // An id the notifier never showed is someone else's notification.
    emitOnServer([&] { Q_EMIT server->ActionInvoked(id + 100, QStringLiteral("default")); });
    // Nothing is expected to happen, so there is no condition to wait for: the predicate stays
    // false and the call simply lets 100 ms of events pass. Its result is ignored on purpose.
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(opened.size(), 1u);

    // Deleting the task closes its shown reminder on the server->
    facade->deleteObject(soon);
    ASSERT_TRUE(facade->commitChanges());
    // The notifier forgets the reminder during the commit, whereas the close call reaches the
    // server later and is therefore polled for.
    EXPECT_TRUE(manager->notifier()->deliveredNotifications().empty());
    EXPECT_TRUE(waitUntil([&] { return server->closed() == std::vector<uint>{id}; }));
}

TEST_F(NotificationsService, ClosedByTheServerIsNoLongerTracked)
{
    dueTask("Stretch", clock.seconds + 60);
    ASSERT_TRUE(facade->commitChanges());
    startManager(5);
    // Waits for the notifier's own list, not the server's, so that the reminder is already tracked
    // under its id when the close signal arrives.
    ASSERT_TRUE(waitUntil([&] { return manager->notifier()->deliveredNotifications().size() == 1; }));
    uint id = server->shown()[0].id;
    emitOnServer([&] { Q_EMIT server->NotificationClosed(id, 2); });
    EXPECT_TRUE(waitUntil([&] { return manager->notifier()->deliveredNotifications().empty(); }));
}

TEST_F(NotificationsService, CategoryActionsBecomeNotificationActions)
{
    // A notifier used directly, without a manager, so the categories are the ones set here.
    DBusNotifier notifier;
    notifier.setCategories({{"Updates", {{"Ignore", u"Not now"}, {"Show", u"Show it"}}}});
    NotificationRequest request;
    request.identifier = "update";
    request.title = u"An update";
    request.category = "Updates";
    // A fire time equal to the current time counts as due, so the request is shown without moving
    // the clock.
    request.fireTime = clock.seconds;
    ASSERT_TRUE(notifier.add(request));
    ASSERT_TRUE(waitUntil([&] { return server->shown().size() == 1; }));
    // The click action comes first, then a key and label for each action in the category's order:
    // one pair plus two pairs gives six strings.
    EXPECT_EQ(server->shown()[0].actions,
              (QStringList{"default", "", "Ignore", "Not now", "Show", "Show it"}));
    EXPECT_TRUE(notifier.lastError().empty());
}

// A service that hangs holds up neither the main thread nor a commit: the
// reminder is shown and closed once the service answers, and nothing fails.
// (A call that waited would give up after its timeout and report it.)
TEST_F(NotificationsService, AHungServiceHoldsUpNothing)
{
    TaskWrapper* soon = dueTask("Stretch", clock.seconds + 60);
    ASSERT_TRUE(facade->commitChanges());
    // Stalled before the manager starts, so that the very first Notify is caught.
    server->stall();
    startManager(5);
    // A count of one proves that the call has reached the server and is blocked there, not merely
    // that it has yet to be sent.
    ASSERT_TRUE(waitUntil([&] { return server->waiting() == 1; }));
    EXPECT_TRUE(manager->notifier()->deliveredNotifications().empty()) << "not shown before the service answers";
    server->release();
    ASSERT_TRUE(waitUntil([&] { return manager->notifier()->deliveredNotifications().size() == 1; }));
    uint id = server->shown()[0].id;

    // The second stall catches the CloseNotification that the deletion causes.
    server->stall();
    facade->deleteObject(soon);
    // The release comes only further down, so a commit that waited for the server's answer would
    // be stuck here until the call timed out.
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_TRUE(manager->notifier()->deliveredNotifications().empty());
    ASSERT_TRUE(waitUntil([&] { return server->waiting() == 1; }));
    server->release();
    ASSERT_TRUE(waitUntil([&] { return server->closed() == std::vector<uint>{id}; }));
    // Lets the answer to the close call come in, since an error in it would show only afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(manager->notifier()->lastError(), "");
}

// A plain test without the fixture, so no host has taken the service name on the private bus.
TEST(NotificationsWithoutService, FailureIsReportedAndNothingIsTracked)
{
    QuilloryTest::TestClock clock;
    NotificationRequest request;
    request.identifier = "A";
    request.category = "C";
    request.fireTime = clock.seconds;

    // A bus without the service.
    DBusNotifier onBus;
    // Accepting a request says nothing about its delivery: the call is answered later, and its
    // failure appears in lastError once the event loop has run.
    ASSERT_TRUE(onBus.add(request));
    ASSERT_TRUE(waitUntil([&] { return !onBus.lastError().empty(); }));
    EXPECT_TRUE(onBus.deliveredNotifications().empty());
    EXPECT_TRUE(onBus.pendingRequestIdentifiers().empty());
    EXPECT_TRUE(onBus.add(request)) << "the notifier keeps working";

    // No bus at all.
    DBusNotifier offBus(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                      QStringLiteral("no-bus")));
    // Here the connection itself failed, so the error is known right after construction and add
    // refuses at once, without any turn of the event loop.
    EXPECT_FALSE(offBus.lastError().empty());
    EXPECT_FALSE(offBus.add(request));
    EXPECT_TRUE(offBus.pendingRequestIdentifiers().empty());
}

} // namespace
