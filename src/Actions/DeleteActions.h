#pragma once
// Deleting one object, and deleting all data. Each asks first in a critical
// sheet and deletes only when the first button is chosen. DeleteAction
// carries the sheet and the default deletion; a subclass per kind supplies
// the object and, where needed, its own texts or its own deletion step.

#include "Actions/Action.h"
#include "Model/Bridging/DelegateWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/LocationWrapper.h"
#include "Model/Bridging/TagWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include <string>

class DeleteAction : public Action {
    ZF_CLASS(DeleteAction)
public:
    void perform(ActionContext* context) override;

    virtual std::u16string messageText() const;
    virtual std::u16string informativeText() const;
    virtual void finish(long response);

protected:
    DeleteAction() = default;
    // The object to delete, its name in the texts, and the event's action.
    virtual ModelObjectWrapper* objectToDelete() const { return nullptr; }
    virtual std::u16string objectName() const { return {}; }
    virtual const char* eventAction() const { return ""; }
    // After a deletion: reveals the neighbour, else selects Actual.
    void revealNeighbour(ModelObjectWrapper* neighbour) const;

    ActionContext* _actionContext = nullptr;
};

class DeleteTaskAction : public DeleteAction {
    ZF_CLASS(DeleteTaskAction)
public:
    explicit DeleteTaskAction(TaskWrapper* task = nullptr) : _taskToDelete(task) {}
    // Counts the task's links in both directions when it has any.
    std::u16string informativeText() const override;

protected:
    ModelObjectWrapper* objectToDelete() const override { return _taskToDelete.get(); }
    std::u16string objectName() const override;
    const char* eventAction() const override { return "Delete Task"; }

private:
    ZFoundation::ObjPtr<TaskWrapper> _taskToDelete;
};

class DeleteEdgeAction : public DeleteAction {
    ZF_CLASS(DeleteEdgeAction)
public:
    explicit DeleteEdgeAction(EdgeWrapper* edge = nullptr) : _edgeToDelete(edge) {}
    // Names both tasks, the source first.
    std::u16string messageText() const override;

protected:
    ModelObjectWrapper* objectToDelete() const override { return _edgeToDelete.get(); }
    const char* eventAction() const override { return "Delete Link"; }

private:
    ZFoundation::ObjPtr<EdgeWrapper> _edgeToDelete;
};

class DeleteListAction : public DeleteAction {
    ZF_CLASS(DeleteListAction)
public:
    explicit DeleteListAction(ListWrapper* list = nullptr) : _listToDelete(list) {}
    // Deletes (unless the list is the default list's stub) and moves the
    // selection to the next list, else the previous one, else Actual.
    void finish(long response) override;

protected:
    ModelObjectWrapper* objectToDelete() const override { return _listToDelete.get(); }
    std::u16string objectName() const override;
    const char* eventAction() const override { return "Delete List"; }

private:
    ZFoundation::ObjPtr<ListWrapper> _listToDelete;
};

class DeleteTagAction : public DeleteAction {
    ZF_CLASS(DeleteTagAction)
public:
    explicit DeleteTagAction(TagWrapper* tag = nullptr) : _tagToDelete(tag) {}
    // Deletes and moves the selection to the next tag, else the previous
    // one, else Actual.
    void finish(long response) override;

protected:
    ModelObjectWrapper* objectToDelete() const override { return _tagToDelete.get(); }
    std::u16string objectName() const override;
    const char* eventAction() const override { return "Delete Tag"; }

private:
    ZFoundation::ObjPtr<TagWrapper> _tagToDelete;
};

class DeleteLocationAction : public DeleteAction {
    ZF_CLASS(DeleteLocationAction)
public:
    explicit DeleteLocationAction(LocationWrapper* location = nullptr) : _locationToDelete(location) {}

protected:
    ModelObjectWrapper* objectToDelete() const override { return _locationToDelete.get(); }
    std::u16string objectName() const override;
    const char* eventAction() const override { return "Delete Location"; }

private:
    ZFoundation::ObjPtr<LocationWrapper> _locationToDelete;
};

class DeleteDelegateAction : public DeleteAction {
    ZF_CLASS(DeleteDelegateAction)
public:
    explicit DeleteDelegateAction(DelegateWrapper* delegate = nullptr) : _delegateToDelete(delegate) {}

protected:
    ModelObjectWrapper* objectToDelete() const override { return _delegateToDelete.get(); }
    std::u16string objectName() const override;
    const char* eventAction() const override { return "Delete Delegate"; }

private:
    ZFoundation::ObjPtr<DelegateWrapper> _delegateToDelete;
};

class DeleteAllDataAction : public Action {
    ZF_CLASS(DeleteAllDataAction)
public:
    void perform(ActionContext* context) override;
};
