#pragma once
// What the region monitor needs of the desktop's position service: whether
// there is one, whether it may follow the user, the last position, and
// word of changes. The desktop has no region monitoring of its own: the
// monitor decides inside and outside from the positions.

#include "Model/LocationMonitor.h"

#include <optional>

class LocationSourceDelegate {
public:
    virtual ~LocationSourceDelegate() = default;
    virtual void locationSourceDidChangeAuthorization() = 0;
    virtual void locationSourceDidUpdateLocation() = 0;
};

class LocationSource {
public:
    enum class Authorization { NotDetermined, Denied, Always };

    virtual ~LocationSource() = default;
    // False when no position service answers.
    virtual bool isAvailable() const = 0;
    virtual Authorization authorization() const = 0;
    virtual std::optional<Coordinate> currentLocation() const = 0;
    // Following the user's position; the first start may change the
    // authorisation.
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;
    // Borrowed; null detaches.
    virtual void setDelegate(LocationSourceDelegate* delegate) = 0;
};

// Metres along the earth's surface between two coordinates (haversine).
double distanceBetween(Coordinate a, Coordinate b);
