// The location map editor over a real database, driven by pointer events
// through the window: which handle a press takes, a drag of the edge handle
// setting the radius (held to 100 ... 50 000 metres) with one commit on
// release, a press beside the handles panning and committing nothing.
// Pictures of the editor over tiles from a tile server on 127.0.0.1, and
// with the network closed (the plain grid), light and dark.

#include "Components/Locations/LocationViewController.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/LocationsTestSupport.h"
#include "support/MapTileServer.h"
#include "support/PixelSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using State = TagLocationOverlayRenderer::State;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Checks how pointer drags on a map change a stored location's region and how many commits they
// cost. The fixture stores one location of radius 1000, shows its editor in a 480 by 360 window
// and sets the commit counter to zero. Handle positions come from the renderer's square in map
// points, turned into view points; presses go to the map view, and results are read from the
// location, the counter and the database. The picture tests put their own shared tile loader in
// place and clear it at the end.
class LocationMapEditor : public LocationsTest::LocationsFixture, public ::testing::WithParamInterface<Kit::Appearance> {
protected:
    // The base goes first because it provides the facade and the counter used here. The commit
    // stands before the reset, or the set-up's own commit would show in the tests' counts.
    void SetUp() override
    {
        LocationsFixture::SetUp();
        office = storedLocation(u"Office", 52.52, 13.40);
        office->setRadius(1000);
        ASSERT_TRUE(facade->commitChanges());
        commits->count = 0;
        window = KitTest::shownWindow({100, 100, 480, 360});
        editor = adopt(new LocationViewController());
        editor->setLocation(office);
        Kit::View* map = editor->view();
        map->setFrame(window->contentView()->bounds());
        window->contentView()->addSubview(map);
        editor->updateOverlay();
        window->layoutIfNeeded();
    }
    // The reverse of SetUp: the view leaves the window before the editor is let go, and the base,
    // where the location came from, goes last.
    void TearDown() override
    {
        editor->view()->removeFromSuperview();
        editor = nullptr;
        window->orderOut();
        window = nullptr;
        LocationsFixture::TearDown();
    }
    // Where a map point is in the map view.
    Kit::Point onMap(Kit::Point mapPoint) { return editor->mapView()->viewPointForMapPoint(mapPoint); }
    // Worked out anew from the renderer's square on each call, so a position kept from before a
    // drag or a zoom is stale afterwards.
    Kit::Point edgeHandle() { return onMap({renderer()->boundingMapRect().maxX(), renderer()->boundingMapRect().midY()}); }
    Kit::Point centreHandle() { return onMap({renderer()->boundingMapRect().midX(), renderer()->boundingMapRect().midY()}); }
    TagLocationOverlayRenderer* renderer() { return editor->renderer(); }
    // Takes view points. The pointer reaches the end by way of the middle, so the editor gets two
    // moves between press and release, and waiting events are handled before the caller checks
    // anything.
    void dragFrom(Kit::Point from, Kit::Point to)
    {
        Kit::View* map = editor->mapView();
        KitTest::press(map, from);
        KitTest::drag(map, {(from.x + to.x) / 2, (from.y + to.y) / 2});
        KitTest::drag(map, to);
        KitTest::release(map, to);
        QCoreApplication::processEvents();
    }

    LocationWrapper* office = nullptr;
    ObjPtr<Kit::Window> window;
    ObjPtr<LocationViewController> editor;
};

TEST_F(LocationMapEditor, TheEdgeHandleWinsWhereTheHandlesOverlapAndPressesBesideThemTakeNeither)
{
    Kit::MapView* map = editor->mapView();
    ASSERT_NE(renderer(), nullptr);
    // View points per map point, so 11 / z is 11 points on the screen at whatever zoom.
    double z = map->zoomScale();
    Kit::Rect square = renderer()->boundingMapRect();
    // The region fills the view but a tenth on each side.
    EXPECT_NEAR(map->viewRectForMapRect(square).height(), map->bounds().height() / 1.2, 1);
    Kit::Point centre{square.midX(), square.midY()}, edge{square.maxX(), square.midY()};
    // The handles are squares, not discs: 11 points off on both axes is about 15.6 from the middle
    // and still hits, while 13 along one axis misses. The rim away from the edge handle takes
    // nothing.
    const std::pair<Kit::Point, State> cases[] = {
        {edge, State::resizing},
        {{edge.x - 11 / z, edge.y + 11 / z}, State::resizing},
        {centre, State::moving},
        {{centre.x + 11 / z, centre.y}, State::moving},
        {{centre.x + 13 / z, centre.y}, State::normal},
        {{square.midX(), square.minY()}, State::normal},
    };
    for (auto [point, state] : cases)
        EXPECT_EQ(renderer()->hitTest(point, z), state) << point.x << ", " << point.y;
    // Zoomed out until the disc is narrower than a handle: the edge handle still wins at the edge.
    double far = 24.0 / (square.width() / 2) / 4;
    // At this zoom the disc's radius is 24 / 4 = 6 points, so each handle's middle lies inside the
    // other's square.
    EXPECT_EQ(renderer()->hitTest(edge, far), State::resizing);
    EXPECT_EQ(renderer()->hitTest(centre, far), State::resizing) << "the squares overlap: the edge one is tested first";
}

