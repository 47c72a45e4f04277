/*
 * Checks a decorator that turns a sectioned container into one flat list, with a header row ahead
 * of each section's rows. A test builds strings, a source container and the decorator over it,
 * changes the source and compares the flat rows as text or by identity. The later tests are about
 * how the list follows a change: kept as it is, changed in place from the row positions the source
 * names, or rebuilt when those positions do not fit.
 */
#include "Foundation/ContainerFlatSectioningDecorator.h"

#include "support/ListContainer.h"
#include "support/NotificationCounter.h"
#include "support/TestObjects.h"

#include <gtest/gtest.h>

using namespace ZFoundation;
using namespace QuilloryTest;

namespace {

// Sections strings by their first letter. substring() hands over a reference, which adopt takes,
// so nothing is retained twice.
ObjPtr<Object> firstLetter(Object* o) { return adopt(static_cast<String*>(o)->substring(0, 1)); }

// "[A2]" for a header row of a two-row section titled A, else the row's text.
std::vector<std::string> flatRows(ContainerFlatSectioningDecorator* flat)
{
    std::vector<std::string> result;
    for (uint64_t i = 0; i < flat->count(); ++i) {
        // Header rows have to be sorted out first, because their object is a section and the cast
        // to String below would be wrong for it. The title is used unchecked, so an untitled
        // header must still give a string; it shows as "[2]".
        if (flat->isSectionHeaderRow(i))
            result.push_back("[" + flat->sectionTitleForRow(i)->utf8() + std::to_string(flat->numberOfObjectsInSectionForRow(i)) + "]");
        else
            result.push_back(static_cast<String*>(flat->objectAtIndex(i))->utf8());
    }
    return result;
}

using Rows = std::vector<std::string>;

// Rows made from `text` (see words) in `container`, and the flat list over it.
template <class C>
struct FlatList {
    FlatList(const std::string& text, ObjPtr<C> container) : rows(words(text)), source(std::move(container))
    {
        // The rows are in place before the decorator is made, so a test starts from a list built
        // in one go and not through a change.
        source->setObjects(raw(rows));
        flat = adopt(new ContainerFlatSectioningDecorator(source.get()));
    }
    // Members are destroyed in reverse order: the decorator goes before its container, and the
    // container before the rows.
    std::vector<ObjPtr<String>> rows;
    ObjPtr<C> source;
    ObjPtr<ContainerFlatSectioningDecorator> flat;
};

} // namespace

TEST(ContainerFlatSectioningDecorator, HeaderRowIntroducesEachSection)
{
    FlatList list("a1 a2 b1 b2 b3", adopt(new ListContainer(firstLetter)));
    ContainerFlatSectioningDecorator* flat = list.flat.get();

    EXPECT_EQ(flatRows(flat), (Rows{"[a2]", "a1", "a2", "[b3]", "b1", "b2", "b3"}));
    // Row 1 is "a1" and row 4 is "b1". For such ordinary rows the count is -1 and the title null;
    // both are answered for header rows alone.
    EXPECT_EQ(flat->numberOfObjectsInSectionForRow(1), -1);
    EXPECT_EQ(flat->sectionTitleForRow(4), nullptr);
    EXPECT_EQ(flat->objectAtIndex(3), list.source->sectionAtIndex(1));
    EXPECT_EQ(flat->recordAtIndex(0).auxValues, nullptr);
    // The headers are plain rows of the flat list, so it reports no sections of its own, however
    // many the source has.
    EXPECT_FALSE(flat->supportsSectioning());
    EXPECT_FALSE(flat->sectioningDidChange());
    EXPECT_EQ(flat->sectionsCount(), 0u);
}

TEST(ContainerFlatSectioningDecorator, EmptyContainerGivesAnEmptyList)
{
    // The source has a sectioning function but no rows, hence no section and no header either.
    FlatList list("", adopt(new ListContainer(firstLetter)));
    EXPECT_EQ(list.flat->count(), 0u);
    EXPECT_EQ(list.flat->sectionsCount(), 0u);
}

TEST(ContainerFlatSectioningDecorator, UnsectionedContainerGetsOneUntitledHeader)
{
    FlatList list("x y", adopt(new ListContainer()));
    EXPECT_EQ(flatRows(list.flat.get()), (Rows{"[2]", "x", "y"}));
}

