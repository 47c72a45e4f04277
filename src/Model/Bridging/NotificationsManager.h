#pragma once
// Keeps one pending reminder for every incomplete task due in the future,
// "NotificationsMinutesBefore" minutes ahead of its due date, and rebuilds
// them whenever the set of such tasks changes. A negative lead time
// switches reminders off. A click on a reminder opens its task. Main
// thread only.

#include "Foundation/Object.h"
#include "Model/Bridging/Notifier.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace ZFoundation {
class ObserverProxy;
}

class DatabaseWrapper;
class TaskWrapper;
class TasksForNotificationsContainer;

class NotificationsManager {
public:
    static constexpr const char* MinutesKey = "NotificationsMinutesBefore";
    static constexpr const char* DueDateCategory = "NotificationCategoryDueDate";
    static constexpr const char* CheckForUpdatesCategory = "NotificationCategoryCheckForUpdates";
    static constexpr const char* SettingsDidChangeNotification = "NotificationSettingsDidChangeNotification";

    // Registers the categories and schedules at once.
    NotificationsManager(DatabaseWrapper* database, std::unique_ptr<Notifier> notifier);
    ~NotificationsManager();
    NotificationsManager(const NotificationsManager&) = delete;
    NotificationsManager& operator=(const NotificationsManager&) = delete;

    int64_t minutes() const;
    // Stores, reschedules, then posts SettingsDidChangeNotification.
    void setMinutes(int64_t minutes);

    void rescheduleNotifications();
    // Removes shown reminders of tasks that are gone, rescheduled, or
    // already shown once before.
    void cleanupDeliveredNotificationsWithScheduledTasks(const std::unordered_set<TaskWrapper*>& scheduled);
    std::u16string subtitleForNotification() const;
    // The task the user info names; null for a bad UUID or a task that is
    // gone or about to be deleted.
    TaskWrapper* taskFromNotification(const NotificationUserInfo& userInfo) const;

    // Called with the task of a clicked reminder.
    void setOpenTaskHandler(std::function<void(TaskWrapper*)> handler) { _openTask = std::move(handler); }
    Notifier* notifier() const { return _notifier.get(); }

private:
    void notificationActivated(const DeliveredNotification& notification);
    NotificationRequest requestForTask(TaskWrapper* task, double fireTime) const;

    DatabaseWrapper* _database;
    std::unique_ptr<Notifier> _notifier;
    ZFoundation::ObjPtr<TasksForNotificationsContainer> _container;
    ZFoundation::ObjPtr<ZFoundation::ObserverProxy> _observerProxy;
    std::function<void(TaskWrapper*)> _openTask;
    struct Handed {
        double dueDate = 0;
        double fireTime = 0;
    };
    // By task UUID: what the last reschedule handed to the notifier, and
    // the due dates whose reminder has come, so a passed lead time does not
    // remind twice.
    std::unordered_map<std::string, Handed> _handed;
    std::unordered_map<std::string, double> _reminded;
};
