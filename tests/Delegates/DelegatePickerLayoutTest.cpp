// The delegate picker's layout (sections under their headers, the content
// height over every section) and its rows' heights.

#include "Controls/DelegatesControl/DelegateCollectionViewItem.h"
#include "Controls/DelegatesControl/DelegatePickerLayout.h"
#include "Controls/DelegatesControl/Containers/PickableContact.h"
#include "support/DelegatesTestSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using ZFoundation::adopt;

TEST(DelegatePickerLayoutGeometry, HeadersRowsAndTheContentHeightOverEverySection)
{
    DelegatePickerLayout layout;
    // Row heights come per section. A header is 14 high with 5 below it, and rows are 5 apart, so
    // the rows start at 19 and at 19 + 31 + 5 = 55. The next header follows the last row by 15: 55
    // + 31 + 15 = 101. The last row starts at 120 + 2 * 36 = 192 and ends at 223, which is the
    // content height: no space follows it.
    layout.prepare(200, {{31, 31}, {31, 31, 31}});
    ASSERT_EQ(layout.sectionHeaders().size(), 2u);
    EXPECT_EQ(layout.sectionHeaders().at(0), Kit::Rect(0, 0, 200, 14));
    EXPECT_EQ(layout.frameForItem({0, 0}).minY(), 19);
    EXPECT_EQ(layout.frameForItem({0, 1}).minY(), 55);
    EXPECT_EQ(layout.sectionHeaders().at(1).minY(), 101);
    EXPECT_EQ(layout.frameForItem({1, 0}).minY(), 120);
    EXPECT_EQ(layout.frameForItem({1, 2}), Kit::Rect(0, 192, 200, 31));
    EXPECT_EQ(layout.contentSize(), (Kit::Size{200, 223}));

    struct Case {
        std::vector<std::vector<double>> heights;
        double contentHeight;
        size_t headers;
    } cases[] = {
        {{}, 40, 0},                        // nothing: the least height
        {{{31}}, 50, 1},                    // 14 + 5 + 31
        {{{}, {31}}, 60, 1},                // an empty section still adds its 10
        {{{31, 31}, {}}, 86, 1},            // an empty last section: the rows above still count
        {{{80}, {31}}, 164, 2},             // a wrapped row's own height
    };
    // One layout is prepared again for each case, so nothing of the former sections may remain.
    // The last case adds up as 14 + 5 + 80 = 99, then 15 to the next header, then 14 + 5 + 31,
    // which makes 164.
    for (const Case& c : cases) {
        layout.prepare(300, c.heights);
        EXPECT_EQ(layout.contentSize(), (Kit::Size{300, c.contentHeight})) << c.contentHeight;
        EXPECT_EQ(layout.sectionHeaders().size(), c.headers) << c.contentHeight;
    }

    // Index paths are section and item: section 0 is empty, 1 has a row, and 2 lies past the end.
    layout.prepare(300, {{}, {31}});
    EXPECT_FALSE(layout.supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {0, 0}))
        << "an empty section has no header";
    ASSERT_TRUE(layout.supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {1, 0}));
    EXPECT_FALSE(layout.supplementaryViewAttributes(Kit::CollectionElementKindSectionHeader, {2, 0}));
    EXPECT_FALSE(layout.supplementaryViewAttributes("footer", {1, 0}));
    // The width is compared with the one last given to prepare, 300.
    EXPECT_TRUE(layout.shouldInvalidateForWidth(301));
    EXPECT_FALSE(layout.shouldInvalidateForWidth(300));
    // The empty section's 10 puts the header at 10 to 24 and the row at 29, below the 20 asked
    // for.
    EXPECT_EQ(layout.elementsInRect({0, 0, 300, 20}).size(), 1u) << "only the header lies in the top 20";
}

class DelegateRows : public DelegatesTest::DelegatesFixture {};

TEST_F(DelegateRows, OneLineIsTheLeastHeightAWrappedNameGrowsAndHeightsFollowTheWidth)
{
    KitTest::startApplication();
    auto shortName = adopt(new PickableContact({"a", u"", u"", u"Anna Smith"}));
    auto longName = adopt(new PickableContact(
        {"b", u"", u"", u"Maria Dolores Fernandez de la Cruz y Montenegro Villanueva Santamaria"}));
    EXPECT_DOUBLE_EQ(DelegateCollectionViewItem::itemSize(shortName.get(), 200), 31);
    // Narrow, wide, then narrow again: heights are cached, and a cache by name alone would return
    // the first height for the second width.
    double narrow = DelegateCollectionViewItem::itemSize(longName.get(), 160);
    double wide = DelegateCollectionViewItem::itemSize(longName.get(), 900);
    EXPECT_GT(narrow, 31) << "a name that wraps is higher";
    EXPECT_DOUBLE_EQ(wide, 31) << "the same name at another width is measured again";
    EXPECT_DOUBLE_EQ(DelegateCollectionViewItem::itemSize(longName.get(), 160), narrow);
    // Asks for 2000 widths of one name, which would pile up entries if the cache had no limit.
    for (int width = 0; width < 2000; ++width)
        DelegateCollectionViewItem::itemSize(longName.get(), 100 + width);
    EXPECT_LE(DelegateCollectionViewItem::heightCacheSize(), DelegateCollectionViewItem::heightCacheLimit);
}

TEST_F(DelegateRows, ARowShowsTheStoredNameOrThePersonsFullNameAndTheHighlight)
{
    KitTest::startApplication();
    // Grace has a given and a family name but an empty full name, so the row must put the two
    // together.
    book->people.push_back({"grace", u"Grace", u"Hopper", u""});
    DelegateWrapper* typed = storedDelegate(u"");
    DelegateWrapper* fromBook = delegateFromBook("grace");
    ASSERT_TRUE(facade->commitChanges());
    // The stored name now differs from the book's, which shows which of the two the row takes.
    fromBook->setName(u"Old Name");

    auto item = adopt(new DelegateCollectionViewItem);
    (void)item->view();
    item->setDelegate(typed);
    EXPECT_EQ(item->textField()->text(), u"Unnamed Person");
    item->setDelegate(fromBook);
    EXPECT_EQ(item->textField()->text(), u"Grace Hopper") << "the book's full name of the person";
    auto person = adopt(new PickableContact({"x", u"Ada", u"Lovelace", u""}));
    item->setDelegate(person.get());
    EXPECT_EQ(item->textField()->text(), u"Ada Lovelace");
    item->setDelegate(nullptr);
    EXPECT_EQ(item->textField()->text(), u"Ada Lovelace") << "no object keeps the text";

    auto* background = dynamic_cast<BackgroundView*>(item->view());
    ASSERT_NE(background, nullptr);
    EXPECT_FALSE(background->hasFill());
    item->setIsHighlighted(true);
    EXPECT_TRUE(background->hasFill());
    EXPECT_EQ(item->textField()->textColor().rgba(), Kit::Color(1, 1, 1).rgba());
    // Items are reused for other rows, so a highlight or delegate left here would carry over to
    // the next person.
    item->prepareForReuse();
    EXPECT_FALSE(item->isHighlighted());
    EXPECT_EQ(item->delegate(), nullptr);
}

} // namespace
