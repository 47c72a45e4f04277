/*
 * Stands in for the system's notification service by keeping everything in plain containers that a
 * test can read and change. Requests enter `pending` through add, and show moves one on to
 * `delivered`. Removal calls take entries out again.
 */
#pragma once
// A notifier that keeps what it is handed: pending requests by identifier,
// the shown notifications the test puts there, and what was removed.

#include "Model/Bridging/Notifier.h"

#include <algorithm>
#include <map>

namespace QuilloryTest {

class FakeNotifier : public Notifier {
public:
    void setCategories(std::vector<NotificationCategory> list) override { categories = std::move(list); }
    bool add(const NotificationRequest& request) override
    {
        // A second request with the same identifier replaces the first, so `pending` holds at most
        // one for each.
        pending[request.identifier] = request;
        return true;
    }
    void removePendingRequests(const std::string& category) override
    {
        std::erase_if(pending, [&](const auto& entry) { return entry.second.category == category; });
    }
    std::vector<std::string> pendingRequestIdentifiers() const override
    {
        std::vector<std::string> identifiers;
        // The map gives the identifiers in sorted order, not in the order they were added.
        for (const auto& entry : pending)
            identifiers.push_back(entry.first);
        return identifiers;
    }
    std::vector<DeliveredNotification> deliveredNotifications() const override { return delivered; }
    void removeDeliveredNotifications(const std::vector<std::string>& identifiers) override
    {
        // Notes every identifier asked for, even one that is not in `delivered`, and repeats when
        // asked twice.
        removed.insert(removed.end(), identifiers.begin(), identifiers.end());
        std::erase_if(delivered, [&](const DeliveredNotification& shown) {
            return std::find(identifiers.begin(), identifiers.end(), shown.identifier) != identifiers.end();
        });
    }
    void setActivationHandler(ActivationHandler handler) override { activation = std::move(handler); }
    std::string lastError() const override { return {}; }

    // Moves a pending request to the shown ones, as its fire time would.
    void show(const std::string& identifier, const std::string& shownIdentifier)
    {
        // The identifier must be pending, as at() throws otherwise. The reference points into the
        // map, so the entry is erased only after its data is copied.
        const NotificationRequest& request = pending.at(identifier);
        delivered.push_back({shownIdentifier, identifier, request.userInfo});
        pending.erase(identifier);
    }

    std::vector<NotificationCategory> categories;
    std::map<std::string, NotificationRequest> pending;
    std::vector<DeliveredNotification> delivered;
    std::vector<std::string> removed;
    ActivationHandler activation;
};

} // namespace QuilloryTest
