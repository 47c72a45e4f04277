// The sheet's completion holds the action until it is answered; any answer
// but the first button changes nothing and sends no event. Confirming the
// default list's stub deletes nothing, so it sends no deletion event either;
// the selection still moves on.

#include "Actions/DeleteActions.h"

#include "Actions/ActionSupport.h"
#include "Actions/SyncAccountVerifier.h"
#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(DeleteAction, Action)
ZF_DEFINE_CLASS(DeleteTaskAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteEdgeAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteListAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteTagAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteLocationAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteDelegateAction, DeleteAction)
ZF_DEFINE_CLASS(DeleteAllDataAction, Action)

using ActionSupport::localized;
using ActionSupport::localizedFormat;

// Builds the sheet from the virtual texts and leaves the deletion to the virtual finish, so a
// subclass can change either without touching this method. The context is kept in a member because
// finish receives only the response, and revealNeighbour needs it later.
void DeleteAction::perform(ActionContext* context)
{
    _actionContext = context;
    auto alert = ActionSupport::makeConfirmation(messageText(), informativeText(), Kit::AlertStyle::Critical,
                                                 "ButtonDelete");
    // The closure's strong reference keeps the action, and with it the object to delete, alive
    // while the sheet is open.
    ZFoundation::ObjPtr<DeleteAction> self(this);
    ActionSupport::beginConfirmation(context, alert, [self](long response) { self->finish(response); });
}

std::u16string DeleteAction::messageText() const { return localizedFormat("AlertDefaultDeletion", {objectName()}); }

std::u16string DeleteAction::informativeText() const { return localized("AlertCannotUndo"); }

// The default deletion, which leaves the selection alone. reportFinish runs on every path,
// including a cancelled sheet and an action without an object.
void DeleteAction::finish(long response)
{
    ModelObjectWrapper* object = objectToDelete();
    if (response == Kit::AlertFirstButtonReturn && object) {
        DatabaseWrapper* database = object->database();
        database->deleteObject(object);
        database->commitChanges();
        ActionSupport::logActionEvent(eventAction());
    }
    reportFinish();
}

// Does nothing without a context, so finish can also run on an action that was never performed.
void DeleteAction::revealNeighbour(ModelObjectWrapper* neighbour) const
{
    if (!_actionContext)
        return;
    if (neighbour)
        _actionContext->reveal(neighbour);
    else
        _actionContext->selectActualItem();
}

std::u16string DeleteTaskAction::objectName() const { return _taskToDelete ? _taskToDelete->titleForUI() : u""; }

// With 3 links the count 3 goes into the format; with none, or when linkCount gives 0, the base
// class's plain text is used.
std::u16string DeleteTaskAction::informativeText() const
{
    uint64_t links = ActionSupport::linkCount(_taskToDelete.get());
    if (links == 0)
        return DeleteAction::informativeText();
    return localizedFormat("AlertInformativeTextDeleteTaskWithDependencies", {int64_t(links)});
}

// Overrides the whole message rather than objectName, because the format takes two titles. A
// missing link or end leaves its title empty.
std::u16string DeleteEdgeAction::messageText() const
{
    TaskWrapper* from = _edgeToDelete ? _edgeToDelete->from() : nullptr;
    TaskWrapper* to = _edgeToDelete ? _edgeToDelete->to() : nullptr;
    return localizedFormat("AlertDeleteEdge", {from ? from->titleForUI() : u"", to ? to->titleForUI() : u""});
}

std::u16string DeleteListAction::objectName() const { return _listToDelete ? _listToDelete->titleForUI() : u""; }

void DeleteListAction::finish(long response)
{
    if (response == Kit::AlertFirstButtonReturn && _listToDelete) {
        // The neighbour is looked up while the list is still in place, and held so that it
        // outlives the commit. With lists A, B and C in order, deleting B reveals C and deleting C
        // reveals B; when neither side has a list, the pointer stays null and Actual is selected.
        ZFoundation::ObjPtr<ListWrapper> neighbour = _listToDelete->nextList();
        if (!neighbour)
            neighbour = _listToDelete->previousList();
        // Read once before the deletion, since the answer is needed again afterwards to decide
        // whether to log the event.
        bool deleted = !_listToDelete->isStub();
        if (deleted) {
            DatabaseWrapper* database = _listToDelete->database();
            database->deleteObject(_listToDelete.get());
            database->commitChanges();
        }
        // Runs after the commit, so the selection moves once the list is already gone, and also
        // for a stub, where nothing was deleted.
        revealNeighbour(neighbour.get());
        if (deleted)
            ActionSupport::logActionEvent(eventAction());
    }
    reportFinish();
}

std::u16string DeleteTagAction::objectName() const { return _tagToDelete ? _tagToDelete->titleForUI() : u""; }

// Follows the same order as DeleteListAction::finish, but without the stub case, so a confirmed
// deletion is always carried out and logged.
void DeleteTagAction::finish(long response)
{
    if (response == Kit::AlertFirstButtonReturn && _tagToDelete) {
        ZFoundation::ObjPtr<TagWrapper> neighbour = _tagToDelete->nextTag();
        if (!neighbour)
            neighbour = _tagToDelete->previousTag();
        DatabaseWrapper* database = _tagToDelete->database();
        database->deleteObject(_tagToDelete.get());
        database->commitChanges();
        revealNeighbour(neighbour.get());
        ActionSupport::logActionEvent(eventAction());
    }
    reportFinish();
}

std::u16string DeleteLocationAction::objectName() const
{
    return _locationToDelete ? _locationToDelete->titleForUI() : u"";
}

std::u16string DeleteDelegateAction::objectName() const
{
    return _delegateToDelete ? _delegateToDelete->nameForUI() : u"";
}

void DeleteAllDataAction::perform(ActionContext* context)
{
    auto alert = ActionSupport::makeConfirmation(localized("AlertDeleteAll"), localized("AlertCannotUndo"),
                                                 Kit::AlertStyle::Critical, "ButtonDeleteAllData");
    ZFoundation::ObjPtr<DeleteAllDataAction> self(this);
    // This action does not derive from DeleteAction, so the closure itself carries the context. It
    // is a raw pointer and must stay valid until the sheet is answered. A null context gives no
    // database, and then even a confirmation only reports the finish.
    ActionSupport::beginConfirmation(context, alert, [self, context](long response) {
        DatabaseWrapper* database = context ? context->database() : nullptr;
        if (response == Kit::AlertFirstButtonReturn && database) {
            database->deleteAllData();
            // Asked after the deletion, so the verifier works against the emptied database. No
            // verifier installed means no check.
            if (SyncAccountVerifier* verifier = SyncAccountVerifier::shared())
                verifier->verifyIfNeeded(database);
            ActionSupport::logActionEvent("Delete All Data");
        }
        self->reportFinish();
    });
}
