// The locations field in the list's inline editor over a real database
// and a map search in memory: a typed text lists the stored locations and
// the places found; the place picked with the keys becomes the task's
// location with its coordinates in one commit, and removing the chip
// clears it. A typed title that is no place becomes a new location whose
// map editor opens under the field, where its region is dragged, and
// Escape closes it. Pictures of the editor with the picker open and with
// the map editor over tiles from a server on 127.0.0.1, light and dark.

#include "Controls/LocationsControl/LocationsControl.h"
#include "support/AppearanceSupport.h"
#include "support/KitTestSupport.h"
#include "support/ListEditorSupport.h"
#include "support/LocationsTestSupport.h"
#include "support/MapTileServer.h"
#include "support/PixelSupport.h"

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

namespace {

using LocationsTest::place;

class LocationInEditor : public ListEditorTest::ListEditorFixture<LocationsTest::LocationsFixture>,
                         public ::testing::WithParamInterface<Kit::Appearance> {};

TEST_P(LocationInEditor, APickedPlaceBecomesTheTasksLocationInOneCommitAndTheChipsRemovalClearsIt)
{
    KitTest::DesktopAppearance appearance(GetParam());
    storedLocation(u"Bergen office", 60.39, 5.32);
    ASSERT_TRUE(facade->commitChanges());
    drain();
    commits->count = 0;
    search->places[u"Ber"] = {place(u"Berlin", 52.517, 13.389, 22800, u"Berlin", u"Berlin", u"Germany"),
                              place(u"Bern", 46.948, 7.447, 4000, u"Bern", u"Bern", u"Switzerland"),
                              place(u"Berchtesgaden", 47.63, 13.0, 0)};
    TaskWrapper* fence = tasks[0].get();
    LocationsControl* field = openEditor<LocationsControl>(fence);
    ASSERT_NE(field, nullptr) << "the editor holds the locations field";
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(field->task(), fence);
    EXPECT_EQ(field->placeholderText(), u"Location");

    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "Ber");
    settle(0.35);
    ASSERT_TRUE(field->isPickerShown());
    settle(1.0);
    EXPECT_EQ(search->queries, (std::vector<std::u16string>{u"Ber"})) << "one search after the typing pause";
    PickerContainerInterface* suggestions = field->locationsPickerViewController()->container();
    ASSERT_NE(suggestions, nullptr);
    ASSERT_EQ(suggestions->objectsCount(), 4u) << search->cancelled << " cancelled, " << search->pending.size() << " pending";
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/location-editor-") + KitTest::appearanceName(GetParam())));
    // Nothing is highlighted while typing: Down takes the stored one, Down again Berlin.
    QTest::keyClick(field->textView()->editor(), Qt::Key_Down);
    QTest::keyClick(field->textView()->editor(), Qt::Key_Down);
    EXPECT_EQ(field->text(), u"Berlin");
    QTest::keyClick(field->textView()->editor(), Qt::Key_Return);

    ASSERT_NE(fence->location(), nullptr);
    EXPECT_EQ(fence->location()->title(), u"Berlin");
    EXPECT_EQ(commits->count, 1);
    settle(0.1);
    EXPECT_FALSE(field->locationEditor() && field->newLocationPickerWindowController()->isVisible())
        << "a place found opens no map editor";
    EXPECT_EQ(locationsCount(), 2u);
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT l.title, round(l.latitude, 3), round(l.longitude, 3), l.radius FROM tasks t "
                                    "JOIN locations l ON t.location_id = l.id"),
              "Berlin|52.517|13.389|22800.0\n");
    settle(0.5);
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/location-editor-chip-") + KitTest::appearanceName(GetParam())));

    window->makeFirstResponder(field->textView());
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    QTest::keyClick(field->textView()->editor(), Qt::Key_Backspace);
    KitTest::keyClick(window.get(), Qt::Key_Backspace);
    EXPECT_EQ(fence->location(), nullptr);
    EXPECT_EQ(commits->count, 2);
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT count(*) FROM tasks WHERE location_id IS NOT NULL"),
              "0\n");
}

