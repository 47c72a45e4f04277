// Pending requests live only in this process: a restart schedules them
// again from the model. A fire time far ahead is reached in steps, since a
// timer runs at most some 24 days. Every call to the service is queued and
// its answer handled when it comes, so a service that hangs never holds up
// the caller (some calls come from inside a commit).

#include "Platform/Services/DBusNotifier.h"

#include "Foundation/DateUtilities.h"
#include "Platform/Core/UnicodeText.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QVariantMap>

#include <algorithm>
#include <cstdio>

namespace {

const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
constexpr int CallTimeoutMs = 5000;
// Twenty days are 1,728,000 seconds, or 1,728,000,000 milliseconds, which still fits the int a
// QTimer takes.
constexpr double LongestTimerSeconds = 20.0 * 24 * 3600;

QString qText(const std::u16string& text) { return QString::fromStdU16String(text); }
QString qText(const std::string& text) { return QString::fromStdString(text); }

} // namespace

// Without a bus the signals are not subscribed and the object stays usable, but add() answers
// false.
DBusNotifier::DBusNotifier(QDBusConnection connection, QString applicationName)
    : _connection(std::move(connection)), _applicationName(std::move(applicationName))
{
    if (!_connection.isConnected()) {
        fail(QStringLiteral("no D-Bus session bus: ") + _connection.lastError().message());
        return;
    }
    _connection.connect(QString::fromLatin1(Service), Path, Interface, QStringLiteral("ActionInvoked"), this,
                        SLOT(actionInvoked(uint, QString)));
    _connection.connect(QString::fromLatin1(Service), Path, Interface, QStringLiteral("NotificationClosed"), this,
                        SLOT(notificationClosed(uint, uint)));
}

DBusNotifier::~DBusNotifier() = default;

void DBusNotifier::setCategories(std::vector<NotificationCategory> categories) { _categories = std::move(categories); }

// A request whose identifier is already pending replaces the old one and restarts its timer, so an
// identifier has at most one pending entry.
bool DBusNotifier::add(const NotificationRequest& request)
{
    if (!_connection.isConnected()) {
        fail(QStringLiteral("no D-Bus session bus; the reminder is dropped"));
        return false;
    }
    Pending& pending = _pending[request.identifier];
    pending.request = request;
    arm(pending);
    return true;
}

void DBusNotifier::arm(Pending& pending)
{
    if (!pending.timer) {
        pending.timer = std::make_unique<QTimer>();
        pending.timer->setSingleShot(true);
        // The timer's handler keeps a copy of the identifier and looks the entry up when it fires,
        // rather than holding a reference into the map.
        std::string identifier = pending.request.identifier;
        QObject::connect(pending.timer.get(), &QTimer::timeout, this, [this, identifier] { fire(identifier); });
    }
    // A fire time already past gives a wait of 0, so the reminder shows on the next turn of the
    // event loop. One 50 days ahead takes three waits: 20 days, 20 days, then 10.
    double wait = std::clamp(pending.request.fireTime - ZFoundation::DateUtilities::now(), 0.0, LongestTimerSeconds);
    pending.timer->start(static_cast<int>(wait * 1000.0));
}

// Runs at each timeout, whether the wait was the whole way or one step of it.
void DBusNotifier::fire(const std::string& identifier)
{
    auto found = _pending.find(identifier);
    if (found == _pending.end())
        return;
    // Still early after a step, or by the fraction of a millisecond arm() cuts off: wait again for
    // what remains.
    if (found->second.request.fireTime > ZFoundation::DateUtilities::now()) {
        arm(found->second);
        return;
    }
    // Taken out before the entry is erased, because show() needs it afterwards.
    NotificationRequest request = std::move(found->second.request);
    // The timer is running this call: let it go after it returns.
    found->second.timer.release()->deleteLater();
    _pending.erase(found);
    show(request);
}

