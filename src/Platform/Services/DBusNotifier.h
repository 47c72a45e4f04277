#pragma once
// Reminders on the freedesktop Notifications service over D-Bus. The
// service only shows notifications now, so requests wait here on timers
// until their fire time; the shown ones are tracked by the ids the service
// answers, and forgotten when it reports them closed. A category's actions
// become the notification's actions; a click arrives as ActionInvoked.
// Without the service, showing fails with a message (lastError) and the
// program goes on. Calls to the service never wait for its answer: a shown
// notification is tracked once the service answers with its id. Main
// thread only.

#include "Model/Bridging/Notifier.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <map>
#include <memory>

class QDBusMessage;
class QTimer;

class DBusNotifier : public QObject, public Notifier {
    Q_OBJECT
public:
    static constexpr const char* Service = "org.freedesktop.Notifications";

    // Talks over `connection`; the session bus by default.
    explicit DBusNotifier(QDBusConnection connection = QDBusConnection::sessionBus(),
                          QString applicationName = QStringLiteral("Quillory"));
    ~DBusNotifier() override;

    void setCategories(std::vector<NotificationCategory> categories) override;
    bool add(const NotificationRequest& request) override;
    void removePendingRequests(const std::string& category) override;
    std::vector<std::string> pendingRequestIdentifiers() const override;
    std::vector<DeliveredNotification> deliveredNotifications() const override;
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers) override;
    void setActivationHandler(ActivationHandler handler) override { _activation = std::move(handler); }
    std::string lastError() const override { return _lastError; }

private Q_SLOTS:
    void actionInvoked(uint id, const QString& action);
    void notificationClosed(uint id, uint reason);

private:
    struct Pending {
        NotificationRequest request;
        std::unique_ptr<QTimer> timer;
    };

    void arm(Pending& pending);
    void fire(const std::string& identifier);
    // Queued; tracked as delivered when the service answers.
    void show(const NotificationRequest& request);
    // Sends the call and runs `answer` with the reply (or the error) when it
    // comes, on this thread.
    void whenAnswered(const QDBusMessage& call, std::function<void(const QDBusMessage&)> answer);
    void fail(const QString& message);

    QDBusConnection _connection;
    QString _applicationName;
    std::vector<NotificationCategory> _categories;
    std::map<std::string, Pending> _pending;
    // Shown and not closed, by the service's id, in the order shown.
    std::vector<std::pair<uint, DeliveredNotification>> _delivered;
    ActivationHandler _activation;
    std::string _lastError;
};
