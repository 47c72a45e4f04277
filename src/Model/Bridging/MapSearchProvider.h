#pragma once
// Finds places for a typed text on the map. The default provider finds
// nothing; the system-services layer installs the real one. Completions
// run on the main thread from the event loop, never inside `start`, and
// not at all after `cancel`.

#include "Model/LocationMonitor.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One place as a search answers it; empty parts are unknown.
struct MapPlace {
    std::u16string name;
    Coordinate coordinate{0, 0};
    // Metres; 0 when the place has no extent.
    double radius = 0;
    std::u16string locality;
    std::u16string administrativeArea;
    std::u16string country;
};

class MapSearchProvider {
public:
    // Nullopt: the search failed (no network, a bad answer); the caller keeps what it had.
    using Completion = std::function<void(std::optional<std::vector<MapPlace>>)>;
    using Ticket = uint64_t;

    virtual ~MapSearchProvider() = default;
    virtual Ticket start(const std::u16string& query, Completion completion) = 0;
    // Unknown or finished tickets are ignored.
    virtual void cancel(Ticket ticket) = 0;

    // The installed provider; one that finds nothing when none is.
    static MapSearchProvider* shared();
    static void setShared(std::unique_ptr<MapSearchProvider> provider);
};
