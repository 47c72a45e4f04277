// Map tiles over a tile server on 127.0.0.1: the addresses a template
// gives, tiles fetched once and kept on disk for the next run, answers that
// are no tiles rejected and not asked for again, a closed network or a
// busy server holding all requests back (nothing is sent meanwhile), a
// server that never answers holding nothing up, and the map view drawing
// the tiles it has over the grid, which shows where one is missing.

#include "Platform/Kit/MapTileLoader.h"
#include "Platform/Kit/MapView.h"
#include "Platform/Kit/SystemColor.h"
#include "support/DatabaseTestSupport.h"
#include "support/KitTestSupport.h"
#include "support/MapTileServer.h"
#include "support/PixelSupport.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Kit::MapTileKey;
using Kit::MapTileLoader;
using QuilloryTest::HTTPAnswer;

// An upper limit only: the waits return as soon as their condition holds, so a passing test does
// not take this long.
constexpr int tileWaitMs = 20000;

// Gives each test its own cache folder, tile server and clock. Loaders read all three, so a loader
// must be gone before the fixture is; those held in local variables are, and a shared one has to
// be cleared by the test.
class MapTiles : public ::testing::Test {
protected:
    void SetUp() override { KitTest::startApplication(); }
    // A loader whose pauses run on the test's clock.
    std::unique_ptr<MapTileLoader> loaderFor(const std::string& urlTemplate)
    {
        MapTileLoader::Options options;
        // Read through the fixture at every call, so adding to seconds lets a pause run out
        // without waiting for it.
        options.clock = [this] { return seconds; };
        // Every loader of one test gets the same folder, which is how a second loader plays the
        // part of a later run.
        return std::make_unique<MapTileLoader>(QString::fromStdString(urlTemplate), QStringLiteral("Test tiles"),
                                               cache.path() + "/tiles", options);
    }
    static void requestAll(MapTileLoader& loader, const std::vector<MapTileKey>& keys)
    {
        for (const MapTileKey& key : keys)
            loader.request(key);
    }
    static bool settled(MapTileLoader& loader)
    {
        // Runs the event loop while it waits, which the network answers need. It returns true at
        // once when nothing is pending, so it proves nothing about requests that were not taken
        // up.
        return QTest::qWaitFor([&] { return loader.pendingCount() == 0; }, tileWaitMs);
    }

    double seconds = 1000;
    DatabaseTest::TempFolder cache;
    MapTileTest::MapTileServer tiles;
};

