// The location picker's suggestions over a real database and a map search
// in memory: the two sections and their addressing, the typed text reaching
// both sources, the notices the picker gets, and what a pick or a typed
// title stores.

#include "Controls/LocationsControl/Containers/PickableLocationsContainer.h"
#include "Controls/LocationsControl/LocationsContainerAdapter.h"
#include "Controls/LocationsControl/LocationsPickerViewController.h"
#include "Controls/LocationsControl/MapItemCollectionViewItem.h"
#include "support/LocationsTestSupport.h"
#include "support/PickerContainerWatch.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using LocationsTest::place;
using ZFoundation::adopt;
using ZFoundation::ObjPtr;

// Checks what the location picker lists for a task and what choosing from it stores. A container
// made for the edited task joins the stored locations with the places a search returns, and a
// shared counter records its change notices. The search answers only when the event loop turns,
// and model changes are announced only after a drain, so the tests turn the loop before they read
// such results. Picks go through the picker controller and typed titles through the adapter; both
// end in a location on the task and a separate commit step.
struct SubtitleCase {
    const char16_t *locality, *area, *country, *shown;
};

TEST(MapItemSubtitle, EachPartOnceInOrderWithoutTheEmptyOnes)
{
    // A part is dropped when it is empty or repeats the part shown just before it. Monaco follows
    // Monaco once the empty area is skipped, so it shows once; the second Paris comes after Texas
    // and stays.
    const SubtitleCase cases[] = {
        {u"Cupertino", u"CA", u"United States", u"Cupertino, CA, United States"},
        {u"Berlin", u"Berlin", u"Germany", u"Berlin, Germany"},
        {u"", u"", u"", u""},
        {u"", u"Bavaria", u"", u"Bavaria"},
        {u"Monaco", u"", u"Monaco", u"Monaco"},
        {u"Paris", u"Texas", u"Paris", u"Paris, Texas, Paris"},
        {u"Lyon", u"Lyon", u"Lyon", u"Lyon"},
    };
    for (const SubtitleCase& c : cases) {
        MapItem item(place(u"x", 0, 0, 0, c.locality, c.area, c.country));
        EXPECT_EQ(item.subtitle(), c.shown) << QString::fromStdU16String(c.shown).toStdString();
    }
}

class LocationSuggestions : public LocationsTest::LocationsFixture {
protected:
    // The task has to be stored before a container or picker is made for it; the count then starts
    // at zero for the test's own commits.
    void SetUp() override
    {
        LocationsFixture::SetUp();
        edited = task(home, "edited");
        ASSERT_TRUE(facade->commitChanges());
        commits->count = 0;
    }
    // Makes a new container on each call and has the one counter watch it. The count isn't reset
    // here, so a test that reads it sets it to zero first.
    ObjPtr<PickableLocationsContainer> suggestions()
    {
        auto made = adopt(new PickableLocationsContainer(edited));
        notices->watch(made.get());
        return made;
    }
    ObjPtr<PickerTest::ContainerNotices> notices = adopt(new PickerTest::ContainerNotices);
    TaskWrapper* edited = nullptr;
};

// How many locations are stored and places found, and the sections with their titles that should
// follow; a source with nothing gets no section.
struct SectionCase {
    int stored;
    int found;
    int64_t sections;
    std::vector<std::u16string> headers;
};

