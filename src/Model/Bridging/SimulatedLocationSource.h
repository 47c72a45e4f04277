#pragma once
// A location source driven by hand: tests and machines without a position
// service move the user and grant or deny following.

#include "Model/Bridging/LocationSource.h"

class SimulatedLocationSource : public LocationSource {
public:
    bool isAvailable() const override { return _available; }
    Authorization authorization() const override { return _authorization; }
    std::optional<Coordinate> currentLocation() const override { return _position; }
    void startUpdatingLocation() override { _updating = true; }
    void stopUpdatingLocation() override { _updating = false; }
    void setDelegate(LocationSourceDelegate* delegate) override { _delegate = delegate; }

    bool isUpdating() const { return _updating; }
    void setAvailable(bool available) { _available = available; }
    // Tells the delegate.
    void setAuthorization(Authorization authorization);
    // Tells the delegate.
    void moveTo(Coordinate position);
    // The position is unknown again; tells the delegate.
    void losePosition();

private:
    bool _available = true;
    bool _updating = false;
    Authorization _authorization = Authorization::NotDetermined;
    std::optional<Coordinate> _position;
    LocationSourceDelegate* _delegate = nullptr;
};
