#pragma once
// Map tiles kept on disk between runs, one file a tile:
// <folder>/<zoom>/<x>/<y>.tile, folders made with mode 0700. A tile is
// written whole (a temporary file renamed over the old one), so a reader
// sees the old bytes or the new, never a part. The folder is held to its
// byte limit: once a write takes it over, the oldest tiles are removed
// until it holds three quarters of the limit. A read answers the bytes and
// how long ago they were written. A file larger than a tile can be, or a
// key outside its zoom's grid, reads as missing and is never written.
// Safe from several threads: the files are the only shared state, besides
// the running total of bytes: a lock guards it with the renames it counts.

#include <compare>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

namespace Platform {

struct MapTileKey {
    int zoom = 0;
    int x = 0;
    int y = 0;
    auto operator<=>(const MapTileKey&) const = default;
    // Whether x and y lie in the zoom's grid of 2^zoom by 2^zoom tiles.
    bool isValid() const;
};

class MapTileDiskCache {
public:
    static constexpr size_t maximumTileBytes = 1 << 20;
    static constexpr int maximumZoom = 24;

    MapTileDiskCache(std::string folder, uint64_t byteLimit);

    const std::string& folder() const { return _folder; }
    uint64_t byteLimit() const { return _byteLimit; }

    struct Entry {
        std::string bytes;
        double ageSeconds = 0;
    };
    std::optional<Entry> read(const MapTileKey& key) const;
    bool write(const MapTileKey& key, const std::string& bytes);
    // The bytes the tiles take now, counted on disk.
    uint64_t storedBytes() const;

private:
    std::string pathFor(const MapTileKey& key) const;
    // Removes the oldest tiles until at most `target` bytes are left; answers what is left.
    uint64_t trimTo(uint64_t target);

    std::string _folder;
    uint64_t _byteLimit;
    std::mutex _mutex;
    // The bytes on disk as counted at the first write, plus those written since.
    std::optional<uint64_t> _total;
};

} // namespace Platform
