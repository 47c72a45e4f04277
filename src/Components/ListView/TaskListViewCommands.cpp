// The list tab's commands. Each acts on the contextual task at the moment
// it runs (the row whose context menu shows, else the selected task) and
// becomes an action on the shared queue; validation disables every one of
// them without a contextual task.
#include "Components/ListView/TaskListViewController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/Action.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Actions/CompletionActions.h"
#include "Actions/ContextualMenuProvider.h"
#include "Actions/DeleteActions.h"
#include "Components/MainWindow/SharingServicesController.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/MenuItem.h"

// Runs from the constructor, before there is a view or a node, so the handlers capture only this
// and look up their task when they fire.
void TaskListViewController::registerCommands()
{
    auto edit = [this](ZFoundation::Object*) { editContextualTask(); };
    setActionHandler(ActionSelectors::edit(), edit);
    setActionHandler(ActionSelectors::contextualEdit(), edit);
    setActionHandler(ActionSelectors::deleteSelection(), [this](ZFoundation::Object*) { deleteContextualTask(); });
    auto duplicate = [this](ZFoundation::Object*) { duplicateContextualTask(); };
    setActionHandler(ActionSelectors::duplicate(), duplicate);
    setActionHandler(ActionSelectors::contextualDuplicate(), duplicate);
    // The contextual task goes in as the second argument here, the one the new task enables, and
    // as the first argument in the next command, where the new task depends on it.
    setActionHandler(ActionSelectors::addTaskThatEnables(),
                     [this](ZFoundation::Object*) { addTask(nullptr, contextualTask()); });
    setActionHandler(ActionSelectors::addTaskThatDepends(),
                     [this](ZFoundation::Object*) { addTask(contextualTask(), nullptr); });
    setActionHandler(ActionSelectors::toggleCompletionFromMenu(),
                     [this](ZFoundation::Object*) { toggleCompletionOfContextualTask(); });
    setActionHandler(ActionSelectors::share(), [this](ZFoundation::Object* sender) { share(sender); });
    // The same selector string is set as the table's double action in viewDidLoad; the two have to
    // match.
    setActionHandler(Kit::Selector("handleDoubleClick:"), [this](ZFoundation::Object*) { handleDoubleClick(); });
}

// Goes with both AddTaskActions made here; without a node it is an empty function.
std::function<void(TaskWrapper*)> TaskListViewController::newTaskHandler() const
{
    return _source ? _source->newTaskHandler() : std::function<void(TaskWrapper*)>();
}

TaskWrapper* TaskListViewController::contextualTask() const
{
    // A menu row wins even when it holds no task: with the menu on a header, taskAtRow gives null
    // and the selected task is not used instead.
    TaskWrapper* task = nullptr;
    if (_source && _tableView && _tableView->menuRow() >= 0)
        task = taskAtRow(_tableView->menuRow());
    else
        task = _selectedTask.get();
    // A deleted task counts as no task, which also disables the menu items that need one.
    return task && !task->isDeleted() ? task : nullptr;
}

void TaskListViewController::deleteContextualTask()
{
    if (TaskWrapper* task = contextualTask())
        Action::enqueueNew<DeleteTaskAction>(task);
}

void TaskListViewController::editContextualTask()
{
    // Held, because reveal changes the selection and with it _selectedTask, which may be where the
    // pointer came from. Revealing first also makes the task's row the selected one; a task
    // without a row in the list fails there and no editor opens.
    ZFoundation::ObjPtr<TaskWrapper> task(contextualTask());
    if (task && reveal(task.get()))
        setEditedTask(task.get(), true);
}

void TaskListViewController::duplicateContextualTask()
{
    if (TaskWrapper* task = contextualTask())
        Action::enqueueNew<DuplicateTaskAction>(task);
}

void TaskListViewController::toggleCompletionOfContextualTask()
{
    TaskWrapper* task = contextualTask();
    if (!task)
        return;
    Action::enqueue(CompletionAction::toggling(task).get());
}

void TaskListViewController::addTask(TaskWrapper* dependsFrom, TaskWrapper* enables)
{
    if (!dependsFrom && !enables)
        return;
    // The predecessor's list comes first. If it has none, the list of the task to be enabled is
    // used: with dependsFrom in no list and enables in list A, the action gets A. With neither, it
    // gets a null list.
    ListWrapper* list = dependsFrom && dependsFrom->list() ? dependsFrom->list() : enables ? enables->list() : nullptr;
    Action::enqueueNew<AddTaskAction>(list, dependsFrom, enables, newTaskHandler());
}

