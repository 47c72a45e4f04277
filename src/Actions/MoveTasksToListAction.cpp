/*
 * Moves one task to another list, asking first if the task has links. Requests with nothing to do
 * finish at once. Otherwise perform either calls move directly or shows the warning, whose answer
 * reaches finish, and finish calls move only for the first button. Each route reports the finish
 * once.
 */
#include "Actions/MoveTasksToListAction.h"

#include "Actions/ActionSupport.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Platform/Kit/Application.h"

ZF_DEFINE_CLASS(MoveTasksToListAction, Action)

MoveTasksToListAction::MoveTasksToListAction(TaskWrapper* task, ListWrapper* list) : _taskToMove(task), _list(list)
{
}

void MoveTasksToListAction::perform(ActionContext*)
{
    // The null tests come first because the later ones use the task.
    if (!_taskToMove || !_list || _taskToMove->list() == _list.get() || _taskToMove->isDeleted()) {
        reportFinish();
        return;
    }
    if (ActionSupport::linkCount(_taskToMove.get()) == 0) {
        move();
        reportFinish();
        return;
    }
    ListWrapper* current = _taskToMove->list();
    auto alert = ActionSupport::makeConfirmation(
        ActionSupport::localizedFormat("AlertMoveTask", {_taskToMove->titleForUI(), _list->titleForUI()}),
        ActionSupport::localizedFormat("AlertInformativeTextMoveTask", {current ? current->titleForUI() : u""}),
        Kit::AlertStyle::Warning, "ButtonMove");
    if (Kit::Window* window = Kit::Application::shared()->mainWindow()) {
        // The closure holds the action until the sheet is answered.
        ZFoundation::ObjPtr<MoveTasksToListAction> self(this);
        alert->beginSheetModalForWindow(window, [self](long response) { self->finish(response); });
        return;
    }
    // runModal returns the answer directly, so it goes through the same finish as the sheet's.
    finish(alert->runModal());
}

void MoveTasksToListAction::finish(long response)
{
    if (response == Kit::AlertFirstButtonReturn)
        move();
    reportFinish();
}

void MoveTasksToListAction::move()
{
    // The task may have gone while the warning was open.
    if (_taskToMove->isDeleted())
        return;
    _list->moveTasks({_taskToMove.get()});
    _list->database()->commitChanges();
    ActionSupport::logActionEvent("Move Task to List");
}
