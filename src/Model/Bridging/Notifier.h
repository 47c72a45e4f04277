#pragma once
// What the reminders need of the desktop's notification service: requests
// held until their fire time, categories whose actions a shown notification
// offers, the shown notifications by identifier, and the user's click.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct NotificationAction {
    std::string identifier;
    std::u16string title;
};

struct NotificationCategory {
    std::string identifier;
    std::vector<NotificationAction> actions;
};

// The "taskID" and "taskUUID" entries a reminder carries back on a click.
struct NotificationUserInfo {
    int64_t taskID = 0;
    std::string taskUUID;
};

struct NotificationRequest {
    // A request with the identifier of a pending one replaces it.
    std::string identifier;
    std::u16string title;
    std::u16string subtitle;
    std::string category;
    // Seconds since 2001; a time already past shows at once.
    double fireTime = 0;
    NotificationUserInfo userInfo;
};

struct DeliveredNotification {
    // Names this shown notification alone.
    std::string identifier;
    // The identifier of the request it was shown for.
    std::string requestIdentifier;
    NotificationUserInfo userInfo;
};

class Notifier {
public:
    // The notification the user clicked (`action` is "default" for the
    // notification itself, else the identifier of one of its actions).
    using ActivationHandler = std::function<void(const DeliveredNotification& notification, const std::string& action)>;

    virtual ~Notifier() = default;

    // Replaces the registered categories.
    virtual void setCategories(std::vector<NotificationCategory> categories) = 0;
    // False when the service could not take it (the reason is in lastError).
    virtual bool add(const NotificationRequest& request) = 0;
    // Drops the pending requests of one category; others stay.
    virtual void removePendingRequests(const std::string& category) = 0;
    virtual std::vector<std::string> pendingRequestIdentifiers() const = 0;
    // Shown and not yet closed, in the order they were shown.
    virtual std::vector<DeliveredNotification> deliveredNotifications() const = 0;
    virtual void removeDeliveredNotifications(const std::vector<std::string>& identifiers) = 0;
    virtual void setActivationHandler(ActivationHandler handler) = 0;
    // The last failure, empty when none.
    virtual std::string lastError() const = 0;
};
