// New delegates and locations from the factories, and the address book
// they lean on.

#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Delegate.h"
#include "support/FakeLocationMonitor.h"
#include "support/RegionTestSupport.h"

#include <gtest/gtest.h>

namespace {

using Factories = FacadeTest::FacadeFixture;

// An address book of one person with access granted. Any identifier other than "card-7" finds
// nobody.
struct OneContact : ContactsProvider {
    void requestAccessIfNeeded() override {}
    bool hasAccess() const override { return true; }
    std::optional<Contact> contactWithIdentifier(const std::string& identifier) override
    {
        if (identifier != person.identifier)
            return std::nullopt;
        return person;
    }
    // The full name is left empty, so a name made from this contact has to be joined from its
    // parts.
    Contact person{"card-7", u"Grace", u"Hopper", u""};
};

TEST_F(Factories, DelegateFromAContactFindsTheSamePerson)
{
    auto contacts = std::make_unique<OneContact>();
    // Copied before the move below, after which contacts is null.
    Contact person = contacts->person;
    // The provider goes in first, because the delegate keeps an identifier and contact() has to
    // find the person for it.
    facade->setContactsProvider(std::move(contacts));
    DelegateFactory factory(facade.get());

    DelegateWrapper* delegate = factory.createNewDelegateFrom(ContactPerson(person));
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(delegate->name(), u"Grace Hopper");
    EXPECT_EQ(delegate->contactsIdentifier(), "card-7");
    ASSERT_TRUE(delegate->contact());
    EXPECT_EQ(delegate->contact()->familyName, u"Hopper");

    // A typed name has no identifier behind it, so there is no contact to look up, although the
    // provider is still set.
    DelegateWrapper* typed = factory.createNewDeleagteWithName(u"Someone");
    ASSERT_NE(typed, nullptr);
    EXPECT_NE(typed, delegate);
    EXPECT_EQ(typed->name(), u"Someone");
    EXPECT_EQ(typed->contactsIdentifier(), std::nullopt);
    EXPECT_FALSE(typed->contact());
    ASSERT_TRUE(facade->commitChanges());
    EXPECT_GT(delegate->objectID(), 0);
}

TEST_F(Factories, FullNameFallsBackToTheNameParts)
{
    // A full name wins over the parts. With one part empty the other stands alone, without a stray
    // space, and with nothing given the result is empty.
    const struct {
        Contact contact;
        const char16_t* expected;
    } cases[] = {
        {{"1", u"Ada", u"King", u"Countess Lovelace"}, u"Countess Lovelace"},
        {{"2", u"Ada", u"King", u""}, u"Ada King"},
        {{"3", u"", u"King", u""}, u"King"},
        {{"4", u"Ada", u"", u""}, u"Ada"},
        {{"5", u"", u"", u""}, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContactUtilities::formattedFullName(c.contact), c.expected) << c.contact.identifier;
}

TEST_F(Factories, SharedAddressBookHasNoAccessUntilOneIsSet)
{
    EXPECT_FALSE(ContactUtilities::hasAccess());
    // The store is shared by the whole process, so it is set back to null at the end; otherwise
    // later tests would start with access.
    ContactUtilities::setSharedStore(std::make_unique<OneContact>());
    EXPECT_TRUE(ContactUtilities::hasAccess());
    EXPECT_TRUE(ContactUtilities::sharedStore()->contactWithIdentifier("card-7"));
    ContactUtilities::setSharedStore(nullptr);
    EXPECT_FALSE(ContactUtilities::hasAccess());
}

TEST_F(Factories, LocationFromAMapResultKeepsItsPlaceWithTheRadiusClamped)
{
    LocationFactory factory(facade.get());
    // The radius is held between 100 and 50000: 30 is raised to 100, 750 is kept and 90000 is cut
    // to 50000.
    const struct {
        double radius;
        double stored;
    } cases[] = {{30, 100}, {750, 750}, {90000, 50000}};
    for (const auto& c : cases) {
        LocationWrapper* place = factory.createNewLocationFrom(QuilloryTest::Place({48.1, 11.5}, c.radius));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->title(), u"Place");
        EXPECT_DOUBLE_EQ(place->coordinate().latitude, 48.1);
        EXPECT_DOUBLE_EQ(place->coordinate().longitude, 11.5);
        EXPECT_DOUBLE_EQ(place->radius(), c.stored) << c.radius;
    }
}

TEST_F(Factories, TypedLocationStartsWhereTheUserIs)
{
    LocationFactory factory(facade.get());
    LocationWrapper* nowhere = factory.createNewLocationWithTitle(u"Gym");
    ASSERT_NE(nowhere, nullptr);
    EXPECT_EQ(nowhere->title(), u"Gym");
    // This fixture sets up no position, so the new place falls back to 0, 0 while still getting
    // the default radius.
    EXPECT_EQ(nowhere->coordinate().latitude, 0);
    EXPECT_EQ(nowhere->coordinate().longitude, 0);
    EXPECT_EQ(nowhere->radius(), LocationFactory::DefaultRadius);
}

class FactoriesWithPosition : public FacadeTest::FacadeFixture {
protected:
    // A member, so the position is in place before SetUp runs and stays until after TearDown.
    QuilloryTest::MonitorFactoryScope scope{Coordinate{52.5, 13.4}};
};

TEST_F(FactoriesWithPosition, TypedLocationStartsAtTheKnownPosition)
{
    LocationFactory factory(facade.get());
    LocationWrapper* here = factory.createNewLocationWithTitle(u"Here");
    ASSERT_NE(here, nullptr);
    EXPECT_DOUBLE_EQ(here->coordinate().latitude, 52.5);
    EXPECT_DOUBLE_EQ(here->coordinate().longitude, 13.4);
    // Checked as a plain number, where the test without a position compares with the constant.
    EXPECT_EQ(here->radius(), 500);
}

} // namespace
