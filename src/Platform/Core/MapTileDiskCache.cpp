/*
 * Stores each tile as a file whose path is derived from its key, and takes the tile's age from the
 * file's modification time. Reading takes no lock and treats every failure as a missing tile.
 * Writing fills a temporary file without the lock, then takes it to rename the file, update the
 * running total and, if the limit is passed, trim the oldest tiles.
 */
#include "Platform/Core/MapTileDiskCache.h"

#include "Platform/Core/Paths.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace Platform {

namespace {

constexpr const char* tileFileExtension = ".tile";

std::atomic<uint64_t> temporaryTileCounter{0};

double secondsSinceWritten(const fs::file_time_type& written)
{
    auto age = fs::file_time_type::clock::now() - written;
    // A file time ahead of the clock, as after the clock was set back, counts as age zero.
    return std::max(0.0, std::chrono::duration<double>(age).count());
}

} // namespace

bool MapTileKey::isValid() const
{
    // Must come before the shift, which needs a small, non-negative zoom. Zoom 0 has the single
    // tile 0/0; zoom 3 allows x and y from 0 to 7.
    if (zoom < 0 || zoom > MapTileDiskCache::maximumZoom)
        return false;
    int64_t side = int64_t(1) << zoom;
    return x >= 0 && y >= 0 && x < side && y < side;
}

MapTileDiskCache::MapTileDiskCache(std::string folder, uint64_t byteLimit)
    : _folder(std::move(folder)), _byteLimit(byteLimit)
{
}

std::string MapTileDiskCache::pathFor(const MapTileKey& key) const
{
    return _folder + "/" + std::to_string(key.zoom) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y) +
           tileFileExtension;
}

std::optional<MapTileDiskCache::Entry> MapTileDiskCache::read(const MapTileKey& key) const
{
    if (!key.isValid())
        return std::nullopt;
    std::string path = pathFor(key);
    std::error_code ec;
    // Does not follow a symbolic link, so a link standing in a tile's place reads as missing.
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return std::nullopt;
    uintmax_t size = fs::file_size(path, ec);
    fs::file_time_type written = fs::last_write_time(path, ec);
    // A failed file_size answers the largest uintmax_t, so the upper bound catches it even though
    // last_write_time has since overwritten ec.
    if (ec || size == 0 || size > maximumTileBytes)
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    Entry entry;
    entry.bytes.resize(size_t(size));
    if (!file.read(entry.bytes.data(), std::streamsize(size)))
        return std::nullopt;
    entry.ageSeconds = secondsSinceWritten(written);
    return entry;
}

bool MapTileDiskCache::write(const MapTileKey& key, const std::string& bytes)
{
    if (!key.isValid() || bytes.empty() || bytes.size() > maximumTileBytes)
        return false;
    std::string path = pathFor(key);
    if (!makeDirectories(fs::path(path).parent_path().string()))
        return false;
    // The process id and the counter keep writers of the same tile, in other threads or processes,
    // from sharing a temporary file. It lies in the tile's own folder, so the rename stays within
    // one directory.
    std::string temporary = path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(++temporaryTileCounter);
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(bytes.data(), std::streamsize(bytes.size())) || !file.flush()) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    // The size replaced, the rename and the count change under one lock: a
    // writer of the same tile, or a trim removing it, between them would
    // have the old file subtracted twice and the count fall behind the disk.
    std::lock_guard lock(_mutex);
    std::error_code ec;
    uintmax_t replaced = fs::exists(path, ec) ? fs::file_size(path, ec) : 0;
    fs::rename(temporary, path, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    // The first count runs after the rename and so already includes the new tile. Later writes
    // only adjust it: a total of 1000 with a 30-byte tile replaced by 50 bytes becomes 1020.
    if (!_total)
        _total = storedBytes();
    else
        _total = *_total - std::min<uint64_t>(*_total, replaced) + bytes.size();
    // Trimming below the limit leaves room, so the next write does not scan the folder again. With
    // a limit of 1000, a total of 1010 is cut to 750 or less.
    if (*_total > _byteLimit)
        _total = trimTo(_byteLimit / 4 * 3);
    return true;
}

uint64_t MapTileDiskCache::storedBytes() const
{
    uint64_t total = 0;
    std::error_code ec;
    // A folder that does not exist yet sets ec, and the answer is 0. Temporary files are left out,
    // since the extension of "5.tile.part-81-2" is ".part-81-2".
    for (fs::recursive_directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == tileFileExtension)
            total += it->file_size(ec);
    return total;
}

// Called by write with the lock held. The total is summed afresh from the disk, which also picks
// up tiles written by other processes.
uint64_t MapTileDiskCache::trimTo(uint64_t target)
{
    struct Stored {
        fs::path path;
        fs::file_time_type written;
        uint64_t size;
    };
    std::vector<Stored> tiles;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // Younger temporary files are kept, as another thread may still be filling one outside the
        // lock.
        if (it->path().extension() != tileFileExtension) {
            // A temporary file left by a write that never finished.
            if (it->path().filename().string().find(".part-") != std::string::npos &&
                secondsSinceWritten(it->last_write_time(ec)) > 60)
                fs::remove(it->path(), ec);
            continue;
        }
        Stored tile{it->path(), it->last_write_time(ec), it->file_size(ec)};
        total += tile.size;
        tiles.push_back(std::move(tile));
    }
    // Order is by time of writing; reading a tile does not make it newer.
    std::sort(tiles.begin(), tiles.end(), [](const Stored& a, const Stored& b) { return a.written < b.written; });
    for (const Stored& tile : tiles) {
        if (total <= target)
            break;
        // A tile that could not be removed still counts, and the loop goes on to the next oldest.
        if (fs::remove(tile.path, ec))
            total -= std::min(total, tile.size);
    }
    return total;
}

} // namespace Platform
