#pragma once
// The tiles of the map: 256-point squares of the standard web map grid
// (zoom z has 2^z by 2^z of them), fetched from a tile server whose address
// is the setting "MapTileURL", a template with {z}, {x} and {y} (default the
// OpenStreetMap standard tiles; an empty setting turns tiles off). Its usage
// policy asks for an identifying User-Agent, at most two connections, the
// attribution on the map ("MapTileAttribution") and a local cache: tiles
// are kept on disk for a week before they are asked for again, and the
// newest are kept in memory.
//
// Nothing here blocks the main thread: disk reads, decoding and disk writes
// run on worker threads, requests are asynchronous, and views only ever get
// what is in memory. An answer is checked before it is used or stored: an
// HTTP status other than 200, more than a tile's bytes, data that is no
// image or an image that is no 256- or 512-pixel square reject the tile,
// which is not asked for again for five minutes. A failure of the network
// itself (no route, no name, refused, timed out) or a server asking to slow
// down stops all requests for 30 seconds, doubling to 10 minutes until an
// answer arrives; meanwhile the map shows its grid and nothing is sent.
// The first rejected tile and the first failure of the network since the
// last answer are told on stderr. Plain http
// is refused except to the loopback host. Main thread only.

#include "Platform/Core/MapTileDiskCache.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

namespace Platform {
class OperationQueue;
}

namespace Kit {

using MapTileKey = Platform::MapTileKey;

class MapTileLoader : public QObject {
public:
    static constexpr const char* TemplateKey = "MapTileURL";
    static constexpr const char* DefaultTemplate = "https://tile.openstreetmap.org/{z}/{x}/{y}.png";
    static constexpr const char* AttributionKey = "MapTileAttribution";
    static constexpr const char* DefaultAttribution = "\u00a9 OpenStreetMap contributors";
    static constexpr int tileSide = 256;
    static constexpr int maximumZoom = 19;

    struct Options {
        int connections = 2;
        int timeoutMs = 15000;
        size_t memoryTiles = 128;
        size_t waitingRequests = 64;
        uint64_t diskBytes = 64ull << 20;
        double freshSeconds = 7 * 24 * 3600;
        double rejectedRetrySeconds = 300;
        double offlineRetrySeconds = 30;
        double offlineRetryLimitSeconds = 600;
        // Seconds on a monotonic clock; none: the loader's own.
        std::function<double()> clock;
    };

    // The loader every map view draws from; none: the plain grid.
    static MapTileLoader* shared();
    static void setShared(std::unique_ptr<MapTileLoader> loader);
    // The loader of the settings, caching under <cacheHome>/quillory/tiles;
    // none when tiles are turned off or the template is unacceptable (told on stderr).
    static std::unique_ptr<MapTileLoader> configured();

    // The tile's address under the template; empty for an unacceptable
    // template (not https, nor http to the loopback host, or without {z},
    // {x} and {y}) or a key outside its zoom's grid.
    static QUrl tileUrl(const QString& urlTemplate, const MapTileKey& key);

    // `cacheFolder` empty: no disk cache.
    MapTileLoader(QString urlTemplate, QString attribution, std::string cacheFolder, Options options);
    MapTileLoader(QString urlTemplate, QString attribution, std::string cacheFolder);
    ~MapTileLoader() override;

    // Different for every loader made in the process.
    uint64_t serial() const { return _serial; }
    const QString& urlTemplate() const { return _template; }
    const QString& attribution() const { return _attribution; }
    const std::string& cacheFolder() const { return _cacheFolder; }

    // The tile when it is in memory, else a null image.
    QImage tile(const MapTileKey& key);
    // Fetches the tile unless it is in memory, on its way, recently rejected
    // or the network is out; newer requests go first.
    void request(const MapTileKey& key);
    // Whether requests are held back after a failure of the network.
    bool isHoldingBack() const;

    // Called on the main thread, once per turn of the event loop, while tiles
    // arrive; an observer that is gone is dropped.
    void addObserver(std::weak_ptr<const std::function<void()>> observer);

    struct Counts {
        int sent = 0;
        int fromDisk = 0;
        int fromNetwork = 0;
        int rejected = 0;
        int networkFailures = 0;
    };
    const Counts& counts() const { return _counts; }
    // Tiles being read, decoded or fetched.
    size_t pendingCount() const { return _loading.size(); }

private:
    struct Decoded;
    double now() const;
    void readFromDisk(const MapTileKey& key);
    void diskReadFinished(const MapTileKey& key, const std::shared_ptr<Decoded>& result);
    void sendWaiting();
    void replyFinished(QNetworkReply* reply, const MapTileKey& key);
    void decodeFinished(const MapTileKey& key, const std::shared_ptr<Decoded>& result);
    void reject(const MapTileKey& key, const QString& problem);
    void holdBack(const QString& problem);
    void store(const MapTileKey& key, QImage image);
    void tell(const QString& problem);
    void notifyObservers();

    uint64_t _serial;
    QString _template;
    QString _attribution;
    std::string _cacheFolder;
    Options _options;
    std::shared_ptr<Platform::MapTileDiskCache> _disk;
    std::unique_ptr<Platform::OperationQueue> _workers;
    QNetworkAccessManager* _network;
    QElapsedTimer _clock;
    // Tells work coming back from the workers whether the loader is still there.
    std::shared_ptr<const char> _alive = std::make_shared<const char>(0);

    std::list<MapTileKey> _recent; // most recently used first
    std::map<MapTileKey, std::pair<QImage, std::list<MapTileKey>::iterator>> _memory;
    std::set<MapTileKey> _loading;
    std::deque<MapTileKey> _waiting; // newest first
    std::map<MapTileKey, double> _rejectedUntil;
    int _inFlight = 0;
    double _holdBackUntil = 0;
    double _holdBackSeconds = 0;
    bool _rejectionTold = false;
    bool _outageTold = false;
    bool _notifyPosted = false;
    std::vector<std::weak_ptr<const std::function<void()>>> _observers;
    Counts _counts;
};

} // namespace Kit
