#pragma once
// A view that can switch off hover tracking in itself and all its descendants
// (the graph view while it pans or drags).

#include <string>

namespace Kit {
class View;
}

class TrackingAreasDisabler {
public:
    virtual ~TrackingAreasDisabler() = default;
    virtual bool trackingAreasDisabled() const = 0;
};

// Posted with no object whenever a disabler's answer may have changed.
inline const std::string TrackingAreaDisablerDidChangeNotification = "TrackingAreaDisablerDidChange";

// The view itself or the nearest superview that is a disabler; null when none is.
TrackingAreasDisabler* trackingAreasDisabler(const Kit::View* view);
