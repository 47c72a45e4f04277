#pragma once
// The handle on one person tasks are delegated to, and that person's entry
// in the address book.

#include "Model/Bridging/ContactsProvider.h"
#include "Model/Bridging/RowWrappers.h"

#include <optional>
#include <string>

class Delegate;
class TaskGraphContainerWrapper;
class TasksContainerWrapper;

class DelegateWrapper : public ModelObjectWrapper {
    ZF_CLASS(DelegateWrapper)
public:
    DelegateWrapper(Delegate* delegate, DatabaseWrapper* database);

    Delegate* delegate() const;
    ZCRDT::CRDTObject* crdtObject() const override;

    std::u16string name() const;
    // The name as it is (not made single-line), or "UntitledDelegate".
    std::u16string nameForUI() const;
    void setName(const std::u16string& name);
    // The address-book identifier, or nullopt.
    std::optional<std::string> contactsIdentifier() const;
    // Fetched on first success and kept; nullopt without an identifier,
    // without access (asked again next time) or when the fetch fails.
    std::optional<Contact> contact();

    // Its tasks, made on first request and kept: overdue tracking, header
    // rows and row moves. Borrowed.
    TasksContainerWrapper* tasks();
    // The same tasks as a graph, undecorated, made on first request and
    // kept. Borrowed.
    TaskGraphContainerWrapper* tasksGraph();

private:
    std::optional<Contact> _contact;
    ZFoundation::ObjPtr<TasksContainerWrapper> _tasks;
    ZFoundation::ObjPtr<TaskGraphContainerWrapper> _tasksGraph;
};
