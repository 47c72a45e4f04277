/*
 * Keeps map tiles in a bounded memory store and brings in missing ones from a disk cache or a tile
 * server. A request first goes to a worker for the disk read and, if nothing fresh is found, into
 * a queue that feeds a limited number of connections. The reply's bytes are decoded and saved on a
 * worker before the image is stored and observers are told. A key stays in the loading set through
 * all these stages, which keeps it from being requested twice, so each way out has to remove it.
 * Failures set a time before which the key, or the whole network, is left alone.
 */
#include "Platform/Kit/MapTileLoader.h"

#include "Platform/Core/OperationQueue.h"
#include "Platform/Core/Paths.h"
#include "Platform/Core/TextHash.h"
#include "Platform/Core/UserDefaults.h"

#include <QBuffer>
#include <QHostAddress>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Kit {

namespace {

uint64_t loaderSerials = 0;

std::unique_ptr<MapTileLoader>& sharedTileLoader()
{
    static std::unique_ptr<MapTileLoader> loader;
    return loader;
}

bool isAcceptableTileUrl(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    // Only a host written as a numeric loopback address passes: QHostAddress looks up no names, so
    // plain http to localhost is refused.
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

} // namespace

// What a worker made of a tile's bytes: the image, or why there is none.
struct MapTileLoader::Decoded {
    QImage image;
    QString problem;
    bool stale = false;
};

namespace {

// The image of a tile's bytes, a 256- or 512-pixel square, checked before it is decoded.
QImage decodedTile(const std::string& bytes, QString& problem)
{
    // fromRawData shares the caller's bytes without copying, so they must outlive the reader. They
    // do, as the image is fully decoded before the return.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QSize size = reader.size();
    if (!size.isValid()) {
        problem = QStringLiteral("the answer is no image");
        return {};
    }
    if (size.width() != size.height() ||
        (size.width() != MapTileLoader::tileSide && size.width() != 2 * MapTileLoader::tileSide)) {
        problem = QStringLiteral("the image is %1 by %2 pixels").arg(size.width()).arg(size.height());
        return {};
    }
    QImage image = reader.read();
    if (image.isNull()) {
        problem = QStringLiteral("the image cannot be decoded: ") + reader.errorString();
        return {};
    }
    // QPainter draws these formats fastest, and converting here leaves the cost with the worker
    // instead of the drawing code.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

} // namespace

MapTileLoader* MapTileLoader::shared() { return sharedTileLoader().get(); }

// Destroys the former loader, so a pointer obtained from shared() earlier must not be used
// afterwards.
void MapTileLoader::setShared(std::unique_ptr<MapTileLoader> loader) { sharedTileLoader() = std::move(loader); }

std::unique_ptr<MapTileLoader> MapTileLoader::configured()
{
    Platform::UserDefaults& defaults = Platform::UserDefaults::standard();
    std::optional<std::string> setting = defaults.stringForKey(TemplateKey);
    QString urlTemplate = QString::fromStdString(setting ? *setting : DefaultTemplate).trimmed();
    if (urlTemplate.isEmpty())
        return nullptr;
    // The single tile of zoom 0 serves as a trial key, so a bad template is found here once and
    // not at every request.
    if (tileUrl(urlTemplate, {0, 0, 0}).isEmpty()) {
        std::fprintf(stderr, "quillory: the map tile address \"%s\" is not used: it must be https (http only to "
                             "this computer) and hold {z}, {x} and {y}\n",
                     urlTemplate.toLocal8Bit().constData());
        return nullptr;
    }
    std::optional<std::string> attribution = defaults.stringForKey(AttributionKey);
    // One folder per server, so that tiles of two servers never mix.
    char server[17];
    // Sixteen hex digits and the terminator fill the 17 bytes exactly. The hash covers the whole
    // trimmed template, so changing any part of it leads to another folder.
    std::snprintf(server, sizeof server, "%016llx",
                  static_cast<unsigned long long>(Platform::hashUTF8(urlTemplate.toUtf8().constData())));
    return std::make_unique<MapTileLoader>(urlTemplate,
                                           QString::fromStdString(attribution ? *attribution : DefaultAttribution),
                                           Platform::cacheHome() + "/quillory/tiles/" + server);
}

QUrl MapTileLoader::tileUrl(const QString& urlTemplate, const MapTileKey& key)
{
    if (!key.isValid() || key.zoom > maximumZoom)
        return {};
    for (const char* field : {"{z}", "{x}", "{y}"})
        if (!urlTemplate.contains(QLatin1String(field)))
            return {};
    QString text = urlTemplate;
    text.replace(QLatin1String("{z}"), QString::number(key.zoom))
        .replace(QLatin1String("{x}"), QString::number(key.x))
        .replace(QLatin1String("{y}"), QString::number(key.y));
    QUrl url(text, QUrl::StrictMode);
    return isAcceptableTileUrl(url) ? url : QUrl();
}

MapTileLoader::MapTileLoader(QString urlTemplate, QString attribution, std::string cacheFolder)
    : MapTileLoader(std::move(urlTemplate), std::move(attribution), std::move(cacheFolder), Options())
{
}

MapTileLoader::MapTileLoader(QString urlTemplate, QString attribution, std::string cacheFolder, Options options)
    : _serial(++loaderSerials),
      _template(std::move(urlTemplate)),
      _attribution(std::move(attribution)),
      _cacheFolder(std::move(cacheFolder)),
      _options(options),
      _workers(std::make_unique<Platform::OperationQueue>("MapTiles", 2)),
      _network(new QNetworkAccessManager(this))
{
    if (!_cacheFolder.empty())
        _disk = std::make_shared<Platform::MapTileDiskCache>(_cacheFolder, _options.diskBytes);
    _clock.start();
}

MapTileLoader::~MapTileLoader()
{
    // Comes first: completions that run from here on find their weak pointer expired and leave
    // this object alone.
    _alive.reset();
    // Replies still on their way are aborted with the network manager, a child of this object.
    for (QNetworkReply* reply : _network->findChildren<QNetworkReply*>())
        reply->disconnect(this);
}

double MapTileLoader::now() const
{
    return _options.clock ? _options.clock() : double(_clock.elapsed()) / 1000;
}

// A limit of 0 means that no pause has been set yet. A pause simply lapses; no timer ends it.
bool MapTileLoader::isHoldingBack() const { return _holdBackUntil > 0 && now() < _holdBackUntil; }

QImage MapTileLoader::tile(const MapTileKey& key)
{
    auto it = _memory.find(key);
    if (it == _memory.end())
        return {};
    // splice moves the list node without invalidating the iterator kept in _memory, so a lookup
    // also marks the tile as recently used at constant cost.
    _recent.splice(_recent.begin(), _recent, it->second.second);
    return it->second.first;
}

void MapTileLoader::request(const MapTileKey& key)
{
    if (!key.isValid() || key.zoom > maximumZoom || _memory.contains(key) || _loading.contains(key))
        return;
    if (auto rejected = _rejectedUntil.find(key); rejected != _rejectedUntil.end()) {
        if (now() < rejected->second)
            return;
        _rejectedUntil.erase(rejected);
    }
    _loading.insert(key);
    if (_disk)
        readFromDisk(key);
    else
        diskReadFinished(key, nullptr);
}

void MapTileLoader::readFromDisk(const MapTileKey& key)
{
    // The work captures no this: it fills the shared result on the worker, and the completion
    // reads it afterwards. It holds the disk cache by a shared pointer of its own, so the cache
    // cannot go away during a read. A missing entry leaves the image null, which counts as a miss.
    auto result = std::make_shared<Decoded>();
    auto operation = std::make_shared<Platform::Operation>(
        [disk = _disk, key, result, fresh = _options.freshSeconds] {
            std::optional<Platform::MapTileDiskCache::Entry> entry = disk->read(key);
            if (!entry)
                return;
            result->image = decodedTile(entry->bytes, result->problem);
            result->stale = entry->ageSeconds > fresh;
        });
    std::weak_ptr<const char> alive = _alive;
    operation->setCompletion([this, alive, key, result] {
        if (alive.lock())
            diskReadFinished(key, result);
    });
    _workers->addOperation(operation);
}

// A null result means that there is no disk cache. A fresh tile ends the request here. One older
// than freshSeconds is shown at once and also queued for fetching, so with the default week an
// eight-day-old tile stays on the map until its replacement arrives.
void MapTileLoader::diskReadFinished(const MapTileKey& key, const std::shared_ptr<Decoded>& result)
{
    bool found = result && !result->image.isNull();
    if (found) {
        ++_counts.fromDisk;
        store(key, result->image);
        if (!result->stale) {
            _loading.erase(key);
            return;
        }
    }
    // Not on disk, unreadable or old: from the server, unless the network is out.
    if (isHoldingBack()) {
        _loading.erase(key);
        // Keeps redraws from repeating the disk read during the pause. A stale tile needs no such
        // entry, as being in memory already stops request().
        if (!found)
            _rejectedUntil[key] = _holdBackUntil;
        return;
    }
    _waiting.push_front(key);
    while (_waiting.size() > _options.waitingRequests) {
        // The oldest waiting key is given up. It leaves _loading as well, so that a later draw can
        // ask for it again.
        _loading.erase(_waiting.back());
        _waiting.pop_back();
    }
    sendWaiting();
}

// Fills free connections from the front of the queue. It has to run after each addition and after
// each reply, as nothing else starts the next transfer.
void MapTileLoader::sendWaiting()
{
    while (_inFlight < _options.connections && !_waiting.empty() && !isHoldingBack()) {
        MapTileKey key = _waiting.front();
        _waiting.pop_front();
        QUrl url = tileUrl(_template, key);
        if (url.isEmpty()) {
            reject(key, QStringLiteral("the tile address is not acceptable"));
            continue;
        }
        QNetworkRequest request(url);
        request.setHeader(QNetworkRequest::UserAgentHeader,
                          QStringLiteral("Quillory/%1 (desktop task manager)").arg(QLatin1String(QUILLORY_VERSION)));
        request.setRawHeader("Accept", "image/png,image/*;q=0.8");
        request.setTransferTimeout(_options.timeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        QNetworkReply* reply = _network->get(request);
        ++_inFlight;
        ++_counts.sent;
        connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
            // Checking total as well stops a reply whose announced length is too great before its
            // body has arrived. The property must be set before abort(), which can emit finished,
            // and so run replyFinished, before it returns.
            if (received > qint64(Platform::MapTileDiskCache::maximumTileBytes) ||
                total > qint64(Platform::MapTileDiskCache::maximumTileBytes)) {
                reply->setProperty("tooLarge", true);
                reply->abort();
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, key] { replyFinished(reply, key); });
    }
}

void MapTileLoader::replyFinished(QNetworkReply* reply, const MapTileKey& key)
{
    --_inFlight;
    // Deletion is deferred because this runs inside a signal of the reply itself.
    reply->deleteLater();
    QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Tested first, because a reply aborted for its size can still carry status 200 and would be
    // told with the wrong reason below.
    if (reply->property("tooLarge").toBool()) {
        reject(key, QStringLiteral("the answer is larger than a tile"));
    } else if (!status.isValid()) {
        // No answer from a server at all: the network is out (or the server is).
        _loading.erase(key);
        // Has to precede the next line, which uses the _holdBackUntil that this call may move.
        holdBack(reply->errorString());
        _rejectedUntil[key] = _holdBackUntil;
    } else if (int code = status.toInt(); code == 429 || code == 503) {
        _loading.erase(key);
        holdBack(QStringLiteral("the tile server answers HTTP %1").arg(code));
        _rejectedUntil[key] = _holdBackUntil;
    } else if (code != 200 || reply->error() != QNetworkReply::NoError) {
        reject(key, QStringLiteral("the tile server answers HTTP %1").arg(code));
    } else {
        QByteArray body = reply->read(qint64(Platform::MapTileDiskCache::maximumTileBytes) + 1);
        if (body.size() > qsizetype(Platform::MapTileDiskCache::maximumTileBytes)) {
            reject(key, QStringLiteral("the answer is larger than a tile"));
        } else {
            auto result = std::make_shared<Decoded>();
            auto operation = std::make_shared<Platform::Operation>(
                [disk = _disk, key, result, bytes = body.toStdString()] {
                    result->image = decodedTile(bytes, result->problem);
                    // The server's own bytes are written, not the converted image, and only once
                    // they have proved to decode.
                    if (!result->image.isNull() && disk)
                        disk->write(key, bytes);
                });
            std::weak_ptr<const char> alive = _alive;
            operation->setCompletion([this, alive, key, result] {
                if (alive.lock())
                    decodeFinished(key, result);
            });
            _workers->addOperation(operation);
        }
    }
    sendWaiting();
}

void MapTileLoader::decodeFinished(const MapTileKey& key, const std::shared_ptr<Decoded>& result)
{
    if (result->image.isNull()) {
        reject(key, result->problem);
        return;
    }
    _loading.erase(key);
    ++_counts.fromNetwork;
    // A usable tile shows that the server is back, so the next outage starts again with the
    // shortest pause and is told again.
    _holdBackSeconds = 0;
    _outageTold = false;
    store(key, result->image);
}

void MapTileLoader::reject(const MapTileKey& key, const QString& problem)
{
    _loading.erase(key);
    ++_counts.rejected;
    _rejectedUntil[key] = now() + _options.rejectedRetrySeconds;
    // _rejectionTold is not reset, so a loader tells of one rejected tile however many follow.
    if (!std::exchange(_rejectionTold, true))
        tell(QStringLiteral("tile %1/%2/%3: %4").arg(key.zoom).arg(key.x).arg(key.y).arg(problem));
}

void MapTileLoader::holdBack(const QString& problem)
{
    ++_counts.networkFailures;
    // Transfers under way at the same time tend to fail together, and the later failures must not
    // double the pause that the first one began. With the defaults the pauses run 30, 60, 120,
    // 240, 480 and then 600 seconds.
    if (isHoldingBack())
        return;
    _holdBackSeconds = _holdBackSeconds > 0 ? std::min(_holdBackSeconds * 2, _options.offlineRetryLimitSeconds)
                                            : _options.offlineRetrySeconds;
    _holdBackUntil = now() + _holdBackSeconds;
    // Not on disk, so not asked for again (not even on disk) until the pause ends.
    for (const MapTileKey& key : _waiting) {
        _loading.erase(key);
        _rejectedUntil[key] = _holdBackUntil;
    }
    _waiting.clear();
    if (!std::exchange(_outageTold, true))
        tell(problem + QStringLiteral("; the map shows its grid"));
}

void MapTileLoader::tell(const QString& problem)
{
    std::fprintf(stderr, "quillory: map tiles: %s\n", problem.toLocal8Bit().constData());
}

void MapTileLoader::store(const MapTileKey& key, QImage image)
{
    if (auto it = _memory.find(key); it != _memory.end()) {
        it->second.first = std::move(image);
        _recent.splice(_recent.begin(), _recent, it->second.second);
    } else {
        _recent.push_front(key);
        _memory.emplace(key, std::make_pair(std::move(image), _recent.begin()));
        // The map entry goes first, while the list node holding its key still exists. With the
        // default of 128 tiles, storing one more drops the tile that has gone unused longest.
        while (_memory.size() > _options.memoryTiles) {
            _memory.erase(_recent.back());
            _recent.pop_back();
        }
    }
    notifyObservers();
}

void MapTileLoader::addObserver(std::weak_ptr<const std::function<void()>> observer)
{
    std::erase_if(_observers, [](const auto& held) { return held.expired(); });
    _observers.push_back(std::move(observer));
}

void MapTileLoader::notifyObservers()
{
    if (_notifyPosted)
        return;
    _notifyPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the calls, so that a tile stored during them posts a new round.
            _notifyPosted = false;
            std::erase_if(_observers, [](const auto& held) { return held.expired(); });
            // Goes over a copy because an observer may call addObserver, which changes _observers.
            for (const auto& held : std::vector(_observers))
                if (auto observer = held.lock())
                    (*observer)();
        },
        Qt::QueuedConnection);
}

} // namespace Kit
