#pragma once
// A person tasks are delegated to (entity "delegate"), usually taken from
// the user's contacts.

#include "Database/CRDT/CRDTObject.h"

class DelegateTasksContainer;

class Delegate : public ZCRDT::CRDTObject {
    ZF_CLASS(Delegate)
public:
    Delegate() = default;

    // Null when absent.
    ZFoundation::String* name() const;
    void setName(ZFoundation::String* name);
    // The person's identifier in the contacts; null for a typed name.
    ZFoundation::String* contactsIdentifier() const;
    void setContactsIdentifier(ZFoundation::String* identifier);

    // The delegated tasks, made on first request; defined with the task
    // container classes.
    DelegateTasksContainer* tasksContainer();

protected:
    void free() override;

private:
    ZFoundation::ObjPtr<ZFoundation::Object> _tasks;
};