TEST(ContainerFlatSectioningDecorator, PostsWhenTheListOrTheContentChanged)
{
    // Declared outside the block because both lists are changed to these strings, and they have to
    // outlive the two of them.
    auto moved = words("a1 b1 b2");
    {
        FlatList list("a1 a2 b1", adopt(new ListContainer(firstLetter)));
        NotificationCounter posts(list.flat->changeNotification());
        // One change shrinks section a to one row and grows section b to two, and still gives a
        // single post.
        list.source->change(raw(moved));
        EXPECT_EQ(flatRows(list.flat.get()), (Rows{"[a1]", "a1", "[b2]", "b1", "b2"}));
        EXPECT_EQ(posts.count, 1);
    }

    // Unsectioned (so sectioningDidChange is false): identical rows post only
    // when the content changed.
    FlatList plain("a1 a2 b1", adopt(new ListContainer()));
    NotificationCounter posts(plain.flat->changeNotification());
    plain.source->change(raw(plain.rows));
    EXPECT_EQ(posts.count, 0);
    plain.source->change(raw(plain.rows), true);
    EXPECT_EQ(posts.count, 1);
    plain.source->change(raw(moved));
    EXPECT_EQ(posts.count, 2);
}

TEST(ContainerFlatSectioningDecorator, AContentChangeKeepsTheListOnlyWhileItsSectionsStand)
{
    // Changes that report content alone, whatever else they did.
    class ContentOnly : public ListContainer {
    public:
        using ListContainer::ListContainer;
        // With count and order denied, the content flag is what the decorator has to go by, even
        // if the sections were regrouped.
        bool objectCountDidChange() override { return false; }
        bool objectOrderDidChange() override { return false; }
    };
    FlatList list("a1 a2 b1", adopt(new ContentOnly(firstLetter)));
    ContentOnly* c = list.source.get();
    ContainerFlatSectioningDecorator* flat = list.flat.get();
    // Kept as a bare pointer to compare identity later: a rebuilt list could show the same text
    // with another header object.
    Object* header = flat->objectAtIndex(0);

    // Content alone, the sections left as they were.
    c->setObjects(raw(list.rows), false);
    c->contentDidChange = true;
    c->postChangeNotification();
    EXPECT_EQ(flatRows(flat), (Rows{"[a2]", "a1", "a2", "[b1]", "b1"}));
    EXPECT_EQ(flat->objectAtIndex(0), header) << "the same sections: the list stays";

    // The same rows in other sections: one section now holds them all.
    c->sameSection = [](Object*, Object*) { return true; };
    // Any two rows now count as one section, so "b1" joins the others under the title taken from
    // "a1". The container still denies a change of count or order, so the decorator has to notice
    // the regrouping by itself.
    c->change(raw(list.rows), true);
    EXPECT_EQ(flatRows(flat), (Rows{"[a3]", "a1", "a2", "b1"}));
}

namespace {

// A list container that names the rows that left and came with each change;
// its sections are never reported changed, so that the flat list posts
// only when its rows differ.
class ChangeNamingContainer : public ListContainer {
public:
    using ListContainer::ListContainer;
    bool sectioningDidChange() override { return false; }
    // Positions in `left` count the rows before the change, those in `came` the rows after it.
    // From "a1 a2 b1 b3" to "a2 b1 b2 b3", left 0 is "a1" and came 2 is "b2". Both are stored
    // before the base class makes the change, so they are ready when an observer asks, and _naming
    // is lowered afterwards so that they are not taken for a later change.
    void change(const std::vector<Object*>& objects, std::vector<uint64_t> left, std::vector<uint64_t> came)
    {
        _left = std::move(left);
        _came = std::move(came);
        _naming = true;
        ListContainer::change(objects);
        _naming = false;
    }
    // The vectors are filled in either case; the result alone says whether they describe the
    // change under way.
    bool rowsOfChange(std::vector<uint64_t>& left, std::vector<uint64_t>& came) override
    {
        left = _left;
        came = _came;
        return _naming;
    }

private:
    std::vector<uint64_t> _left;
    std::vector<uint64_t> _came;
    bool _naming = false;
};

// Every row of the flat list, by identity, as a list built afresh over the
// same container gives it.
void expectSameAsFresh(ContainerFlatSectioningDecorator* flat, Container* source, const std::string& what)
{
    auto fresh = adopt(new ContainerFlatSectioningDecorator(source));
    // A different length stops the helper here, before the loop reads both lists by the same
    // index. The caller's loop over cases goes on.
    ASSERT_EQ(flatRows(flat), flatRows(fresh.get())) << what;
    for (uint64_t i = 0; i < fresh->count(); ++i) {
        // Equal text is not enough: header rows must hold the container's present section objects,
        // not ones from before the change.
        EXPECT_EQ(flat->objectAtIndex(i), fresh->objectAtIndex(i)) << what << ", row " << i;
        EXPECT_EQ(flat->isSectionHeaderRow(i), fresh->isSectionHeaderRow(i)) << what << ", row " << i;
    }
}

} // namespace

