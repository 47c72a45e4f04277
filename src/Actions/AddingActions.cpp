// Creations that belong together run inside one change group, so the graph
// sees the new task and its links at once; the view is told to edit a new
// task before the commit that shows it.

#include "Actions/AddingActions.h"

#include "Actions/ActionSupport.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TagWrapper.h"

ZF_DEFINE_CLASS(AddTaskAction, Action)
ZF_DEFINE_CLASS(InsertTaskAction, Action)
ZF_DEFINE_CLASS(AddEdgeAction, Action)
ZF_DEFINE_CLASS(AddTagAction, Action)
ZF_DEFINE_CLASS(AddListAction, Action)
ZF_DEFINE_CLASS(DuplicateTaskAction, Action)
ZF_DEFINE_CLASS(DuplicateListAction, Action)

namespace {

// The editing gate of the creating commands.
bool mayCreate(ActionContext* context) { return context && context->database() && context->endEditing(); }

// Holds what a command made, commits, selects it and sends `event`.
void commitAndSelect(DatabaseWrapper* database, ModelObjectWrapper* made, ActionContext* context, const char* event)
{
    // Keeps the wrapper alive through the commit and the selection, whatever those calls release.
    ZFoundation::ObjPtr<ModelObjectWrapper> held(made);
    database->commitChanges();
    if (context)
        context->select(held.get());
    ActionSupport::logActionEvent(event);
}

} // namespace

// Holds references to the list and both tasks, because the command may wait behind others in the
// queue before it runs.
AddTaskAction::AddTaskAction(ListWrapper* list, TaskWrapper* dependsFrom, TaskWrapper* enables,
                             NewTaskHandler handler)
    : _list(list), _dependsFrom(dependsFrom), _enables(enables), _newTaskHandler(std::move(handler))
{
}

void AddTaskAction::perform(ActionContext* context)
{
    // mayCreate() is tested last, so a command without a list does not end a text edit in
    // progress.
    if (_list && mayCreate(context)) {
        DatabaseWrapper* database = context->database();
        database->beginGroup();
        ZFoundation::ObjPtr<TaskWrapper> task = database->createNewTaskInList(_list.get());
        std::string label;
        if (_dependsFrom) {
            database->createNewEdge(_dependsFrom.get(), task.get());
            label = "Depends From";
        }
        if (_enables) {
            // Without this, a task already complete would get an open prerequisite.
            if (_enables->isComplete())
                task->setComplete(true);
            database->createNewEdge(task.get(), _enables.get());
            // Replaces "Depends From" when both tasks are given, so the event then says "Enables".
            label = "Enables";
        }
        database->commitGroup();
        context->editNewTask(task.get());
        database->commitChanges();
        // The handler receives a task that is already committed, so its own changes need a second
        // commit. The label "Enables" becomes "Enables + Tag", an empty one "+Tag".
        if (_newTaskHandler) {
            _newTaskHandler(task.get());
            database->commitChanges();
            label = label.empty() ? "+Tag" : label + " + Tag";
        }
        context->select(task.get());
        ActionSupport::logActionEvent("New Task", label);
    }
    // Stands outside the condition, so a refused command also leaves the queue; otherwise
    // everything behind it would keep waiting. It comes last because the queue may start the next
    // command inside this call.
    reportFinish();
}

InsertTaskAction::InsertTaskAction(EdgeWrapper* edge, NewTaskHandler handler)
    : _edge(edge), _newTaskHandler(std::move(handler))
{
}

// Splits a link in two: source to target becomes source to new task and new task to target. An
// edge lacking either end changes nothing and only reports the finish.
void InsertTaskAction::perform(ActionContext* context)
{
    TaskWrapper* source = _edge ? _edge->from() : nullptr;
    TaskWrapper* target = _edge ? _edge->to() : nullptr;
    if (source && target && mayCreate(context)) {
        DatabaseWrapper* database = context->database();
        database->beginGroup();
        ZFoundation::ObjPtr<TaskWrapper> task = database->createNewTaskInList(source->list());
        // Copies the source's state: after a complete source the new task is complete, after an
        // open one it is open.
        task->setComplete(source->isComplete());
        database->createNewEdge(source, task.get());
        database->createNewEdge(task.get(), target);
        // Deleted in the same group as the two new links are made, so the direct link and its
        // replacement do not show side by side.
        database->deleteObject(_edge.get());
        database->commitGroup();
        context->editNewTask(task.get());
        database->commitChanges();
        if (_newTaskHandler) {
            _newTaskHandler(task.get());
            database->commitChanges();
        }
        context->select(task.get());
        ActionSupport::logActionEvent("Insert Task");
    }
    reportFinish();
}

// Either end may be null; perform() then just reports its finish.
AddEdgeAction::AddEdgeAction(TaskWrapper* source, TaskWrapper* target) : _source(source), _target(target) {}

void AddEdgeAction::perform(ActionContext* context)
{
    if (_source && _target && mayCreate(context)) {
        context->database()->createNewEdge(_source.get(), _target.get());
        context->database()->commitChanges();
        ActionSupport::logActionEvent("New Edge");
    }
    reportFinish();
}

void AddTagAction::perform(ActionContext* context)
{
    if (mayCreate(context)) {
        DatabaseWrapper* database = context->database();
        commitAndSelect(database, database->createNewTag(), context, "New Tag");
    }
    reportFinish();
}

void AddListAction::perform(ActionContext* context)
{
    if (mayCreate(context)) {
        DatabaseWrapper* database = context->database();
        commitAndSelect(database, database->createNewList(), context, "New List");
    }
    reportFinish();
}

DuplicateTaskAction::DuplicateTaskAction(TaskWrapper* task) : _task(task) {}

// Takes the database from the task, not from the context, and does not go through mayCreate(). A
// null context is therefore accepted: the copy is made and committed, but not selected.
void DuplicateTaskAction::perform(ActionContext* context)
{
    if (_task) {
        DatabaseWrapper* database = _task->database();
        commitAndSelect(database, database->duplicateTask(_task.get()), context, "Duplicate Task");
    }
    reportFinish();
}

DuplicateListAction::DuplicateListAction(ListWrapper* list) : _list(list) {}

// Works like the task's duplication, with the list's own database; without a list it only reports
// its finish.
void DuplicateListAction::perform(ActionContext* context)
{
    if (_list) {
        DatabaseWrapper* database = _list->database();
        commitAndSelect(database, database->duplicateList(_list.get()), context, "Duplicate List");
    }
    reportFinish();
}