void DBusNotifier::show(const NotificationRequest& request)
{
    // The list alternates identifier and label. The "default" action stands for a click on the
    // notification itself, so it needs no label.
    QStringList actions{QStringLiteral("default"), QString()};
    // A category that was not registered adds no buttons; the default action remains.
    for (const NotificationCategory& category : _categories)
        if (category.identifier == request.category)
            for (const NotificationAction& action : category.actions)
                actions << qText(action.identifier) << qText(action.title);
    QVariantMap hints{
        {QStringLiteral("sound-name"), QStringLiteral("message-new-instant")},
        {QStringLiteral("x-quillory-identifier"), qText(request.identifier)},
        {QStringLiteral("x-quillory-category"), qText(request.category)},
        {QStringLiteral("x-quillory-fire-time"), request.fireTime},
        {QStringLiteral("x-quillory-task-id"), QVariant::fromValue<qlonglong>(request.userInfo.taskID)},
        {QStringLiteral("x-quillory-task-uuid"), qText(request.userInfo.taskUUID)},
    };
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service), Path, Interface,
                                                       QStringLiteral("Notify"));
    // The service checks the argument types, hence the explicit uint and int. The 0 replaces no
    // earlier notification, the empty string names no icon, and -1 leaves the display time to the
    // service.
    call << _applicationName << uint(0) << QString() << qText(request.title) << qText(request.subtitle) << actions
         << hints << int(-1);
    // The request is captured by value, since the answer comes after the caller's reference may
    // have ended.
    whenAnswered(call, [this, request](const QDBusMessage& reply) {
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            fail(QStringLiteral("the reminder could not be shown: ") + reply.errorMessage());
            return;
        }
        uint id = reply.arguments().constFirst().toUInt();
        // The delivered identifier is the service's number as text, so id 42 becomes "42". Two
        // showings of the same request thus stay distinct, while the request's own identifier is
        // kept beside it.
        _delivered.push_back({id, {std::to_string(id), request.identifier, request.userInfo}});
    });
}

// Errors and timeouts reach the handler as a reply message too, so each handler must check the
// message type before reading arguments.
void DBusNotifier::whenAnswered(const QDBusMessage& call, std::function<void(const QDBusMessage&)> answer)
{
    // The watcher is the notifier's child: no answer is handled after the
    // notifier is gone.
    auto* watcher = new QDBusPendingCallWatcher(_connection.asyncCall(call, CallTimeoutMs), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this,
                     [answer = std::move(answer)](QDBusPendingCallWatcher* finished) {
                         // Deleted later because the watcher is still emitting the signal that
                         // runs this handler.
                         finished->deleteLater();
                         answer(finished->reply());
                     });
}

// Erasing an entry destroys its timer as well, which cancels the reminder. Notifications already
// shown are untouched.
void DBusNotifier::removePendingRequests(const std::string& category)
{
    std::erase_if(_pending, [&](const auto& entry) { return entry.second.request.category == category; });
}

std::vector<std::string> DBusNotifier::pendingRequestIdentifiers() const
{
    std::vector<std::string> identifiers;
    for (const auto& [identifier, pending] : _pending)
        identifiers.push_back(identifier);
    return identifiers;
}

std::vector<DeliveredNotification> DBusNotifier::deliveredNotifications() const
{
    std::vector<DeliveredNotification> delivered;
    for (const auto& [id, notification] : _delivered)
        delivered.push_back(notification);
    return delivered;
}

// Expects the identifiers deliveredNotifications() gives, not those of the requests; unknown ones
// are skipped.
void DBusNotifier::removeDeliveredNotifications(const std::vector<std::string>& identifiers)
{
    for (const std::string& identifier : identifiers) {
        auto found = std::find_if(_delivered.begin(), _delivered.end(),
                                  [&](const auto& entry) { return entry.second.identifier == identifier; });
        if (found == _delivered.end())
            continue;
        uint id = found->first;
        // Forgotten before the service is asked, so the list is up to date on return and the later
        // NotificationClosed finds nothing left to remove. If closing fails, the entry stays
        // forgotten and the error is kept.
        _delivered.erase(found);
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(Service), Path, Interface,
                                                           QStringLiteral("CloseNotification"));
        call << id;
        whenAnswered(call, [this](const QDBusMessage& reply) {
            if (reply.type() == QDBusMessage::ErrorMessage)
                fail(QStringLiteral("a shown reminder could not be closed: ") + reply.errorMessage());
        });
    }
}

void DBusNotifier::actionInvoked(uint id, const QString& action)
{
    auto found = std::find_if(_delivered.begin(), _delivered.end(), [&](const auto& entry) { return entry.first == id; });
    // The signal can concern another program's notification, whose id is not in the list.
    if (found == _delivered.end() || !_activation)
        return;
    // Copied, because the handler may remove delivered notifications and so invalidate the entry.
    DeliveredNotification notification = found->second;
    _activation(notification, action.toStdString());
}

// The reason makes no difference: expired, dismissed or closed by a call, the notification is
// gone.
void DBusNotifier::notificationClosed(uint id, uint reason)
{
    std::erase_if(_delivered, [&](const auto& entry) { return entry.first == id; });
}

// Keeps the latest message for lastError(); a later success does not clear it.
void DBusNotifier::fail(const QString& message)
{
    _lastError = message.toStdString();
    std::fprintf(stderr, "Notifications: %s\n", _lastError.c_str());
}
