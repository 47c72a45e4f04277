// The result row: each term's occurrences marked in its colour (the
// eighth term again in the first), repeated and accented occurrences, the
// notes, delegate and location rows only where a term matched, completed
// tasks in the completed colour with marks in the normal colour, and the
// row's height between 32 and 300.

#include "Components/Search/SearchConstants.h"
#include "Components/Search/SearchResultTextView.h"
#include "Components/Search/SearchTaskCollectionViewItem.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationFactory.h"
#include "Model/Bridging/MainDataProvider.h"
#include "Model/Bridging/TaskWrapper.h"
#include "support/FacadeTestSupport.h"
#include "support/KitTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Marks = std::vector<std::tuple<size_t, size_t, int>>;

// The marked ranges of a text, each with the index of its colour.
Marks marksOf(const Kit::AttributedString& text)
{
    // Runs without a background are skipped, so an unmarked text gives an empty list, as "Plain"
    // searched for "zzz" does.
    Marks marks;
    const auto& colors = SearchConstants::highlightColors();
    for (const auto& run : text.attributeRuns()) {
        if (!run.attributes.background)
            continue;
        // A background that matches none of the highlight colours keeps -1, so a stray colour
        // fails the comparison instead of dropping out of the list.
        int index = -1;
        for (size_t i = 0; i < colors.size(); ++i)
            if (colors[i].rgba() == run.attributes.background->rgba())
                index = int(i);
        marks.emplace_back(run.start, run.length, index);
    }
    return marks;
}

class SearchResultItemTest : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeTest::FacadeFixture::SetUp();
        KitTest::startApplication();
        home = list("Home");
        item = KitTest::adopt(new SearchTaskCollectionViewItem());
    }
    void show(TaskWrapper* task, std::vector<std::u16string> tokens)
    {
        // Both setters come before update(), so that the labels are refreshed with the new task
        // and the new terms together.
        item->setTask(task);
        item->setTokens(std::move(tokens));
        item->update();
    }
    ListWrapper* home = nullptr;
    KitTest::ObjPtr<SearchTaskCollectionViewItem> item;
};

} // namespace

TEST_F(SearchResultItemTest, TermsAreMarkedInTheirColoursWhereTheyOccur)
{
    // Marks are start, length and colour index. In "Anna and Annie" the term "ann" is found at 0
    // and 9, but not in "and" at 5. The accented rows show that a plain letter matches its
    // accented form, so "cafe" marks all 4 characters of "Café".
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> tokens;
        Marks marks;
    };
    const std::vector<Case> cases = {
        {u"Buy Milk", {u"milk", u"egg"}, {{4, 4, 0}}},
        {u"Anna and Annie", {u"ann"}, {{0, 3, 0}, {9, 3, 0}}},
        {u"Café", {u"cafe"}, {{0, 4, 0}}},
        {u"Ünïcode", {u"unicode"}, {{0, 7, 0}}},
        {u"egg", {u"a", u"b", u"c", u"d", u"f", u"h", u"i", u"egg"}, {{0, 3, 0}}},
        {u"Plain", {u"zzz"}, {}},
    };
    for (const Case& c : cases) {
        Kit::AttributedString text(c.text, Kit::Font::systemFont(13));
        const auto& colors = SearchConstants::highlightColors();
        // The colour index wraps at the size of the palette: "egg" has index 7, and 7 % 7 gives
        // colour 0. The seven terms before it do not occur in the text and leave no marks.
        for (size_t i = 0; i < c.tokens.size(); ++i)
            SearchTaskCollectionViewItem::highlight(c.tokens[i], text, colors[i % colors.size()]);
        EXPECT_EQ(marksOf(text), c.marks) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)).size();
    }
}

TEST_F(SearchResultItemTest, NotesDelegateAndLocationRowsShowOnlyWhereATermMatched)
{
    TaskWrapper* milk = task(home, "Buy Milk");
    milk->setNotes(u"two eggs");
    show(milk, {u"milk", u"egg"});
    // A term's colour follows its place in the query, whichever label it is found in: "milk" is
    // term 0, and "egg" is term 1, found at 4 in "two eggs".
    EXPECT_EQ(marksOf(item->titleLabel()->text()), (Marks{{4, 4, 0}}));
    EXPECT_EQ(marksOf(item->notesLabel()->text()), (Marks{{4, 3, 1}})) << "the second term's colour";
    EXPECT_TRUE(item->isNotesRowShown());
    EXPECT_FALSE(item->isDelegateRowShown());
    EXPECT_FALSE(item->isLocationRowShown());

    // Notes the query does not touch stay hidden.
    show(milk, {u"buy"});
    EXPECT_FALSE(item->isNotesRowShown());

    // Found through the delegate's name only.
    DelegateFactory delegates(facade.get());
    LocationFactory locations(facade.get());
    TaskWrapper* call = task(home, "Call about the invoice");
    // Notes and location are filled in as well, so their rows stay hidden for want of a match and
    // not for want of content.
    call->setNotes(u"before Friday");
    call->setDelegate(delegates.createNewDeleagteWithName(u"Grace Hopper"));
    call->setLocation(locations.createNewLocationWithTitle(u"Office"));
    show(call, {u"grace"});
    EXPECT_TRUE(item->isDelegateRowShown());
    EXPECT_EQ(marksOf(item->delegateLabel()->text()), (Marks{{0, 5, 0}}));
    EXPECT_FALSE(item->isNotesRowShown());
    EXPECT_FALSE(item->isLocationRowShown());
    // The same item now has to hide the delegate row that the query before revealed.
    show(call, {u"office", u"friday"});
    EXPECT_TRUE(item->isLocationRowShown());
    EXPECT_TRUE(item->isNotesRowShown());
    EXPECT_FALSE(item->isDelegateRowShown());
    // Measured with the notes and location rows open, to compare with the title alone at the same
    // width of 285.
    const double tall = item->fittingHeight(285);
    show(call, {u"invoice"});
    EXPECT_LT(item->fittingHeight(285), tall) << "hidden rows take no room";
    EXPECT_GE(item->fittingHeight(285), 32);
}

TEST_F(SearchResultItemTest, CompletedTasksUseTheCompletedColourButMarksKeepTheTextColour)
{
    TaskWrapper* done = task(home, "Paint the fence");
    done->setComplete(true);
    show(done, {u"fence"});
    const Kit::AttributedString& title = item->titleLabel()->text();
    const Kit::Color completed = *Kit::Color::named("text-completed");
    // Index 0 lies in the unmarked "Paint"; index 10 is the "f" of "fence", inside the mark.
    EXPECT_EQ(title.attributesAt(0).foreground->rgba(), completed.rgba());
    EXPECT_EQ(title.attributesAt(10).foreground->rgba(), SearchConstants::resultTextColor().rgba());
    EXPECT_TRUE(item->checkBox() != nullptr);

    // A very long title is capped at the most a row may take.
    std::u16string longTitle;
    // 200 times 11 characters make a title of 2200, far more than fits at a width of 285, so the
    // height must equal the cap exactly.
    for (int i = 0; i < 200; ++i)
        longTitle += u"fence post ";
    done->setTitle(longTitle);
    show(done, {u"fence"});
    EXPECT_DOUBLE_EQ(item->fittingHeight(285), SearchConstants::maximumItemHeight);
}
