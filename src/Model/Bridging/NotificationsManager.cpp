// Reminders follow the container of incomplete tasks due in the future:
// every change of it throws the pending reminders away and schedules them
// again, so the service always matches the model. Only reminders are
// cleared, never the requests of other categories. A task whose lead time
// has already passed is reminded at once, unless that due date has been
// reminded of already.

#include "Model/Bridging/NotificationsManager.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/DateUtilities.h"
#include "Foundation/LocalizedString.h"
#include "Foundation/ObserverProxy.h"
#include "Foundation/String.h"
#include "Foundation/UUID.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/WrapperTexts.h"
#include "Model/TasksForNotificationsContainer.h"
#include "Platform/Core/Calendar.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Core/UserDefaults.h"

#include <algorithm>
#include <cstdint>

using ZFoundation::adopt;

namespace {

// The one key for a task here: request identifier, user info, and index into _handed and
// _reminded.
std::string uuidText(TaskWrapper* task)
{
    return task->uuid().string()->utf8();
}

} // namespace

NotificationsManager::NotificationsManager(DatabaseWrapper* database, std::unique_ptr<Notifier> notifier)
    : _database(database), _notifier(std::move(notifier))
{
    // Without a database the container stays null, and a reschedule then only clears what is
    // pending.
    if (_database && _database->database())
        _container = adopt((new TasksForNotificationsContainer())->initWithDatabase(_database->database()));
    if (!_notifier)
        return;
    // The handler captures this, so the destructor has to take it back.
    _notifier->setActivationHandler(
        [this](const DeliveredNotification& notification, const std::string&) { notificationActivated(notification); });
    _notifier->setCategories({
        {DueDateCategory, {}},
        {CheckForUpdatesCategory,
         {{"NotificationActionIgnore", WrapperTexts::localized("ButtonNotificationIgnore")},
          {"NotificationActionGoToAppStore", WrapperTexts::localized("ButtonNotificationGoToAppStore")}}},
    });
    // Called directly because the observer added below hears only of later changes.
    rescheduleNotifications();
    if (_container) {
        _observerProxy = adopt(new ZFoundation::ObserverProxy([this] { rescheduleNotifications(); }));
        _container->changeNotification()->addObserver(_observerProxy.get(), &ZFoundation::ObserverProxy::forward,
                                                      nullptr);
    }
}

NotificationsManager::~NotificationsManager()
{
    // The proxy's closure captures this too; left registered, a later change would call into a
    // destroyed manager.
    if (_container && _observerProxy)
        _container->changeNotification()->removeObserver(_observerProxy.get());
    if (_notifier)
        _notifier->setActivationHandler(nullptr);
}

int64_t NotificationsManager::minutes() const { return Platform::UserDefaults::standard().integerForKey(MinutesKey); }

void NotificationsManager::setMinutes(int64_t minutes)
{
    // Stored first, since the reschedule reads the lead time back through minutes().
    Platform::UserDefaults::standard().setInteger(MinutesKey, minutes);
    rescheduleNotifications();
    Platform::NotificationCenter::defaultCenter().post(SettingsDidChangeNotification, this);
}