TEST_P(LocationInEditor, ATypedTitleBecomesANewLocationWhoseMapEditorOpensUnderTheFieldUntilEscape)
{
    KitTest::DesktopAppearance appearance(GetParam());
    DatabaseTest::TempFolder cache;
    MapTileTest::MapTileServer tiles;
    Kit::MapTileLoader::setShared(std::make_unique<Kit::MapTileLoader>(
        QString::fromStdString(tiles.urlTemplate()), Kit::MapTileLoader::DefaultAttribution, cache.path()));
    TaskWrapper* fence = tasks[0].get();
    LocationsControl* field = openEditor<LocationsControl>(fence);
    ASSERT_NE(field, nullptr);
    window->makeFirstResponder(field->textView());
    QTest::keyClicks(field->textView()->editor(), "Workshop");
    settle(1.0);
    QTest::keyClick(field->textView()->editor(), Qt::Key_Return);
    ASSERT_NE(fence->location(), nullptr);
    EXPECT_EQ(fence->location()->title(), u"Workshop");
    EXPECT_EQ(fence->location()->radius(), 500.0);
    EXPECT_EQ(commits->count, 1);
    settle(OverlayEditorWindowController::fadeDuration + 0.1);

    // The editor hangs under the field, 5 points to the left and 3 lower, on the new location.
    OverlayEditorWindowController* overlay = field->newLocationPickerWindowController();
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(field->locationEditor()->location(), fence->location());
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), std::optional<int64_t>(0));
    Kit::Rect host = overlay->hostRect();
    auto settledFrame = [&] {
        Kit::Rect shown = overlay->window()->frame();
        return std::abs(shown.minX() - (host.minX() - 5)) < 0.01 && std::abs(shown.maxY() - (host.minY() - 3)) < 0.01;
    };
    EXPECT_TRUE(QTest::qWaitFor(settledFrame, 5000))
        << overlay->window()->frame().minX() << ", " << overlay->window()->frame().maxY();
    Kit::MapView* map = field->locationEditor()->mapView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return MapTileTest::showsAllTiles(map); }, 20000));
    settle(0.05);
    ASSERT_TRUE(KitTest::savePicture(window->host()->grab().toImage(),
                                     std::string("pictures/location-editor-map-") + KitTest::appearanceName(GetParam())));

    // The region is placed in the editor: half the radius, one more commit.
    TagLocationOverlayRenderer* renderer = field->locationEditor()->renderer();
    ASSERT_NE(renderer, nullptr);
    Kit::Rect square = renderer->boundingMapRect();
    Kit::Point edge = map->viewPointForMapPoint({square.maxX(), square.midY()});
    Kit::Point centre = map->viewPointForMapPoint({square.midX(), square.midY()});
    Kit::Point half{(edge.x + centre.x) / 2, edge.y};
    KitTest::press(map, edge);
    KitTest::drag(map, half);
    KitTest::release(map, half);
    settle(0.05);
    EXPECT_NEAR(fence->location()->radius(), 250, 10);
    EXPECT_EQ(commits->count, 2);
    EXPECT_TRUE(overlay->isVisible()) << "a drag inside the editor keeps it open";

    // Escape closes it: no chip selected, the insertion point back in the text.
    KitTest::keyClick(window.get(), Qt::Key_Escape);
    settle(OverlayEditorWindowController::fadeDuration + 0.1);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(field->tokensView()->selectedItemIndex(), std::nullopt);
    EXPECT_EQ(window->firstResponder(), field->textView());
    EXPECT_EQ(fence->location()->title(), u"Workshop") << "closing keeps the location";
    Kit::MapTileLoader::setShared(nullptr);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, LocationInEditor, KitTest::lightAndDark(), KitTest::appearanceParamName);

} // namespace