void TaskListViewController::share(ZFoundation::Object* sender)
{
    ZFoundation::ObjPtr<TaskWrapper> task(contextualTask());
    Kit::SharingService* service = SharingServicesController::serviceOfItem(dynamic_cast<Kit::MenuItem*>(sender));
    if (!task || !service)
        return;
    ZFoundation::ObjPtr<Kit::SharingService> keep(service);
    Analytics::logEvent("Share", Platform::utf16ToUTF8(service->title()));
    service->performWithItems({task->plainText()});
}

void TaskListViewController::handleDoubleClick()
{
    // Without a table the row is -1, which is handled like a double click below the last row: the
    // general new-task command is sent.
    MagicTable* table = _tableView.get();
    int row = table ? table->clickedRow() : -1;
    ContainerWrapper* shown = container();
    if (!shown || row < 0 || uint64_t(row) >= shown->objectsCount()) {
        Kit::Application::shared()->sendAction(ActionSelectors::newTask(), nullptr, this);
        return;
    }
    if (TaskWrapper* task = taskAtRow(row)) {
        setEditedTask(task, true);
        return;
    }
    // A header: a new task in the list of the tasks below it, or in the
    // default list when none follows.
    TaskWrapper* below = taskAtRow(row + 1);
    // taskAtRow gives null for a row past the end and for another header alike. With headers at
    // rows 3 and 4, a double click on row 3 therefore uses the default list.
    ListWrapper* list = below ? below->list() : _database ? _database->defaultList() : nullptr;
    Action::enqueueNew<AddTaskAction>(list, nullptr, nullptr, newTaskHandler());
}

bool TaskListViewController::validateMenuItem(Kit::MenuItem* item)
{
    // Sets titles as well as the enabled state; a returned task pointer converts to true, a null
    // one to false.
    TaskWrapper* task = contextualTask();
    const Kit::Selector action = item->action();
    if (action == ActionSelectors::deleteSelection())
        return task;
    if (action == ActionSelectors::addTaskThatEnables()) {
        item->setTitle(ActionSupport::localized("MenuItemAddTaskThatEnablesSelectedTask"));
        return task;
    }
    if (action == ActionSelectors::addTaskThatDepends()) {
        item->setTitle(ActionSupport::localized("MenuItemAddTaskThatDependsFromSelectedTask"));
        return task;
    }
    if (action == ActionSelectors::edit() || action == ActionSelectors::contextualEdit()) {
        item->setTitle(ActionSupport::localized(task ? "MenuItemEditTask" : "MenuItemEdit"));
        return task;
    }
    if (action == ActionSelectors::duplicate() || action == ActionSelectors::contextualDuplicate()) {
        item->setTitle(ActionSupport::localized("MenuItemDuplicate"));
        return task;
    }
    if (action == ActionSelectors::toggleCompletionFromMenu()) {
        // Serves as the key of the translated title and as the item's identifier, which thus does
        // not change with the language. Without a task the item reads as for an incomplete one.
        const char* key = task && task->isComplete() ? "MenuItemMarkAsIncomplete" : "MenuItemMarkAsComplete";
        item->setTitle(ActionSupport::localized(key));
        item->setIdentifier(key);
        return task;
    }
    if (action == ActionSelectors::share()) {
        if (task)
            return SharingServicesController::updateShareMenuItem(item, {task->plainText()}, this);
        return SharingServicesController::updateShareMenuItem(item, {}, nullptr);
    }
    return respondsToAction(action);
}

// ---- keys, menus and the rows' boxes

void TaskListViewController::tableViewDidRequestDelete(Kit::TableView& table)
{
    if (table.selectedRow() >= 0)
        deleteContextualTask();
}

void TaskListViewController::tableViewDidCancel(Kit::TableView&)
{
    setEditedTask(nullptr, true);
}

ZFoundation::ObjPtr<Kit::Menu> TaskListViewController::magicTableMenuForRow(MagicTable&, int row)
{
    TaskWrapper* task = taskAtRow(row);
    // A header row or the room below the rows has no task and so gets no menu.
    return task ? ZFoundation::ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(task)) : nullptr;
}

void TaskListViewController::taskCellDidToggleCompletion(TaskTableCellView& cell)
{
    // The row is looked up from the cell at the moment of the click, since rows may have moved
    // after the cell was configured.
    TaskWrapper* task = _tableView ? taskAtRow(_tableView->rowForView(&cell)) : nullptr;
    if (!task)
        return;
    Action::enqueue(CompletionAction::toggling(task, cell.completionSwitch()).get());
}