TEST(MapTileAddress, IsMadeOnlyFromAnAcceptableTemplateAndAKeyInItsGrid)
{
    const struct {
        const char* urlTemplate;
        // Zoom z has 2^z tiles a side, so at zoom 3 x ends at 7 and {3, 8, 0} is one past the
        // grid.
        MapTileKey key;
        const char* url; // empty: none
    } cases[] = {
        {"https://tile.example.org/{z}/{x}/{y}.png", {3, 5, 7}, "https://tile.example.org/3/5/7.png"},
        {"https://tiles.example.org/base?x={x}&y={y}&zoom={z}", {1, 1, 0}, "https://tiles.example.org/base?x=1&y=0&zoom=1"},
        {"http://127.0.0.1:8080/{z}/{x}/{y}.png", {0, 0, 0}, "http://127.0.0.1:8080/0/0/0.png"},
        {"http://[::1]/{z}/{x}/{y}.png", {0, 0, 0}, "http://[::1]/0/0/0.png"},
        {"http://tile.example.org/{z}/{x}/{y}.png", {0, 0, 0}, ""},
        {"file:///etc/{z}/{x}/{y}", {0, 0, 0}, ""},
        {"https://tile.example.org/{z}/{x}.png", {0, 0, 0}, ""},
        {"https:///{z}/{x}/{y}.png", {0, 0, 0}, ""},
        {"https://tile.example.org/{z}/{x}/{y}.png", {3, 8, 0}, ""},
        {"https://tile.example.org/{z}/{x}/{y}.png", {MapTileLoader::maximumZoom + 1, 0, 0}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MapTileLoader::tileUrl(QString::fromLatin1(c.urlTemplate), c.key).toString().toStdString(), c.url)
            << c.urlTemplate;
}

TEST_F(MapTiles, AreFetchedOnceWithTheProgramsNameAndComeFromTheDiskInALaterRun)
{
    const std::vector<MapTileKey> keys{{2, 0, 0}, {2, 1, 0}, {2, 2, 1}, {2, 3, 3}, {5, 17, 9}};
    {
        auto loader = loaderFor(tiles.urlTemplate());
        int arrivals = 0;
        auto observer = std::make_shared<const std::function<void()>>([&] { ++arrivals; });
        loader->addObserver(observer);
        requestAll(*loader, keys);
        // Asked for again while the first requests are still open: the count of fromNetwork below
        // shows that the two were merged and each tile was fetched once.
        requestAll(*loader, keys);
        ASSERT_TRUE(settled(*loader));
        EXPECT_EQ(loader->counts().fromNetwork, int(keys.size()));
        // A waiting check, since the observer may be told after the last request is done, and one
        // call may stand for several tiles.
        EXPECT_TRUE(QTest::qWaitFor([&] { return arrivals >= 1; }, tileWaitMs)) << "the observer hears of the tiles";
        for (const MapTileKey& key : keys)
            EXPECT_EQ(loader->tile(key).size(), QSize(256, 256)) << key.zoom << "/" << key.x << "/" << key.y;
        requestAll(*loader, keys);
        EXPECT_EQ(loader->pendingCount(), 0u) << "tiles in memory are not asked for again";
        EXPECT_EQ(tiles.requestCount(), keys.size());
        // rfind with position 0 can match only at the start, so a result of 0 means the header
        // begins with the prefix.
        for (const auto& request : tiles.server().requests())
            EXPECT_EQ(request.headers.at("user-agent").rfind("Quillory/", 0), 0u) << request.headers.at("user-agent");
    }
    // A later run, with the network out: the tiles are on disk.
    {
        // A new loader starts with nothing in memory, and its address cannot be reached, so the
        // tiles can only come from the folder the first loader filled.
        auto loader = loaderFor(MapTileTest::closedTileTemplate());
        requestAll(*loader, keys);
        ASSERT_TRUE(settled(*loader));
        EXPECT_EQ(loader->counts().fromDisk, int(keys.size()));
        EXPECT_EQ(loader->counts().sent, 0);
        EXPECT_FALSE(loader->tile(keys.back()).isNull());
    }
    // A week later the first tile is asked for again, and shown from the disk meanwhile.
    std::filesystem::last_write_time(cache.path() + "/tiles/2/0/0.tile",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 8));
    // The file of {2, 0, 0} now has a write time eight days back. The age is taken from the file,
    // as the test's own clock has not moved.
    auto loader = loaderFor(tiles.urlTemplate());
    requestAll(*loader, keys);
    ASSERT_TRUE(settled(*loader));
    // The aged tile counts here as well as in fromNetwork: it is first served from the disk and
    // then fetched anew, so five keys give five disk reads and one request.
    EXPECT_EQ(loader->counts().fromDisk, int(keys.size()));
    EXPECT_EQ(loader->counts().fromNetwork, 1);
    EXPECT_EQ(tiles.requestCount(), keys.size() + 1);
    EXPECT_EQ(tiles.server().requests().back().path, "/tiles/2/0/0.png");
}

TEST_F(MapTiles, AnswersThatAreNoTilesAreRejectedNotStoredAndNotAskedForAgain)
{
    // The keys differ in x and share zoom 3 and y 0, so each bad answer has its own tile and its
    // own file, 3/x/0.tile, to look for afterwards.
    const struct {
        const char* what;
        MapTileKey key;
        HTTPAnswer answer;
    } rejected[] = {
        {"not found", {3, 0, 0}, {404, "text/plain", "missing"}},
        {"server error", {3, 1, 0}, {500, "text/plain", "oops"}},
        {"not an image", {3, 2, 0}, {200, "image/png", "\x89PNG but not really"}},
        {"too small", {3, 3, 0}, {200, "image/png", MapTileTest::pngOf(MapTileTest::townTile({3, 3, 0}, 100))}},
        {"not square", {3, 4, 0}, {200, "image/png", MapTileTest::pngOf(QImage(256, 128, QImage::Format_RGB32))}},
        {"larger than a tile", {3, 5, 0}, {200, "image/png", std::string((1 << 20) + 10, 'x')}},
    };
    for (const auto& c : rejected)
        tiles.answerFor(c.key, c.answer);
    // A 512-pixel tile (for dense screens) is a tile.
    tiles.answerFor({3, 6, 0}, {200, "image/png", MapTileTest::pngOf(MapTileTest::townTile({3, 6, 0}, 512))});
    auto loader = loaderFor(tiles.urlTemplate());
    for (const auto& c : rejected)
        loader->request(c.key);
    loader->request({3, 6, 0});
    ASSERT_TRUE(settled(*loader));
    EXPECT_EQ(loader->counts().rejected, int(std::size(rejected)));
    EXPECT_FALSE(loader->isHoldingBack()) << "a bad tile is no reason to stop the others";
    EXPECT_EQ(loader->tile({3, 6, 0}).size(), QSize(512, 512));
    size_t asked = tiles.requestCount();
    for (const auto& c : rejected) {
        EXPECT_TRUE(loader->tile(c.key).isNull()) << c.what;
        EXPECT_FALSE(std::filesystem::exists(cache.path() + "/tiles/3/" + std::to_string(c.key.x) + "/0.tile"))
            << c.what;
        // The clock has not moved since the rejection, so this must be dropped at once: nothing
        // becomes pending and the server's count stays.
        loader->request(c.key);
    }
    EXPECT_EQ(loader->pendingCount(), 0u);
    EXPECT_EQ(tiles.requestCount(), asked) << "rejected tiles wait before they are asked for again";
    // Just past the 300 seconds a rejected tile has to wait. Only one of them is asked for next,
    // hence one more request at the server.
    seconds += 301;
    loader->request({3, 0, 0});
    ASSERT_TRUE(settled(*loader));
    EXPECT_EQ(tiles.requestCount(), asked + 1) << "five minutes later";
}

