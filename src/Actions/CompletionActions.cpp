// Tasks deleted between collecting and confirming are skipped: writing the
// completion of a deleted task would bring its row back.

#include "Actions/CompletionActions.h"

#include "Actions/ActionSupport.h"
#include "Model/Bridging/DatabaseWrapper.h"

ZF_DEFINE_ABSTRACT_CLASS(CompletionAction, Action)
ZF_DEFINE_CLASS(CompleteTaskAction, CompletionAction)
ZF_DEFINE_CLASS(UncompleteTaskAction, CompletionAction)

bool TaskWrapperSet::insert(TaskWrapper* task)
{
    // _members answers whether a task is known, _tasks keeps the order of insertion. The false for
    // a repeated task also stops collect() from walking it again.
    if (!task || !_members.insert(task).second)
        return false;
    _tasks.emplace_back(task);
    return true;
}

// Collecting happens here, so the others are chosen by the links and states at creation, not by
// those when the command reaches the front of the queue.
CompletionAction::CompletionAction(TaskWrapper* task, CheckBoxInterface* checkBox, bool complete)
    : _task(task), _checkBoxInterface(checkBox), _checkBoxOwner(dynamic_cast<ZFoundation::Object*>(checkBox)),
      _complete(complete)
{
    if (task)
        collect(task);
}

// Gathers the tasks that must change along with this one: completing follows prerequisites,
// uncompleting follows enabled tasks. A task already in the wanted state is neither collected nor
// walked past. With A enabling B and B enabling C, all open, completing C collects B, then A; if B
// is already complete, A is not reached.
void CompletionAction::collect(TaskWrapper* start)
{
    auto linked = [this](TaskWrapper* task) {
        return _complete ? ActionSupport::prerequisiteTasks(task) : ActionSupport::enabledTasks(task);
    };
    // Depth first, iteratively: long chains of links must not exhaust the stack.
    std::vector<std::pair<std::vector<TaskWrapper*>, size_t>> stack;
    stack.emplace_back(linked(start), 0);
    while (!stack.empty()) {
        auto& [tasks, index] = stack.back();
        if (index == tasks.size()) {
            stack.pop_back();
            continue;
        }
        // The index advances and the pointer is copied before emplace_back() below, which may move
        // the stack's elements and leave both references dangling.
        TaskWrapper* other = tasks[index++];
        // On a cycle the walk comes back to the task itself, which is not
        // one of the others.
        if (other != _task.get() && other->isComplete() != _complete && _collected.insert(other))
            stack.emplace_back(linked(other), 0);
    }
}

void CompletionAction::apply(DatabaseWrapper* database)
{
    // When the task itself is deleted, the collected ones stay unchanged too and no event is sent.
    if (_task->isDeleted())
        return;
    _task->setComplete(_complete);
    for (auto& task : _collected.tasks())
        if (!task->isDeleted())
            task->setComplete(_complete);
    database->commitChanges();
    ActionSupport::logActionEvent(_complete ? "Complete Task" : "Uncomplete Task");
}

void CompletionAction::perform(ActionContext* context)
{
    // Kept for finish(), which may run after perform() has returned, once the sheet is answered.
    _context = context;
    if (!_task) {
        reportFinish();
        return;
    }
    // No other task would change, so there is nothing to confirm.
    if (_collected.empty()) {
        apply(_task->database());
        reportFinish();
        return;
    }
    std::u16string message = ActionSupport::localized(_complete ? "AlertMessageTextCompleteTask"
                                                                : "AlertMessageTextUncompleteTask");
    std::u16string informative;
    // A single other task is named by its title; several are only counted.
    if (_collected.size() == 1)
        informative = ActionSupport::localizedFormat(_complete ? "AlertSimpleInformativeTextCompleteTask"
                                                               : "AlertSimpleInformativeTextUncompleteTask",
                                                     {_collected.tasks()[0]->titleForUI()});
    else
        informative = ActionSupport::localizedPlural(_complete ? "AlertCompleteTaskPluralInformativeText"
                                                               : "AlertUncompleteTaskPluralInformativeText",
                                                     int64_t(_collected.size()));
    auto alert = ActionSupport::makeConfirmation(message, informative, Kit::AlertStyle::Warning,
                                                 _complete ? "ButtonMarkAsComplete" : "ButtonMarkAsIncomplete");
    // The callback holds its own reference, so the action still exists when the answer arrives.
    ZFoundation::ObjPtr<CompletionAction> self(this);
    ActionSupport::beginConfirmation(context, alert, [self](long response) { self->finish(response); });
}

// Any response but the first button counts as cancel, including the one given without a window.
// The check box then returns to the opposite of the requested state: unchecked when completing was
// refused. Both ways end in reportFinish(), which lets the queue move on.
void CompletionAction::finish(long response)
{
    if (response == Kit::AlertFirstButtonReturn) {
        DatabaseWrapper* database = _context && _context->database() ? _context->database() : _task->database();
        apply(database);
    } else if (_checkBoxInterface) {
        _checkBoxInterface->setIsComplete(!_complete);
    }
    reportFinish();
}

// A null task gives a CompleteTaskAction, whose perform() only reports its finish.
ZFoundation::ObjPtr<CompletionAction> CompletionAction::toggling(TaskWrapper* task, CheckBoxInterface* checkBox)
{
    if (task && task->isComplete())
        return ZFoundation::adopt<CompletionAction>(new UncompleteTaskAction(task, checkBox));
    return ZFoundation::adopt<CompletionAction>(new CompleteTaskAction(task, checkBox));
}

CompleteTaskAction::CompleteTaskAction(TaskWrapper* task, CheckBoxInterface* checkBox)
    : CompletionAction(task, checkBox, true)
{
}

UncompleteTaskAction::UncompleteTaskAction(TaskWrapper* task, CheckBoxInterface* checkBox)
    : CompletionAction(task, checkBox, false)
{
}
