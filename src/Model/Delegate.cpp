/*
 * Keeps a delegate's name and contacts identifier as keyed values of the CRDT object, and lets go
 * of the cached task container before the base class frees itself.
 */
#include "Model/Delegate.h"

#include "Model/TaskModelKeys.h"

using ZFoundation::String;

ZF_DEFINE_CLASS(Delegate, ZCRDT::CRDTObject)

String* Delegate::name() const { return stringForKey(TaskModelKeys::name()); }
void Delegate::setName(String* name) { setObject(TaskModelKeys::name(), name); }
String* Delegate::contactsIdentifier() const { return stringForKey(TaskModelKeys::contactsIdentifier()); }
void Delegate::setContactsIdentifier(String* identifier) { setObject(TaskModelKeys::contactsIdentifier(), identifier); }

void Delegate::free()
{
    _tasks.reset();
    CRDTObject::free();
}