TEST(ContainerFlatSectioningDecorator, AChangeThatNamesItsRowsIsAppliedInPlace)
{
    struct Case {
        const char* what;
        const char* before;
        const char* after;
        std::vector<uint64_t> left;
        std::vector<uint64_t> came;
        bool posts;
    };
    // In the case with runs moving both ways, "a1" leaves at 0, while "bx" comes at 3 and "by" at
    // 5. So "a2" moves from 1 to 0, "b2" stays at 4 and "b3" moves from 5 to 6. The last two cases
    // end with the very rows they began with, and nothing is posted.
    const Case cases[] = {
        {"a row leaves the middle of a section", "a1 a2 a3 b1", "a1 a3 b1", {1}, {}, true},
        {"the last row of a section leaves: the section goes", "a1 b1 c1", "a1 c1", {1}, {}, true},
        {"the first row leaves", "a1 a2 b1", "a2 b1", {0}, {}, true},
        {"the last row leaves", "a1 b1 b2", "a1 b1", {2}, {}, true},
        {"every row leaves", "a1 b1", "", {0, 1}, {}, true},
        {"a row comes into a section", "a1 a3 b1", "a1 a2 a3 b1", {}, {1}, true},
        {"a row comes with a new section", "a1 c1", "a1 b1 c1", {}, {1}, true},
        {"rows come into an empty list", "", "a1 b1", {}, {0, 1}, true},
        {"a row leaves and another comes", "a1 a2 b1 b3", "a2 b1 b2 b3", {0}, {2}, true},
        {"a row moves to another section", "a1 a2 b1", "a1 b1 b2", {1}, {2}, true},
        {"rows come before and between two runs", "a1 a2 a4 a5", "a0 a1 a2 a3 a4 a5", {}, {0, 3}, true},
        {"rows leave before and between two runs", "a0 a1 a2 a3 a4 a5", "a1 a2 a4 a5", {0, 3}, {}, true},
        {"runs move to the front and to the back", "a1 a2 a3 b1 b2 b3 c1 c2", "a2 a3 b1 bx b2 by b3 c1 c2", {0},
         {3, 5}, true},
        {"a row leaves and comes again at its place", "a1 a2 b1", "a1 a2 b1", {1}, {1}, false},
        {"nothing left or came", "a1 b1", "a1 b1", {}, {}, false},
    };
    for (const Case& c : cases) {
        FlatList list(c.before, adopt(new ChangeNamingContainer(firstLetter)));
        // words() makes new strings. Unless the unchanged ones are swapped for the old objects,
        // rows the change does not name would differ by identity.
        auto after = words(c.after);
        // The rows that stay are the same objects.
        for (auto& row : after)
            for (auto& old : list.rows)
                if (row->isEqual(old.get()))
                    row = old;
        NotificationCounter posts(list.flat->changeNotification());
        list.source->change(raw(after), c.left, c.came);
        expectSameAsFresh(list.flat.get(), list.source.get(), c.what);
        EXPECT_EQ(posts.count, c.posts ? 1 : 0) << c.what;
    }
}

TEST(ContainerFlatSectioningDecorator, ChangesThatDoNotFitTheRowsRebuildTheList)
{
    struct Case {
        const char* what;
        const char* before;
        const char* after;
        std::vector<uint64_t> left;
        std::vector<uint64_t> came;
    };
    // Only the first case shows in the totals: 2 rows and 1 that came make 3, not 4. In the others
    // the sum fits, as in the last, where 4 - 2 + 1 = 3, so range, order and repeats have to be
    // checked one by one.
    const Case cases[] = {
        {"more rows than the change names", "a1 b1", "a1 a2 b1 b2", {}, {1}},
        {"a row that left is past the end", "a1 b1", "a1", {5}, {}},
        {"a row that came is past the end", "a1 b1", "a1 b1 b2", {}, {7}},
        {"positions out of order", "a1 a2 b1 b2", "a1 b1", {2, 1}, {}},
        {"the same position twice", "a1 a2 b1 b2", "a1 a2 b1", {3, 3}, {2}},
    };
    for (const Case& c : cases) {
        FlatList list(c.before, adopt(new ChangeNamingContainer(firstLetter)));
        // These strings are not swapped for the old ones, so a row object carried over from the
        // old list would fail the identity check.
        auto after = words(c.after);
        list.source->change(raw(after), c.left, c.came);
        expectSameAsFresh(list.flat.get(), list.source.get(), c.what);
    }
}

TEST(ContainerFlatSectioningDecorator, AnUnsectionedContainerKeepsOneUntitledHeaderInPlace)
{
    FlatList list("x y z", adopt(new ChangeNamingContainer()));
    auto& rows = list.rows;
    ChangeNamingContainer* source = list.source.get();
    // Positions count the source's rows without headers: "y" is 1 here, though it stands at row 2
    // of the flat list.
    source->change({rows[0].get(), rows[2].get()}, {1}, {});
    EXPECT_EQ(flatRows(list.flat.get()), (Rows{"[2]", "x", "z"}));
    // The untitled header goes with the last row and returns with the next one that comes.
    source->change({}, {0, 1}, {});
    EXPECT_EQ(flatRows(list.flat.get()), Rows{});
    source->change({rows[1].get()}, {}, {0});
    EXPECT_EQ(flatRows(list.flat.get()), (Rows{"[1]", "y"}));
}
