#pragma once
// The user's address book as the delegate wrappers see it. The default
// provider has no access; the system-services layer supplies the real one.

#include <optional>
#include <string>
#include <vector>

struct Contact {
    std::string identifier;
    std::u16string givenName;
    std::u16string familyName;
    // The card's own formatted name; may be empty.
    std::u16string fullName;
};

class ContactsProvider {
public:
    virtual ~ContactsProvider() = default;
    // Asks the user for access when that was never asked.
    virtual void requestAccessIfNeeded() = 0;
    virtual bool hasAccess() const = 0;
    // The contact with that identifier; nullopt when absent or unreadable.
    virtual std::optional<Contact> contactWithIdentifier(const std::string& identifier) = 0;
    // Every card, in the book's own order; empty without access.
    virtual std::vector<Contact> allContacts() { return {}; }
};

class NoAccessContactsProvider : public ContactsProvider {
public:
    void requestAccessIfNeeded() override {}
    bool hasAccess() const override { return false; }
    std::optional<Contact> contactWithIdentifier(const std::string&) override { return std::nullopt; }
};
