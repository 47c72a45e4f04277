#include "Model/Bridging/ContactUtilities.h"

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
    if (!name.empty() && !contact.familyName.empty())
        name += u' ';
    return name + contact.familyName;
}

} // namespace ContactUtilities