void NotificationsManager::rescheduleNotifications()
{
    if (!_notifier)
        return;
    // One reading of the clock serves the whole pass, so every task is judged against the same
    // moment.
    double now = ZFoundation::DateUtilities::now();
    // Requests whose time has come have been shown (or are being shown).
    for (const auto& [uuid, handed] : _handed)
        if (handed.fireTime <= now)
            _reminded[uuid] = handed.dueDate;
    // Both tables are built afresh and replace the members at the end, so entries of tasks no
    // longer in the container drop out. The old _reminded must stay intact until then, because the
    // loop still consults it.
    std::unordered_map<std::string, Handed> handed;
    std::unordered_map<std::string, double> reminded;
    std::unordered_set<TaskWrapper*> scheduled;
    // Comes before the early zero count below: with a negative lead nothing is added again, which
    // is how reminders are switched off.
    _notifier->removePendingRequests(DueDateCategory);
    int64_t lead = minutes();
    // A lead time beyond the calendar's range reminds of everything now.
    auto leadMinutes = static_cast<int32_t>(std::min<int64_t>(lead, INT32_MAX));
    // A negative lead skips the loop, so leadMinutes is used only when it lies between 0 and
    // INT32_MAX and can be negated without overflow.
    uint64_t count = (lead >= 0 && _container) ? _container->count() : 0;
    for (uint64_t i = 0; i < count; ++i) {
        ZFoundation::ObjPtr<ObjectWrapper> wrapper =
            _database->wrapperFactory()->retainedWrapperForObject(_container->objectAtIndex(i));
        auto* task = dynamic_cast<TaskWrapper*>(wrapper.get());
        if (!task)
            continue;
        double due = task->dueDate();
        // With a lead of 30, a task due at 10:00 fires at 09:30. If it is 09:45 already, the test
        // below turns that into a reminder right now.
        std::optional<double> fireTime = Platform::Calendar::addComponents(due, 0, 0, 0, 0, -leadMinutes, 0);
        if (!fireTime)
            fireTime = now;
        std::string uuid = uuidText(task);
        if (*fireTime <= now) {
            // Due sooner than the lead time: remind now, unless this due
            // date was reminded of already.
            auto seen = _reminded.find(uuid);
            // The due date must match exactly, so moving a task to another date makes it eligible
            // for a reminder again.
            if (seen != _reminded.end() && seen->second == due) {
                // Carried over by hand, as the new table replaces the old one; otherwise the next
                // pass would remind of the same date again. The task also stays out of scheduled,
                // so its shown notification survives the cleanup.
                reminded.insert(*seen);
                continue;
            }
            fireTime = now;
        }
        scheduled.insert(task);
        // A reminder sent at once is recorded with the current time, so the next pass finds its
        // fire time reached and moves the due date into _reminded.
        handed[uuid] = {due, *fireTime};
        _notifier->add(requestForTask(task, *fireTime));
    }
    _handed = std::move(handed);
    _reminded = std::move(reminded);
    // Runs last because it needs the complete set of tasks that just got a new request.
    cleanupDeliveredNotificationsWithScheduledTasks(scheduled);
}

NotificationRequest NotificationsManager::requestForTask(TaskWrapper* task, double fireTime) const
{
    NotificationRequest request;
    request.identifier = uuidText(task);
    request.title = task->titleForUI();
    request.subtitle = subtitleForNotification();
    request.category = DueDateCategory;
    request.fireTime = fireTime;
    // Both IDs travel along, but taskFromNotification resolves the task by UUID alone.
    request.userInfo = {task->objectID(), request.identifier};
    return request;
}

void NotificationsManager::cleanupDeliveredNotificationsWithScheduledTasks(
    const std::unordered_set<TaskWrapper*>& scheduled)
{
    // Holds the tasks whose notification is kept. The first one listed for a task stays and
    // further ones go; a scheduled task loses all of its shown ones, since a new request replaces
    // them.
    std::unordered_set<TaskWrapper*> seen;
    std::vector<std::string> obsolete;
    for (const DeliveredNotification& notification : _notifier->deliveredNotifications()) {
        TaskWrapper* task = taskFromNotification(notification.userInfo);
        if (!task || task->isDeleted() || seen.count(task) || scheduled.count(task))
            obsolete.push_back(notification.identifier);
        else
            seen.insert(task);
    }
    if (!obsolete.empty())
        _notifier->removeDeliveredNotifications(obsolete);
}

std::u16string NotificationsManager::subtitleForNotification() const
{
    // Integer division drops the remainder: 59 gives 59 minutes, 90 gives 1 hour, 1440 gives 1
    // day.
    int64_t lead = minutes();
    ZFoundation::String* text = nullptr;
    if (lead < 60)
        text = ZFoundation::localizedPluralString("Due in %d minute(s)", lead);
    else if (lead < 1440)
        text = ZFoundation::localizedPluralString("Due in %d hour(s)", lead / 60);
    else
        text = ZFoundation::localizedPluralString("Due in %d day(s)", lead / 1440);
    return WrapperTexts::text(adopt(text).get());
}

TaskWrapper* NotificationsManager::taskFromNotification(const NotificationUserInfo& userInfo) const
{
    ZFoundation::UUID::Bytes bytes;
    // Text that doesn't parse as a UUID ends here, before bytes is used.
    if (!_database || !ZFoundation::UUID::parse(Platform::utf8ToUTF16(userInfo.taskUUID), bytes))
        return nullptr;
    return _database->taskWithUUID(ZFoundation::UUID(bytes));
}

void NotificationsManager::notificationActivated(const DeliveredNotification& notification)
{
    // Looked up at the moment of the click, so a task that has gone since the reminder was shown
    // resolves to null and the click does nothing.
    TaskWrapper* task = taskFromNotification(notification.userInfo);
    if (task && _openTask)
        _openTask(task);
}