TEST_F(MapTiles, AClosedNetworkHoldsEveryRequestBackYetTheDiskCacheStillServes)
{
    // One tile on disk from an earlier run.
    {
        auto loader = loaderFor(tiles.urlTemplate());
        loader->request({4, 1, 1});
        ASSERT_TRUE(settled(*loader));
    }
    auto loader = loaderFor(MapTileTest::closedTileTemplate());
    std::vector<MapTileKey> keys;
    // Row 2, while the tile stored above is in row 1, so none of these sixteen can be served from
    // the disk.
    for (int x = 0; x < 16; ++x)
        keys.push_back({4, x, 2});
    requestAll(*loader, keys);
    ASSERT_TRUE(settled(*loader));
    EXPECT_TRUE(loader->isHoldingBack());
    // Two requests may be under way together, so both can fail before the loader stops; the other
    // fourteen are dropped without being sent.
    EXPECT_LE(loader->counts().sent, 2) << "the first failures stop the rest";
    int sent = loader->counts().sent;
    // While held back, asking again (every redraw does) sends nothing and reads nothing from disk.
    requestAll(*loader, keys);
    EXPECT_EQ(loader->pendingCount(), 0u);
    loader->request({4, 1, 1});
    ASSERT_TRUE(settled(*loader));
    EXPECT_FALSE(loader->tile({4, 1, 1}).isNull()) << "cached tiles show without the network";
    EXPECT_EQ(loader->counts().sent, sent);

    // The pause: 30 seconds, then twice as long after each failure.
    for (double pause : {30.0, 60.0, 120.0}) {
        // One second short of the pause nothing may go out; two seconds more is one second past
        // it, and a request is tried. It fails at that clock time and starts the next pause, twice
        // as long. The test clock stands still while the loader settles, so each round counts from
        // exactly that failure.
        seconds += pause - 1;
        requestAll(*loader, keys);
        EXPECT_EQ(loader->counts().sent, sent) << "within " << pause << " s";
        seconds += 2;
        requestAll(*loader, keys);
        ASSERT_TRUE(settled(*loader));
        EXPECT_GT(loader->counts().sent, sent) << "after " << pause << " s";
        EXPECT_TRUE(loader->isHoldingBack());
        sent = loader->counts().sent;
    }
}

TEST_F(MapTiles, AServerAskingToSlowDownHoldsRequestsBackUntilItAnswersAgain)
{
    tiles.answerAll({503, "text/plain", "busy"});
    auto loader = loaderFor(tiles.urlTemplate());
    const std::vector<MapTileKey> keys{{1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 1}};
    requestAll(*loader, keys);
    ASSERT_TRUE(settled(*loader));
    EXPECT_TRUE(loader->isHoldingBack());
    // A 503 is about the server and not the tile: it is not counted as a rejection and pauses all
    // requests, whereas the 500 in the test above set aside just its own tile.
    EXPECT_EQ(loader->counts().rejected, 0);
    EXPECT_LE(tiles.requestCount(), 2u);
    tiles.answerAll({});
    // One second past the first pause of 30. All four tiles then arrive, including those already
    // answered with 503, so such an answer leaves no wait on the tile itself.
    seconds += 31;
    requestAll(*loader, keys);
    ASSERT_TRUE(settled(*loader));
    EXPECT_EQ(loader->counts().fromNetwork, 4);
    EXPECT_FALSE(loader->isHoldingBack());
}

