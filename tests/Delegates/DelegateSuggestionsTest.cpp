// The delegate picker's suggestions over a real database and an address
// book in memory: the name-prefix rule, people already delegated left out,
// the two sections and their addressing, and the notices the picker gets.

#include "Controls/DelegatesControl/Containers/DefaultContactsContainer.h"
#include "Controls/DelegatesControl/Containers/PickableDelegatesContainer.h"
#include "support/DelegatesTestSupport.h"
#include "support/PickerContainerWatch.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using ZFoundation::adopt;
using ZFoundation::ObjPtr;

struct PrefixCase {
    const char16_t* typed;
    const char16_t* name;
    bool listed;
};

TEST(ContactNamePrefix, TheWholeFullNameStartsWithTheTextLetterCaseAside)
{
    // The start of the whole name must match, so Brian Ansel fails for "an" though his last name
    // begins with it. Letter case is ignored beyond ASCII too, é matching É, but accents are not
    // dropped: e does not match É. An empty text matches, and a text longer than the name fails.
    const PrefixCase cases[] = {
        {u"an", u"Anna Smith", true},     {u"an", u"Joanne Ann", false}, {u"AN", u"anna smith", true},
        {u"an", u"Brian Ansel", false},   {u"anna s", u"Anna Smith", true}, {u"é", u"Élodie Durand", true},
        {u"ÉLO", u"élodie", true},        {u"e", u"Élodie", false},     {u"", u"Anyone", true},
        {u"anna smithe", u"Anna Smith", false},
    };
    // nameStartsWith takes the name first, the reverse of the field order in PrefixCase.
    for (const PrefixCase& c : cases)
        EXPECT_EQ(DefaultContactsContainer::nameStartsWith(c.name, c.typed), c.listed)
            << QString::fromStdU16String(c.typed).toStdString() << " / "
            << QString::fromStdU16String(c.name).toStdString();
}

// Five people in the book, one without a name, and two tasks: the picker is made for one, and the
// other can hold a delegate of its own. This is committed before a picker exists, so the setup
// adds nothing to the counted notices.
class Suggestions : public DelegatesTest::DelegatesFixture {
protected:
    void SetUp() override
    {
        DelegatesFixture::SetUp();
        book->add("anna", u"Anna Smith");
        book->add("joanne", u"Joanne Ann");
        book->add("brian", u"Brian Ansel");
        book->add("elodie", u"Élodie Durand");
        book->add("nameless", u"");
        edited = task(home, "edited");
        other = task(home, "other");
        ASSERT_TRUE(facade->commitChanges());
    }

    // The container is watched after it is made, so notices from its construction are not counted.
    // Delegates that should be there from the start are committed before this call.
    ObjPtr<PickableDelegatesContainer> suggestions()
    {
        auto made = adopt(new PickableDelegatesContainer(edited));
        notices->watch(made.get());
        return made;
    }
    // GoogleTest makes a new fixture for each test, so the count starts over with it.
    ObjPtr<PickerTest::ContainerNotices> notices = adopt(new PickerTest::ContainerNotices);
    TaskWrapper* edited = nullptr;
    TaskWrapper* other = nullptr;
};

TEST_F(Suggestions, TypedTextKeepsThePeopleWhoseFullNameStartsWithIt)
{
    // Élodie stands between Brian and Joanne, so names are not ordered by character code, where É
    // comes after J.
    auto picker = suggestions();
    EXPECT_EQ(PickerTest::rowTitles(picker.get()),
              (std::vector<std::u16string>{u"", u"Anna Smith", u"Brian Ansel", u"Élodie Durand", u"Joanne Ann"}))
        << "no text: everyone, in name order, the nameless person untitled";
    picker->setQuery(u"an");
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), std::vector<std::u16string>{u"Anna Smith"})
        << "Joanne Ann and Brian Ansel match by a word but not from the start";
    picker->setQuery(u"ÉL");
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), std::vector<std::u16string>{u"Élodie Durand"});
    picker->setQuery(u"el");
    EXPECT_TRUE(picker->isEmpty()) << "the accent counts in the prefix";
    // A source without matches gives no section, not an empty one.
    EXPECT_EQ(picker->sectionsCount(), 0);
}

TEST_F(Suggestions, PeopleAlreadyDelegatedAreLeftOutAndTheTasksOwnDelegateIsInNoSection)
{
    DelegateWrapper* anna = delegateFromBook("anna");
    DelegateWrapper* brian = delegateFromBook("brian");
    DelegateWrapper* typed = storedDelegate(u"Anna Typed");
    edited->setDelegate(anna);
    other->setDelegate(brian);
    ASSERT_TRUE(facade->commitChanges());

    auto picker = suggestions();
    picker->setQuery(u"an");
    // Anna is the task's own: neither stored nor a contact. Brian's card is
    // taken by his stored delegate. A typed name takes no card.
    ASSERT_EQ(picker->sectionsCount(), 1);
    EXPECT_EQ(PickerTest::rowTitles(picker.get()), std::vector<std::u16string>{u"Anna Typed"});
    EXPECT_EQ(picker->objectAtIndex(0).get(), typed);
    picker->setQuery(u"b");
    ASSERT_EQ(picker->sectionsCount(), 1);
    EXPECT_EQ(picker->objectAtIndex(0).get(), brian) << "another task's delegate is a stored suggestion";
    // A range is first index and count. The single row shows that Brian's card is not listed
    // beside his stored delegate.
    EXPECT_EQ(picker->rangeForSection(0), (std::pair<uint64_t, uint64_t>{0, 1}));
}

