#include "Controls/DelegatesControl/Containers/DefaultContactsContainer.h"

#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Platform/Core/UnicodeText.h"

#include <algorithm>
#include <set>

ZF_DEFINE_ABSTRACT_ROOT_CLASS(DefaultContactsContainer)

using ZFoundation::ObjPtr;

DefaultContactsContainer::DefaultContactsContainer(DatabaseWrapper* database) : _database(database)
{
    if (_database)
        _delegates = ObjPtr<ContainerWrapper>(_database->containerDelegates());
    if (_delegates)
        _delegates->addChangeObserver(this, delegatesDidChange);
    reload();
}

DefaultContactsContainer::~DefaultContactsContainer()
{
    if (_delegates)
        _delegates->removeChangeObserver(this);
}

void DefaultContactsContainer::delegatesDidChange(ZFoundation::Object* observer)
{
    // A delegate just made from a person takes that person off the list.
    static_cast<DefaultContactsContainer*>(observer)->reload();
}

bool DefaultContactsContainer::nameStartsWith(const std::u16string& name, const std::u16string& text)
{
    return Platform::lowercase(name).starts_with(Platform::lowercase(text));
}

void DefaultContactsContainer::setFilterQuery(const std::optional<std::u16string>& query)
{
    _filterQuery = query;
    reload();
}

void DefaultContactsContainer::reload()
{
    ContactsProvider* book = _database ? _database->contactsProvider() : nullptr;
    if (!book)
        return;
    book->requestAccessIfNeeded();
    if (!book->hasAccess())
        return;
    ++_reloads;
    bool filtered = _filterQuery && !_filterQuery->empty();
    std::set<std::string> taken;
    for (uint64_t i = 0, n = _delegates ? _delegates->objectsCount() : 0; i < n; ++i)
        if (auto* delegate = dynamic_cast<DelegateWrapper*>(_delegates->objectAtIndex(i).get()))
            if (std::optional<std::string> identifier = delegate->contactsIdentifier())
                taken.insert(*identifier);
    std::vector<ObjPtr<PickableContact>> listed;
    for (Contact& contact : ContactUtilities::fetchContacts(book, filtered ? _filterQuery : std::nullopt)) {
        if (taken.contains(contact.identifier))
            continue;
        if (filtered) {
            std::u16string name = ContactUtilities::formattedFullName(contact);
            if (name.empty() || !nameStartsWith(name, *_filterQuery))
                continue;
        }
        listed.push_back(ZFoundation::adopt(new PickableContact(std::move(contact))));
    }
    _contacts = std::move(listed);
    ObjPtr<DefaultContactsContainer> keep(this);
    for (auto [observer, action] : std::vector(_observers))
        if (std::find(_observers.begin(), _observers.end(), std::pair(observer, action)) != _observers.end())
            action(observer);
}

ObjPtr<ZFoundation::Object> DefaultContactsContainer::itemAtIndex(uint64_t index) const
{
    return index < _contacts.size() ? ObjPtr<ZFoundation::Object>(_contacts[index].get()) : nullptr;
}

void DefaultContactsContainer::addObserver(ZFoundation::Object* observer, ObserverProxyTable::Action action)
{
    removeObserver(observer);
    if (observer && action)
        _observers.emplace_back(observer, action);
}

void DefaultContactsContainer::removeObserver(ZFoundation::Object* observer)
{
    std::erase_if(_observers, [&](const auto& entry) { return entry.first == observer; });
}
