#pragma once
// A map tile server on 127.0.0.1 for tests: "/tiles/<z>/<x>/<y>.png"
// answers a generated 256-pixel PNG that joins its neighbours (land, a
// river and streets laid out in world pixels), unless a tile has an answer
// of its own; anything else is 404. And the address of a closed port, for
// a network that answers nothing, and a wait for a map's tiles.

#include "Platform/Kit/MapTileLoader.h"
#include "Platform/Kit/MapView.h"
#include "support/LoopbackHTTPServer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>

namespace MapTileTest {

inline std::string pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// A tile of a made-up town: its features are placed in world pixels, so
// tiles of one zoom meet without seams.
inline QImage townTile(const Kit::MapTileKey& key, int side = Kit::MapTileLoader::tileSide)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(QColor(0xf2, 0xef, 0xe9));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    double scale = double(side) / Kit::MapTileLoader::tileSide;
    painter.scale(scale, scale);
    painter.translate(-key.x * 256.0, -key.y * 256.0);
    double worldPixels = 256.0 * double(int64_t(1) << key.zoom);
    double left = key.x * 256.0, top = key.y * 256.0;
    // Parks every 3 blocks, streets every 96 world pixels, a river winding across.
    constexpr double block = 96;
    for (double x = std::floor(left / block) * block; x < left + 256; x += block)
        for (double y = std::floor(top / block) * block; y < top + 256; y += block)
            if (int64_t(std::llround(x / block + 2 * y / block)) % 5 == 0)
                painter.fillRect(QRectF(x + 8, y + 8, block - 16, block - 16), QColor(0xc8, 0xe6, 0xb4));
    painter.setPen(QPen(QColor(0xff, 0xff, 0xff), 6));
    for (double x = std::floor(left / block) * block; x < left + 256 + block; x += block)
        painter.drawLine(QPointF(x, top - 10), QPointF(x, top + 266));
    for (double y = std::floor(top / block) * block; y < top + 256 + block; y += block)
        painter.drawLine(QPointF(left - 10, y), QPointF(left + 266, y));
    QPainterPath river;
    for (double x = left - 20; x <= left + 276; x += 4) {
        double y = worldPixels / 2 + 70 * std::sin(x / 140);
        x == left - 20 ? river.moveTo(x, y) : river.lineTo(x, y);
    }
    painter.setPen(QPen(QColor(0xaa, 0xd3, 0xdf), 22, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);
    return image;
}

class MapTileServer {
public:
    MapTileServer()
    {
        _server.setHandler([this](const QuilloryTest::ReceivedHTTPRequest& request) { return answer(request); });
    }

    std::string urlTemplate() const { return _server.url("/tiles/{z}/{x}/{y}.png"); }
    QuilloryTest::LoopbackHTTPServer& server() { return _server; }
    size_t requestCount() const { return _server.requests().size(); }

    // The tile's own answer instead of the town.
    void answerFor(const Kit::MapTileKey& key, QuilloryTest::HTTPAnswer answer)
    {
        std::lock_guard lock(_mutex);
        _answers[key] = std::move(answer);
    }
    // Every tile answered so (an empty body: the town again).
    void answerAll(QuilloryTest::HTTPAnswer answer)
    {
        std::lock_guard lock(_mutex);
        _all = std::move(answer);
    }

private:
    QuilloryTest::HTTPAnswer answer(const QuilloryTest::ReceivedHTTPRequest& request)
    {
        Kit::MapTileKey key;
        if (std::sscanf(request.path.c_str(), "/tiles/%d/%d/%d.png", &key.zoom, &key.x, &key.y) != 3 || !key.isValid())
            return {404, "text/plain", "no such tile"};
        std::lock_guard lock(_mutex);
        if (auto it = _answers.find(key); it != _answers.end())
            return it->second;
        if (_all.status != 200 || !_all.body.empty())
            return _all;
        return {200, "image/png", pngOf(townTile(key))};
    }

    std::mutex _mutex;
    std::map<Kit::MapTileKey, QuilloryTest::HTTPAnswer> _answers;
    QuilloryTest::HTTPAnswer _all;
    QuilloryTest::LoopbackHTTPServer _server;
};

// A tile address on a loopback port that nothing listens on: every request is refused.
inline std::string closedTileTemplate()
{
    return "http://127.0.0.1:" + std::to_string(QuilloryTest::freeLoopbackPort()) + "/tiles/{z}/{x}/{y}.png";
}

// Whether every tile the map shows is in the shared loader's memory.
inline bool showsAllTiles(Kit::MapView* map)
{
    for (const Kit::MapTileKey& key : map->visibleTiles())
        if (Kit::MapTileLoader::shared()->tile(key).isNull())
            return false;
    return true;
}

} // namespace MapTileTest
