/*
 * Creates a delegate row in the database, gets its wrapper from the facade's wrapper factory and
 * fills in the name. Both public methods start from newDelegate() and pass on its null.
 */
#include "Model/Bridging/DelegateFactory.h"

#include "Database/CRDT/CRDTDatabase.h"
#include "Foundation/String.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/DatabaseWrapperFactory.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/DataManager.h"
#include "Model/Delegate.h"

// Null when there is no facade, no database or no row. The wrapper is borrowed from the factory's
// cache, so later lookups of this delegate find the same one.
DelegateWrapper* DelegateFactory::newDelegate()
{
    ZCRDT::CRDTDatabase* database = _database ? _database->database() : nullptr;
    auto* delegate = database ? dynamic_cast<Delegate*>(database->createObject(DataManager::delegateEntity())) : nullptr;
    return delegate ? _database->wrapperFactory()->wrapperForDelegate(delegate) : nullptr;
}

DelegateWrapper* DelegateFactory::createNewDelegateFrom(const ContactInterface& contact)
{
    DelegateWrapper* wrapper = newDelegate();
    if (!wrapper)
        return nullptr;
    wrapper->setName(contact.contact_FormattedFullName());
    auto identifier = ZFoundation::adopt(ZFoundation::String::fromUTF8(contact.contact_Identifier()));
    wrapper->delegate()->setContactsIdentifier(identifier.get());
    return wrapper;
}

DelegateWrapper* DelegateFactory::createNewDeleagteWithName(const std::u16string& name)
{
    DelegateWrapper* wrapper = newDelegate();
    if (wrapper)
        wrapper->setName(name);
    return wrapper;
}
