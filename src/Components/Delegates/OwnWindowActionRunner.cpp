/*
 * Appends an action to the shared queue and asks the queue to run its first one. If the new action
 * is alone and nothing is running, the queue borrows a context that offers the owner's window for
 * sheets, just for the length of that call. Otherwise the queue's context is left as it is. The
 * owner is a plain pointer, so it must outlive the use of the runner.
 */
#include "Components/Delegates/OwnWindowActionRunner.h"

#include "Actions/ActionQueue.h"
#include "Platform/Kit/View.h"
#include "Platform/Kit/Window.h"

class OwnWindowActionRunner::SheetContext : public ActionContext {
public:
    explicit SheetContext(Kit::ViewController* owner) : _owner(owner) {}
    ActionContext* inner() const { return ActionQueue::shared().context(); }
    DatabaseWrapper* database() const override { return inner() ? inner()->database() : fallback; }
    bool endEditing() override { return inner() ? inner()->endEditing() : true; }
    bool reveal(ModelObjectWrapper* object) override { return inner() && inner()->reveal(object); }
    bool select(ModelObjectWrapper* object) override { return inner() && inner()->select(object); }
    void editNewTask(TaskWrapper* task) override
    {
        if (inner())
            inner()->editNewTask(task);
    }
    void selectActualItem() override
    {
        if (inner())
            inner()->selectActualItem();
    }
    Kit::Window* windowForSheet() const override
    {
        // view() is asked for only once the view is loaded; an unloaded or windowless view leads
        // to the second choice below.
        Kit::View* view = _owner->isViewLoaded() ? _owner->view() : nullptr;
        Kit::Window* own = view ? view->window() : nullptr;
        return own ? own : (inner() ? inner()->windowForSheet() : nullptr);
    }

    DatabaseWrapper* fallback = nullptr;

private:
    Kit::ViewController* _owner;
};

OwnWindowActionRunner::OwnWindowActionRunner(Kit::ViewController* owner)
    : _context(std::make_unique<SheetContext>(owner))
{
}

OwnWindowActionRunner::~OwnWindowActionRunner() = default;

void OwnWindowActionRunner::run(Action* action, DatabaseWrapper* database)
{
    _context->fallback = database;
    ActionQueue& queue = ActionQueue::shared();
    action->setDelegate(&queue);
    // The count is read after this, so 1 means the new action is alone.
    queue.append(action);
    // An idle queue starts the action at once, with the sheet on this window.
    if (queue.count() == 1 && !queue.isRunning()) {
        ActionContext* context = queue.context();
        queue.setContext(_context.get());
        queue.runFirstAction();
        queue.setContext(context);
    } else {
        queue.runFirstAction();
    }
}