TEST_F(Suggestions, SectionsAndAddressesForEveryMixOfSources)
{
    storedDelegate(u"Joan Stored");
    storedDelegate(u"Jo Second");
    ASSERT_TRUE(facade->commitChanges());
    auto picker = suggestions();

    picker->setQuery(u"jo");
    // Both sources: stored first, then the book's people.
    ASSERT_EQ(picker->sectionsCount(), 2);
    EXPECT_EQ(picker->objectsCount(), 3u);
    EXPECT_EQ(picker->sectionTitle(0), u"RECENT");
    EXPECT_EQ(picker->sectionTitle(1), u"CONTACTS");
    // The two stored rows take the flat indexes 0 and 1, so the contacts start at 2 with a count
    // of 1, and index 2 is section 1, item 0.
    EXPECT_EQ(picker->rangeForSection(1), (std::pair<uint64_t, uint64_t>{2, 1}));
    EXPECT_EQ(picker->indexPathForIndex(2), (Kit::IndexPath{1, 0}));
    EXPECT_EQ(picker->indexForIndexPath({1, 0}), 2);
    EXPECT_EQ(tokenTitleOf(picker->objectAtIndexPath({1, 0}).get()), u"Joanne Ann");
    EXPECT_EQ(picker->indexOfObject(picker->objectAtIndex(2).get()), 2);

    // Jo Second matches; Joan Stored and Joanne Ann have an a where the text has a blank.
    picker->setQuery(u"jo s");
    // Stored only.
    EXPECT_EQ(picker->sectionsCount(), 1);
    EXPECT_EQ(picker->sectionTitle(0), u"RECENT");

    picker->setQuery(u"joanne");
    // The book's people only: they are section 0 and flat index 0.
    ASSERT_EQ(picker->sectionsCount(), 1);
    EXPECT_EQ(picker->sectionTitle(0), u"CONTACTS");
    EXPECT_EQ(picker->indexPathForIndex(0), (Kit::IndexPath{0, 0}));
    EXPECT_EQ(tokenTitleOf(picker->objectAtIndexPath({0, 0}).get()), u"Joanne Ann");

    book->access = false;
    // No name starts with zz. The stored delegates are still filtered and drop out, while Joanne
    // stays from the last text read with access. For "jo" she then joins the two stored ones,
    // which makes three.
    picker->setQuery(u"zz");
    ASSERT_EQ(picker->sectionsCount(), 1) << "without access the people stay as they were";
    EXPECT_EQ(picker->sectionTitle(0), u"CONTACTS");
    picker->setQuery(u"jo");
    EXPECT_EQ(picker->objectsCount(), 3u);
    EXPECT_EQ(picker->indexOfObject(edited), PickerContainerInterface::NotFound);
}

TEST_F(Suggestions, EachTextReadsTheBookOnceAndEndsInOneNotice)
{
    auto picker = suggestions();
    // Counted from here, so a read made while the picker is built does not matter.
    int reads = book->reads;
    picker->setQuery(u"an");
    picker->setQuery(u"an");
    EXPECT_EQ(book->reads, reads + 2) << "the same text is applied again";
    EXPECT_EQ(notices->count, 2) << "one notice per text";
    EXPECT_FALSE(picker->isWaitingForNotifications());
}

TEST_F(Suggestions, ModelChangesAreToldOnceAfterTheCommitsNotifications)
{
    auto picker = suggestions();
    // Without access the book is not read again, so only the model tells.
    book->access = false;
    storedDelegate(u"First");
    storedDelegate(u"Second");
    edited->setDelegate(storedDelegate(u"Third"));
    // The commit alone tells the watcher nothing. Until drain lets the notifications through, the
    // count stays 0 and the picker reports that it is waiting.
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_EQ(notices->count, 0) << "held until the interface is told to update";
    EXPECT_TRUE(picker->isWaitingForNotifications());
    drain();
    EXPECT_EQ(notices->count, 1) << "three changes, one notice";
    EXPECT_FALSE(picker->isWaitingForNotifications());
    // A second drain shows that no further notice was left over.
    drain();
    EXPECT_EQ(notices->count, 1);
    EXPECT_EQ(picker->storedContainer()->objectsCount(), 2u) << "the task's own delegate is not suggested";

    // The book read again after a change tells at once and covers the model's notice.
    book->access = true;
    storedDelegate(u"Fourth");
    ASSERT_TRUE(facade->commitChanges());
    drain();
    // With the book read again the exact number is not fixed here, but at least one more notice
    // than before must come.
    EXPECT_GE(notices->count, 2);
    EXPECT_FALSE(picker->isWaitingForNotifications());
}

TEST_F(Suggestions, APersonWhoBecomesADelegateLeavesThePeopleSection)
{
    auto picker = suggestions();
    picker->setQuery(u"an");
    ASSERT_EQ(PickerTest::rowTitles(picker.get()), std::vector<std::u16string>{u"Anna Smith"});
    // The text stays in force without another setQuery: Anna moves from the contacts to the stored
    // delegates, and the count of 1 below shows that she is not in both.
    other->setDelegate(delegateFromBook("anna"));
    ASSERT_TRUE(facade->commitChanges());
    drain();
    ASSERT_EQ(picker->sectionsCount(), 1);
    EXPECT_EQ(picker->sectionTitle(0), u"RECENT") << "she is now a stored delegate";
    EXPECT_EQ(picker->objectsCount(), 1u);
}

} // namespace
