#pragma once
// The application's one handle on the address book, and the person's full
// name as the pickers show it. Main thread only.

#include "Model/Bridging/ContactsProvider.h"
#include "Model/Bridging/DelegateFactory.h"

#include <memory>
#include <optional>
#include <vector>

namespace ContactUtilities {

// The process-wide address book; one with no access until one is set.
ContactsProvider* sharedStore();
// Replaces it (null restores the one with no access).
void setSharedStore(std::unique_ptr<ContactsProvider> store);
bool hasAccess();
void requestAccessIfNeeded();
// The card's formatted name, else the given and family names joined by a
// space.
std::u16string formattedFullName(const Contact& contact);
// Whether a word of the person's names starts with the text, letter case
// and accents aside (the address book's own name match; empty text matches).
bool nameMatches(const Contact& contact, std::u16string_view text);
// The people of the book whose names match the text (all without one), one
// per identifier, ordered by full name; empty without access.
std::vector<Contact> fetchContacts(ContactsProvider* book, const std::optional<std::u16string>& nameMatch);

} // namespace ContactUtilities

// A contact handed to the delegate factory.
class ContactPerson : public ContactInterface {
public:
    explicit ContactPerson(Contact contact) : _contact(std::move(contact)) {}
    std::string contact_Identifier() const override { return _contact.identifier; }
    std::u16string contact_FormattedFullName() const override { return ContactUtilities::formattedFullName(_contact); }

private:
    Contact _contact;
};
