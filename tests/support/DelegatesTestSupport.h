/*
 * Test support for code that reads contacts and stores delegates. The fixture's SetUp starts the
 * facade through its base class, hands it a MemoryContactsBook and keeps a borrowed pointer, so a
 * test can change the book and read its counters while the facade uses it. Tests then store
 * delegates by name or from a contact, and read back what the facade's container holds.
 */
#pragma once
// An address book in memory that counts its reads, and a model facade with
// one list whose facade reads that book, for the delegate suggestions, the
// delegates field and the Delegates window.

#include "Components/MainWindow/AppDelegate.h"
#include "Model/Bridging/ContactUtilities.h"
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DelegateFactory.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/Application.h"
#include "support/FacadeTestSupport.h"
#include "support/NotificationCounter.h"

#include <memory>
#include <string>
#include <vector>

namespace DelegatesTest {

class MemoryContactsBook : public ContactsProvider {
public:
    void requestAccessIfNeeded() override { ++accessRequests; }
    bool hasAccess() const override { return access; }
    // Answers whatever `access` says and does not raise `reads`; only allContacts does both. The
    // first match wins when identifiers repeat, since add does not check for duplicates.
    std::optional<Contact> contactWithIdentifier(const std::string& identifier) override
    {
        for (const Contact& person : people)
            if (person.identifier == identifier)
                return person;
        return std::nullopt;
    }
    std::vector<Contact> allContacts() override
    {
        // Counted before access is checked, so a refused read counts too.
        ++reads;
        return access ? people : std::vector<Contact>{};
    }
    // A card with its formatted name only.
    void add(const std::string& identifier, const std::u16string& fullName)
    {
        people.push_back({identifier, u"", u"", fullName});
    }

    std::vector<Contact> people;
    bool access = true;
    int reads = 0;
    int accessRequests = 0;
};

// What the application posts once a commit's notifications are delivered.
inline void drainModelNotices()
{
    Platform::NotificationCenter::defaultCenter().post(AppDelegate::UpdateUserInterfaceNotification,
                                                       Kit::Application::shared());
}

class DelegatesFixture : public FacadeTest::FacadeFixture {
protected:
    void SetUp() override
    {
        FacadeFixture::SetUp();
        auto owned = std::make_unique<MemoryContactsBook>();
        // Taken before the move, which leaves `owned` empty. The facade owns the book from then
        // on, so `book` must not be used after the facade is gone.
        book = owned.get();
        facade->setContactsProvider(std::move(owned));
        home = list("Home");
        // Made last, so commits announced before this point are not counted.
        commits = std::make_unique<QuilloryTest::NotificationCounter>(facade->database()->didCommitNotification());
    }
    void TearDown() override
    {
        // The counter listens to the facade's database, so it goes before the base class destroys
        // the facade.
        commits.reset();
        FacadeFixture::TearDown();
    }

    static void drain() { drainModelNotices(); }
    DelegateWrapper* storedDelegate(const std::u16string& name)
    {
        return DelegateFactory(facade.get()).createNewDeleagteWithName(name);
    }
    DelegateWrapper* delegateFromBook(const std::string& identifier)
    {
        // Looks in the book directly; an unknown identifier gives null and stores nothing.
        std::optional<Contact> person = book->contactWithIdentifier(identifier);
        return person ? DelegateFactory(facade.get()).createNewDelegateFrom(ContactPerson(*person)) : nullptr;
    }
    uint64_t delegatesCount() { return facade->containerDelegates()->objectsCount(); }
    std::vector<std::u16string> delegateNames()
    {
        std::vector<std::u16string> names;
        ContainerWrapper* all = facade->containerDelegates();
        for (uint64_t i = 0; i < all->objectsCount(); ++i)
            names.push_back(static_cast<DelegateWrapper*>(all->objectAtIndex(i).get())->name());
        return names;
    }

    MemoryContactsBook* book = nullptr;
    ListWrapper* home = nullptr;
    std::unique_ptr<QuilloryTest::NotificationCounter> commits;
};

} // namespace DelegatesTest