TEST_F(MapTiles, AServerThatNeverAnswersHoldsNothingUpAndALoaderGoesWithRequestsUnanswered)
{
    // Declared before the loader, so the server is still there when the loader is destroyed with
    // its requests open.
    QuilloryTest::LoopbackHTTPServer stalled(true);
    auto loader = loaderFor(stalled.url("/{z}/{x}/{y}.png"));
    requestAll(*loader, {{1, 0, 0}, {1, 1, 0}, {1, 0, 1}});
    // The calls came back at once; the event loop goes on while the requests hang.
    EXPECT_EQ(stalled.waitForRequests(2, std::chrono::milliseconds(0)).size(), 0u);
    // Two of the three requests reach the server and the third waits its turn, yet all three count
    // as pending.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.requests().size() == 2; }, tileWaitMs));
    EXPECT_EQ(loader->pendingCount(), 3u);
    EXPECT_TRUE(loader->tile({1, 0, 0}).isNull());
    // Destroys the loader in the middle of its requests; the event processing after it delivers
    // whatever is still queued, which must no longer touch the loader.
    loader.reset();
    QCoreApplication::processEvents();
}

TEST_F(MapTiles, TheMapViewDrawsTheTilesItHasOverTheGridThatShowsWhereOneIsMissing)
{
    // The view shows the whole world at zoom 1: four tiles, one of which the server lacks.
    tiles.answerFor({1, 1, 0}, {404, "text/plain", "missing"});
    // The map view takes its tiles from the shared loader, so this has to be in place before the
    // view first draws.
    MapTileLoader::setShared(loaderFor(tiles.urlTemplate()));
    auto window = KitTest::shownWindow({100, 100, 512, 512});
    auto map = ZFoundation::adopt(new Kit::MapView(window->contentView()->bounds()));
    window->contentView()->addSubview(map.get());
    // The whole world across 512 units is two tiles of 256 each way, which is zoom 1 and four
    // tiles.
    map->setVisibleMapRect({0, 0, Kit::MapProjection::worldSize, Kit::MapProjection::worldSize});
    EXPECT_EQ(map->tileZoom(), 1);
    EXPECT_EQ(map->visibleTiles().size(), 4u);
    QCoreApplication::processEvents();
    MapTileLoader* loader = MapTileLoader::shared();
    // Nothing is pending before the view has asked for its tiles either, so the count of three
    // fetched tiles, four less the missing one, is needed to know that loading is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->pendingCount() == 0 && loader->counts().fromNetwork == 3; },
                                tileWaitMs));
    QCoreApplication::processEvents();
    QImage picture = window->host()->grab().toImage();
    // The grabbed image is in device pixels, so on a dense screen it is wider than 512 and the
    // sample points have to be scaled.
    double ratio = double(picture.width()) / 512;
    QColor background = Kit::SystemColor::controlBackground().qColor();
    // A point of land in each tile: the missing tile's quarter shows the view's background instead.
    const struct {
        int x, y;
        bool tile;
    } samples[] = {{40, 150, true}, {300, 150, false}, {40, 450, true}, {300, 450, true}};
    for (const auto& s : samples) {
        // Division picks the tile and the remainder the pixel in it: (300, 450) is tile {1, 1, 1}
        // at (44, 194), and (300, 150) falls in the missing tile {1, 1, 0}.
        QImage expected = loader->tile({1, s.x / 256, s.y / 256});
        int px = int(s.x * ratio), py = int(s.y * ratio);
        if (s.tile)
            EXPECT_TRUE(KitTest::pixelIs(picture, px, py, expected.pixelColor(s.x % 256, s.y % 256), 12))
                << KitTest::describePixel(picture, px, py);
        else
            EXPECT_TRUE(KitTest::pixelIs(picture, px, py, background, 4)) << KitTest::describePixel(picture, px, py);
    }
    map->removeFromSuperview();
    window->orderOut();
    // The shared loader would otherwise outlive the test, with a clock that reads the fixture's
    // seconds. The view is taken out of the window first, so nothing draws from the loader any
    // more.
    MapTileLoader::setShared(nullptr);
}

} // namespace
