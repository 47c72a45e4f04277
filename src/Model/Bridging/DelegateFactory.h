#pragma once
// Makes the stored people tasks are delegated to: from a person of the
// address book or from a typed name. Nothing is committed; the caller does.

#include <string>

class DatabaseWrapper;
class DelegateWrapper;

// A person as the delegate picker hands it over.
class ContactInterface {
public:
    virtual ~ContactInterface() = default;
    virtual std::string contact_Identifier() const = 0;
    virtual std::u16string contact_FormattedFullName() const = 0;
};

class DelegateFactory {
public:
    explicit DelegateFactory(DatabaseWrapper* database) : _database(database) {}

    // A new delegate named after the person, remembering the person's
    // identifier; null when no row could be made.
    DelegateWrapper* createNewDelegateFrom(const ContactInterface& contact);
    // A new delegate with that name and no address-book entry.
    DelegateWrapper* createNewDeleagteWithName(const std::u16string& name);

private:
    DelegateWrapper* newDelegate();

    DatabaseWrapper* _database;
};