TEST_F(LocationSuggestions, SectionsAndIndexesFollowWhichSourcesHaveSomething)
{
    const SectionCase cases[] = {
        {0, 0, 0, {}},
        {2, 0, 1, {u"RECENT"}},
        {0, 3, 1, {u"PLACES"}},
        {2, 3, 2, {u"RECENT", u"PLACES"}},
    };
    // Three places for the one query used below. Both stored titles contain "a" as well, so that
    // query hides neither of them and the counts simply add up.
    search->places[u"a"] = {place(u"a1", 1, 1, 0), place(u"a2", 2, 2, 0), place(u"a3", 3, 3, 0)};
    std::vector<LocationWrapper*> stored;
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.found << " found");
        // The stored locations carry over from case to case, so they are added or deleted until
        // the number fits: 0, 2, 0, then 2 again.
        while (int(stored.size()) < c.stored)
            stored.push_back(storedLocation(stored.empty() ? u"a stored" : u"another"));
        while (int(stored.size()) > c.stored) {
            facade->deleteObject(stored.back());
            stored.pop_back();
        }
        ASSERT_TRUE(facade->commitChanges());
        drain();
        auto picker = suggestions();
        // Without a query nothing is searched, which is how a case gets no places. With one, the
        // places are there only after the loop has turned.
        if (c.found) {
            picker->setQuery(u"a");
            turnEventLoop();
        }
        ASSERT_EQ(picker->objectsCount(), uint64_t(c.stored + c.found));
        EXPECT_EQ(picker->isEmpty(), c.stored + c.found == 0);
        ASSERT_EQ(picker->sectionsCount(), c.sections);
        for (int64_t s = 0; s < c.sections; ++s)
            EXPECT_EQ(picker->sectionTitle(s), c.headers[s]);
        // The places come second after stored locations and first without them. With 2 stored and
        // 3 found their range is (2, 3): index 3 is path (1, 1), and path (1, 2) is index 4. With
        // none stored, index 1 is path (0, 1).
        int64_t placesSection = c.stored ? 1 : 0;
        if (c.found) {
            EXPECT_EQ(picker->rangeForSection(placesSection), std::pair(uint64_t(c.stored), uint64_t(c.found)));
            EXPECT_EQ(picker->indexPathForIndex(c.stored + 1), Kit::IndexPath(placesSection, 1));
            EXPECT_EQ(picker->indexForIndexPath({placesSection, 2}), c.stored + 2);
            EXPECT_EQ(tokenTitleOf(picker->objectAtIndexPath({placesSection, 0}).get()), u"a1");
            EXPECT_NE(dynamic_cast<MapItem*>(picker->objectAtIndex(c.stored).get()), nullptr);
        }
        if (c.stored) {
            EXPECT_EQ(picker->indexPathForIndex(1), Kit::IndexPath(0, 1));
            EXPECT_NE(dynamic_cast<LocationWrapper*>(picker->objectAtIndexPath({0, 0}).get()), nullptr);
        }
    }
}

TEST_F(LocationSuggestions, TypedTextFiltersTheStoredAndSearchesOnceClearingCancels)
{
    storedLocation(u"Office");
    storedLocation(u"Home");
    ASSERT_TRUE(facade->commitChanges());
    drain();
    search->places[u"Of"] = {place(u"Offenbach", 50.1, 8.76, 5000, u"Offenbach", u"Hesse", u"Germany")};
    auto picker = suggestions();
    // Office was stored first, so this order can't come from the order of insertion.
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), (std::vector<std::u16string>{u"Home", u"Office"}))
        << "ordered by title";

    notices->count = 0;
    // The stored locations are filtered inside the call, while the places wait for the loop; hence
    // two notices, one for each step.
    picker->setQuery(u"Of");
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), (std::vector<std::u16string>{u"Office"}));
    EXPECT_EQ(notices->count, 1) << "one notice for what the text changed at once";
    turnEventLoop();
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), (std::vector<std::u16string>{u"Office", u"Offenbach"}));
    EXPECT_EQ(notices->count, 2) << "and one when the places came";

    picker->setQuery(u"Of");
    EXPECT_EQ(search->queries.size(), 1u) << "the same text searches no more";

    // Holding keeps the search unanswered in the pending list, so there is one under way for the
    // clearing to cancel.
    search->holding = true;
    picker->setQuery(u"Off");
    ASSERT_EQ(search->pending.size(), 1u);
    picker->setQuery(std::nullopt);
    EXPECT_EQ(search->cancelled, 1) << "clearing cancels the search under way";
    EXPECT_TRUE(search->pending.empty());
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), (std::vector<std::u16string>{u"Home", u"Office"}))
        << "and empties the places";

    search->holding = false;
    picker->setQuery(u"  ");
    // The two are "Of" and "Off"; the cancelled search counts, while the repeated, cleared and
    // blank texts added none.
    EXPECT_EQ(search->queries.size(), 2u) << "blank text searches nothing";

    // A failed search keeps the places found before.
    picker->setQuery(u"Of");
    turnEventLoop();
    search->failing = true;
    // No stored title matches "Offe" and the search fails, so the last row can only be left over
    // from the search for "Of".
    picker->setQuery(u"Offe");
    turnEventLoop();
    EXPECT_EQ(PickerTest::rowTitles(picker.get()).back(), u"Offenbach");
}

TEST_F(LocationSuggestions, SeveralModelChangesInOneCommitGiveOneNoticeAfterTheModelSettles)
{
    // Made before the changes, so the container is already listening when the three locations
    // arrive.
    auto picker = suggestions();
    notices->count = 0;
    storedLocation(u"Office");
    storedLocation(u"Gym");
    storedLocation(u"Station");
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(notices->count, 0) << "held until \"UpdateUserInterface\"";
    EXPECT_TRUE(picker->isWaitingForNotifications());
    drain();
    EXPECT_EQ(notices->count, 1);
    EXPECT_FALSE(picker->isWaitingForNotifications());
    // A second round with no new change shows that the pending notice was used up by the first.
    drain();
    EXPECT_EQ(notices->count, 1) << "registered once, then gone";
    EXPECT_EQ(picker->objectsCount(), 3u);
}