TEST_F(LocationMapEditor, DraggingTheEdgeHandleSetsTheRadiusHeldToItsBoundsWithOneCommitEach)
{
    Kit::Point edge = edgeHandle(), centre = centreHandle();
    // Half-way to the centre: about half the radius.
    dragFrom(edge, {(edge.x + centre.x) / 2, edge.y});
    EXPECT_NEAR(office->radius(), 500, 15);
    EXPECT_EQ(commits->count, 1);
    EXPECT_EQ(renderer()->state(), State::normal);
    // Compared in tens of metres, so the digits after that don't matter: a radius of 503 gives
    // 50.0 on both sides.
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(), "SELECT round(radius / 10) FROM locations"),
              QString::number(std::round(office->radius() / 10), 'f', 1).toStdString() + "\n");

    // Onto the centre: the least radius.
    dragFrom(edgeHandle(), centreHandle());
    EXPECT_EQ(office->radius(), 100.0);
    EXPECT_EQ(commits->count, 2);
    // Far out, after zooming out with the wheel so that the pointer can go far enough.
    Kit::MapView* map = editor->mapView();
    // A negative inset widens the rect by 300 widths on each side. The radius is 100 by now and
    // the width 200 metres, so the rect reaches about 60 000 metres either way and the drag can
    // pass the upper bound.
    map->setVisibleMapRect(renderer()->boundingMapRect().insetBy(-renderer()->boundingMapRect().width() * 300, 0));
    // The disc is now about a point wide and both handles lie on nearly the same spot; the press
    // resizes because the edge handle is tested first.
    dragFrom(edgeHandle(), {map->bounds().width() - 2, edgeHandle().y});
    EXPECT_EQ(office->radius(), 50000.0);
    EXPECT_EQ(commits->count, 3);
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(), "SELECT radius FROM locations"), "50000.0\n");
}

TEST_F(LocationMapEditor, ThePressBesideTheHandlesPansAndCommitsNothingTheCentreHandleMovesTheRegion)
{
    Kit::MapView* map = editor->mapView();
    Kit::Rect before = map->visibleMapRect();
    // Close to a corner, away from both handles. Dragging 40 points to the right uncovers what lay
    // to the left, so the visible rect's left side drops by 40 / zoom.
    dragFrom({20, 20}, {60, 50});
    EXPECT_EQ(commits->count, 0);
    EXPECT_NEAR(map->visibleMapRect().minX(), before.minX() - 40 / map->zoomScale(), 1e-6) << "the map panned";
    EXPECT_NEAR(office->coordinate().latitude, 52.52, 1e-9);

    Kit::Point centre = centreHandle();
    Kit::Point target{centre.x - 50, centre.y + 30};
    // Converted before the drag, because the result depends on what the map shows at the time.
    Kit::Point targetOnMap = map->mapPointForViewPoint(target);
    dragFrom(centre, target);
    EXPECT_EQ(commits->count, 1);
    Kit::GeoCoordinate wanted = Kit::MapProjection::coordinateForMapPoint(targetOnMap);
    // 1e-4 degrees of latitude is about 11 metres. The radius of 1000 metres spans some 150 points
    // here, so the 30 points moved are about 200 metres, well beyond the tolerance.
    EXPECT_NEAR(office->coordinate().latitude, wanted.latitude, 1e-4);
    EXPECT_NEAR(office->coordinate().longitude, wanted.longitude, 1e-4);
    EXPECT_LT(office->coordinate().latitude, 52.52) << "moved south";
}

TEST_P(LocationMapEditor, PicturesOfTheRegionWithTheNetworkClosed)
{
    KitTest::DesktopAppearance appearance(GetParam());
    DatabaseTest::TempFolder cache;
    // The fresh cache folder keeps tiles from another run out of the picture.
    Kit::MapTileLoader::setShared(std::make_unique<Kit::MapTileLoader>(
        QString::fromStdString(MapTileTest::closedTileTemplate()), Kit::MapTileLoader::DefaultAttribution, cache.path()));
    editor->mapView()->setNeedsDisplay();
    // Waits for the loader's own state instead of a fixed time, so the picture doesn't depend on
    // how fast the requests fail.
    ASSERT_TRUE(QTest::qWaitFor([] { return Kit::MapTileLoader::shared()->isHoldingBack(); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/location-map-editor-") + KitTest::appearanceName(GetParam())));
    // While the edge handle is held, the handles turn red.
    KitTest::press(editor->mapView(), edgeHandle());
    QCoreApplication::processEvents();
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(), std::string("pictures/location-map-editor-dragging-") +
                                                                           KitTest::appearanceName(GetParam())));
    // Lets go where it was pressed, so no drag is under way when TearDown takes the editor apart.
    KitTest::release(editor->mapView(), edgeHandle());
    Kit::MapTileLoader::setShared(nullptr);
}

TEST_P(LocationMapEditor, PicturesOfTheRegionOverTilesFromALocalServer)
{
    KitTest::DesktopAppearance appearance(GetParam());
    DatabaseTest::TempFolder cache;
    MapTileTest::MapTileServer tiles;
    // The folder and the server are declared before the loader is set and go at the end of the
    // scope, after the loader has been cleared.
    Kit::MapTileLoader::setShared(std::make_unique<Kit::MapTileLoader>(
        QString::fromStdString(tiles.urlTemplate()), Kit::MapTileLoader::DefaultAttribution, cache.path()));
    Kit::MapView* map = editor->mapView();
    map->setNeedsDisplay();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapTileTest::showsAllTiles(map); }, 20000));
    QCoreApplication::processEvents();
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(), std::string("pictures/location-map-editor-tiles-") +
                                                                           KitTest::appearanceName(GetParam())));
    Kit::MapTileLoader::setShared(nullptr);
}

// Only the TEST_P cases run once per appearance. The TEST_F cases share the fixture but run once,
// without a parameter, and must not call GetParam.
INSTANTIATE_TEST_SUITE_P(LightAndDark, LocationMapEditor, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
