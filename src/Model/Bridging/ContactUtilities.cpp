/*
 * Holds the process-wide address book and turns a provider's cards into a filtered, sorted list.
 * fetchContacts is the main path: it drops repeated identifiers, tests names with nameMatches and
 * sorts by formattedFullName, comparing case-folded text throughout.
 */
#include "Model/Bridging/ContactUtilities.h"

#include "Platform/Core/UnicodeText.h"

#include <algorithm>
#include <set>

namespace ContactUtilities {

namespace {

std::unique_ptr<ContactsProvider>& store()
{
    static std::unique_ptr<ContactsProvider> shared;
    return shared;
}

} // namespace

ContactsProvider* sharedStore()
{
    // An emptied slot is refilled here on the next request, so callers get a provider even after
    // null was set. A pointer from an earlier call dies when the store is replaced.
    if (!store())
        store() = std::make_unique<NoAccessContactsProvider>();
    return store().get();
}

void setSharedStore(std::unique_ptr<ContactsProvider> replacement) { store() = std::move(replacement); }
bool hasAccess() { return sharedStore()->hasAccess(); }
void requestAccessIfNeeded() { sharedStore()->requestAccessIfNeeded(); }

std::u16string formattedFullName(const Contact& contact)
{
    if (!contact.fullName.empty())
        return contact.fullName;
    std::u16string name = contact.givenName;
    // The space goes in only between two present parts, so a lone family name does not start with
    // one.
    if (!name.empty() && !contact.familyName.empty())
        name += u' ';
    return name + contact.familyName;
}

bool nameMatches(const Contact& contact, std::u16string_view text)
{
    std::u16string wanted = Platform::foldedLowercase(text);
    if (wanted.empty())
        return true;
    // For Anna Berg, "be" matches the word Berg here, while "anna b" matches no single word and is
    // left to the full-name test below.
    for (const std::u16string* name : {&contact.fullName, &contact.givenName, &contact.familyName})
        for (const std::u16string& word : Platform::wordBoundaryTokens(*name))
            if (Platform::foldedLowercase(word).starts_with(wanted))
                return true;
    // A text of several words may match across them.
    return Platform::foldedLowercase(formattedFullName(contact)).starts_with(wanted);
}

std::vector<Contact> fetchContacts(ContactsProvider* book, const std::optional<std::u16string>& nameMatch)
{
    if (!book || !book->hasAccess())
        return {};
    std::vector<Contact> found;
    std::set<std::string> seen;
    for (Contact& contact : book->allContacts()) {
        // The identifier is recorded before the name test, so the first card decides: a later card
        // with the same identifier is dropped even if the first did not match.
        if (!seen.insert(contact.identifier).second)
            continue;
        if (nameMatch && !nameMatches(contact, *nameMatch))
            continue;
        found.push_back(std::move(contact));
    }
    // Each folded name is computed once and paired with its index in found, instead of being
    // folded again in every comparison. The stable sort leaves equal names in the book's order.
    std::vector<std::pair<std::u16string, size_t>> order;
    for (size_t i = 0; i < found.size(); ++i)
        order.emplace_back(Platform::foldedLowercase(formattedFullName(found[i])), i);
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return Platform::compareLiteral(a.first, b.first) < 0;
    });
    std::vector<Contact> sorted;
    sorted.reserve(found.size());
    for (const auto& entry : order)
        sorted.push_back(std::move(found[entry.second]));
    return sorted;
}

} // namespace ContactUtilities