TEST_F(LocationSuggestions, PickingAFoundPlaceStoresExactlyOneLocationAndCommitsOnce)
{
    search->places[u"Ber"] = {place(u"Berlin", 52.517, 13.389, 22800, u"Berlin", u"Berlin", u"Germany"),
                              place(u"Bern", 46.948, 7.447, 0)};
    auto picker = adopt(new LocationsPickerViewController());
    picker->setTask(edited);
    auto container = suggestions();
    container->setQuery(u"Ber");
    turnEventLoop();
    ASSERT_EQ(container->objectsCount(), 2u);
    // Each round picks and commits once. The second replaces the task's location, but Berlin stays
    // stored, which is why two locations remain and only Bern is joined to the task.
    for (int i : {0, 1}) {
        ObjPtr<ZFoundation::Object> chosen = container->objectAtIndex(i);
        // Turns the found place into a stored location and returns that; the chosen object itself
        // is a MapItem, so the cast below works only on the result.
        ObjPtr<ZFoundation::Object> picked = picker->_pick(chosen.get());
        picker->_commitPick(picked.get());
        auto* stored = dynamic_cast<LocationWrapper*>(picked.get());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(edited->location(), stored);
    }
    EXPECT_EQ(commits->count, 2);
    EXPECT_EQ(locationsCount(), 2u);
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT title, round(latitude, 3), round(longitude, 3), radius FROM locations "
                                    "ORDER BY title"),
              "Berlin|52.517|13.389|22800.0\nBern|46.948|7.447|100.0\n")
        << "a place without extent gets the least radius";
    EXPECT_EQ(DatabaseTest::rawDump(facade->database()->path()->utf8(),
                                    "SELECT l.title FROM tasks t JOIN locations l ON t.location_id = l.id"),
              "Bern\n");

    // Without a task a pick changes and commits nothing.
    auto loose = adopt(new LocationsPickerViewController());
    MapItem nowhere(place(u"Nowhere", 1, 1, 0));
    // With no task to change, the place comes back as it was, not as a location.
    EXPECT_EQ(loose->_pick(&nowhere).get(), &nowhere);
    loose->_commitPick(&nowhere);
    EXPECT_EQ(commits->count, 2);
    EXPECT_EQ(locationsCount(), 2u);
}

TEST_F(LocationSuggestions, ATypedTitleTakesTheStoredLocationOfThatTitleAndBlankTextMakesNothing)
{
    LocationWrapper* office = storedLocation(u"Office", 48.1, 11.5);
    ASSERT_TRUE(facade->commitChanges());
    commits->count = 0;
    auto adapter = adopt(new LocationsContainerAdapter(edited));
    // Tabs and line breaks count as blank too. The result is null and the task's location stays
    // unset.
    for (const char16_t* blank : {u"", u"   ", u"\t\n"})
        EXPECT_EQ(adapter->addObjectWithTitle(blank), nullptr);
    EXPECT_EQ(edited->location(), nullptr);

    // The very same object comes back, not a copy with an equal title.
    EXPECT_EQ(adapter->addObjectWithTitle(u"Office").get(), office);
    adapter->commit();
    EXPECT_EQ(locationsCount(), 1u) << "no second Office";

    ObjPtr<ZFoundation::Object> made = adapter->addObjectWithTitle(u"office");
    adapter->commit();
    auto* lower = dynamic_cast<LocationWrapper*>(made.get());
    ASSERT_NE(lower, nullptr);
    EXPECT_NE(lower, office) << "titles are matched exactly";
    // A location made from a typed title starts at 500, unlike a found place without extent, which
    // gets 100.
    EXPECT_EQ(lower->radius(), 500.0);
    EXPECT_EQ(edited->location(), lower);

    // The task's location is cleared although null is passed, so the caller needn't name the one
    // to remove.
    adapter->removeObject(nullptr);
    adapter->commit();
    EXPECT_EQ(edited->location(), nullptr);
    // One commit each for the stored Office, the new office and the removal; the blank titles were
    // never committed.
    EXPECT_EQ(commits->count, 3);
    // The counter serves as an object of an unrelated class, which the adapter turns down with
    // null.
    EXPECT_EQ(adapter->addObject(notices.get()), nullptr) << "neither a location nor a place";
}

} // namespace
