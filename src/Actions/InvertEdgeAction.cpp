// The work closure owns a guard that reports the finish once: after the
// inversion ran, or when the last copy of the closure goes away unrun. A
// later command therefore never runs between the confirmation and the
// inversion, and a lost animation cannot stall the queue.

#include "Actions/InvertEdgeAction.h"

#include "Actions/ActionSupport.h"
#include "Model/Bridging/DatabaseWrapper.h"

#include <memory>
#include <string>

ZF_DEFINE_CLASS(InvertEdgeAction, Action)

namespace {

// Calls its function at most once, from fire or else from the destructor. It is meant to be shared
// through a shared_ptr: a copy of the guard itself would carry its own function and call it a
// second time.
class FinishGuard {
public:
    explicit FinishGuard(std::function<void()> finish) : _finish(std::move(finish)) {}
    ~FinishGuard() { fire(); }
    void fire()
    {
        // The function is moved out before it is called, so a nested fire, or the destructor
        // later, finds nothing left to call.
        if (auto finish = std::move(_finish)) {
            // A moved-from std::function is not guaranteed to be empty, so it is cleared
            // explicitly.
            _finish = nullptr;
            finish();
        }
    }

private:
    std::function<void()> _finish;
};

// Widens byte by byte, which is right for ASCII text only.
std::u16string ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

InvertEdgeAction::InvertEdgeAction(EdgeWrapper* edge, AnimationClosure animation)
    : _edgeToInvert(edge), _animationClosure(std::move(animation))
{
    TaskWrapper* from = edge ? edge->from() : nullptr;
    TaskWrapper* to = edge ? edge->to() : nullptr;
    // Only this combination breaks the rule once reversed: the incomplete task would become a
    // prerequisite of the complete one. The set is fixed here, when the action is made, and
    // perform relies on it.
    if (from && to && from->isComplete() && !to->isComplete())
        collectTasksToUncomplete(from);
}

// A depth-first walk along the enabled tasks. It passes through incomplete tasks too, so a
// complete task behind an incomplete one is still collected.
void InvertEdgeAction::collectTasksToUncomplete(TaskWrapper* start)
{
    // Every task is walked once, complete or not, so cycles end the walk.
    TaskWrapperSet walked;
    std::vector<TaskWrapper*> pending{start};
    while (!pending.empty()) {
        TaskWrapper* task = pending.back();
        pending.pop_back();
        // A task can be pending several times when several paths lead to it; the check on taking
        // it out makes the repeats harmless.
        if (!walked.insert(task))
            continue;
        if (task->isComplete())
            _tasksToUncomplete.insert(task);
        auto next = ActionSupport::enabledTasks(task);
        // Pushed in reverse because the stack is read from the back: for A, B the pushes are B, A,
        // and A is walked first.
        pending.insert(pending.end(), next.rbegin(), next.rend());
    }
}

void InvertEdgeAction::perform(ActionContext* context)
{
    _context = context;
    if (!_edgeToInvert) {
        reportFinish();
        return;
    }
    if (_tasksToUncomplete.empty()) {
        handOver(context);
        return;
    }
    std::string message = "Are you sure you want to invert relationship and mark " +
                          std::to_string(_tasksToUncomplete.size()) + " tasks as incomplete?";
    TaskWrapper* to = _edgeToInvert->to();
    std::u16string informative =
        u"In order to keep consistent dependencies we need to mark all tasks that depends from " +
        (to ? to->titleForUI() : u"") + u" as incomplete";
    auto alert = ActionSupport::makeConfirmation(ascii(message), informative, Kit::AlertStyle::Warning,
                                                 "ButtonInvert");
    ZFoundation::ObjPtr<InvertEdgeAction> self(this);
    ActionSupport::beginConfirmation(context, alert, [self](long response) { self->finish(response); });
}

void InvertEdgeAction::finish(long response)
{
    if (response == Kit::AlertFirstButtonReturn)
        handOver(_context);
    else
        reportFinish();
}

// Each path that gets here leaves reportFinish to the guard, so callers must not report the finish
// themselves.
void InvertEdgeAction::handOver(ActionContext* context)
{
    ZFoundation::ObjPtr<InvertEdgeAction> self(this);
    auto guard = std::make_shared<FinishGuard>([self] { self->reportFinish(); });
    Work work = [self, context, guard] {
        self->invert(context);
        // Fired explicitly so the queue moves on as soon as the work is done, even if the closure
        // still keeps a copy of it.
        guard->fire();
    };
    if (_animationClosure)
        _animationClosure(std::move(work));
    else
        work();
}

void InvertEdgeAction::invert(ActionContext* context)
{
    TaskWrapper* from = _edgeToInvert->from();
    TaskWrapper* to = _edgeToInvert->to();
    // The animation may delay this call, so the link and both ends are checked again. Returning
    // early still ends the action, as the guard fires afterwards.
    if (_edgeToInvert->isDeleted() || !from || !to || from->isDeleted() || to->isDeleted())
        return;
    // Both ends are held before the link is deleted, because they are needed for the reverse link:
    // A to B becomes B to A.
    ZFoundation::ObjPtr<TaskWrapper> oldFrom(from), oldTo(to);
    DatabaseWrapper* database = _edgeToInvert->database();
    database->deleteObject(_edgeToInvert.get());
    ZFoundation::ObjPtr<EdgeWrapper> inverted = database->createNewEdge(oldTo.get(), oldFrom.get());
    for (auto& task : _tasksToUncomplete.tasks())
        if (!task->isDeleted())
            task->setComplete(false);
    // One commit covers the deleted link, the new one and the completion changes.
    database->commitChanges();
    if (context)
        context->reveal(inverted.get());
    ActionSupport::logActionEvent("Invert Relationship");
}
