// The canvas's in-place editors. An open editor is registered under its
// task with the card it covers; the card stays hidden exactly while an
// editor is registered for it or collapsing over it. The editor's top-left
// keeps the place where its outline box meets the card's, also while a
// relayout moves the card. Frame changes of an editor run a placement pass
// (so that the groups below follow it) except while cards move, whose pass
// would cut the move short.
#include "Components/GraphView/GraphView.h"

#include "Components/GraphView/GenericGraphVertexEditingViewController.h"
#include "Components/GraphView/GraphVertexEditingView.h"
#include "Components/GraphView/GraphVertexEditingViewController.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGroup.h"
#include "Layout/GraphLayoutVertex.h"
#include "Platform/Kit/ViewController.h"

namespace {
// Where an editor stands for a card's view frame: their outline boxes share
// their top-left corner.
Kit::Point editorOriginForCard(const Kit::Rect& cardFrame)
{
    // For example, with a card at x 100, a card inset of 10 and an editor inset of 14, the editor
    // stands at 100 + 10 - 14 = 96. Its box then starts at 96 + 14 = 110, just where the card's
    // does.
    return {cardFrame.minX() + GraphViewConstants::vertexContentInsetLeft - GraphViewConstants::editorContentInsetLeft,
            cardFrame.minY() + GraphViewConstants::vertexContentInsetTop - GraphViewConstants::editorContentInsetTop};
}
} // namespace

GenericGraphVertexEditingViewController* GraphView::editingViewController(TaskWrapper* task) const
{
    // A find, not an index: indexing would register an empty entry for a task that has no editor.
    auto found = _editingViews.find(task);
    return found == _editingViews.end() ? nullptr : found->second.editor.get();
}

void GraphView::showEditorForEditedTask()
{
    // Held by its own reference, because the selection change below can end the edit while the
    // task is still needed here.
    ZFoundation::ObjPtr<TaskWrapper> task(editedTask());
    // A task whose editor is open, or still collapsing, has its entry and gets no second editor.
    if (!task || !graphLayout() || _editingViews.count(task.get()))
        return;
    GraphLayoutVertex* vertex = vertexLayoutOf(task.get());
    GenericGraphVertexViewController* controller = vertex ? existingVertexViewController(*vertex) : nullptr;
    if (!controller)
        return;
    // Selection comes before the editor opens because selectionDidChange ends an edit whose task
    // is not the selected one. The check after it stops the opening if the edit ended or moved to
    // another task meanwhile.
    setSelectedObject(task.get());
    if (editedTask() != task.get())
        return;
    showEditingView(controller, *vertex);
    // Without an editor from the delegate nothing opens and the edit is over.
    if (!_editingViews.count(task.get()))
        endEditing();
}

// Takes a recycled editor first and asks the delegate for a new one only when none is left. The
// returned pointer is not owning: the entry in the map keeps the editor alive.
GenericGraphVertexEditingViewController* GraphView::dequeueEditingViewController(TaskWrapper* task)
{
    ZFoundation::ObjPtr<GenericGraphVertexEditingViewController> editor;
    if (!_recycledEditingViewControllers.empty()) {
        editor = _recycledEditingViewControllers.back();
        _recycledEditingViewControllers.pop_back();
    } else if (delegate()) {
        editor = ZFoundation::adopt(delegate()->makeEditingViewController(this, task));
    }
    if (!editor)
        return nullptr;
    // Registered before it is configured, so a lookup by task during configure already finds the
    // editor.
    OpenEditor& open = _editingViews[task];
    open.task = task;
    open.editor = editor;
    editor->configure(task, source());
    return editor.get();
}

void GraphView::showEditingView(GenericGraphVertexViewController* controller, const GraphLayoutVertex& vertex)
{
    ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(vertex);
    if (!task)
        return;
    Kit::View* card = controller->view();
    // Hidden before the editor is asked for, so the branch without an editor has to show the card
    // again.
    card->setHidden(true);
    GenericGraphVertexEditingViewController* editor = dequeueEditingViewController(task.get());
    if (!editor) {
        card->setHidden(false);
        return;
    }
    if (delegate())
        delegate()->didAddEditingViewController(this, editor);
    // The panel is collapsed and put in place before the observers below are attached, so this
    // first placement runs no pass over the groups. The expansion that follows does, through the
    // panel's observer.
    editor->collapseImmediately();
    Kit::View* panel = editor->view();
    panel->setFrameOrigin(editorOriginForCard(card->frame()));
    addSubview(panel);
    restoreSubviewOrder();

    // Completes the entry made by dequeueEditingViewController. The card and both observations are
    // kept because removeEditingView needs them to detach the callbacks, which hold the panel and
    // the canvas by raw pointer.
    OpenEditor& open = _editingViews[task.get()];
    open.vertexView = card;
    // The editor follows its card, and the groups follow the editor.
    open.vertexObservation = card->addChangeObserver([panel](Kit::View* moved, Kit::View::Change change) {
        if (change == Kit::View::Change::Frame)
            panel->setFrameOrigin(editorOriginForCard(moved->frame()));
    });
    open.editorObservation = panel->addChangeObserver([this](Kit::View*, Kit::View::Change change) {
        if (change == Kit::View::Change::Frame)
            editingViewFrameDidChange();
    });
    // The completion may run after this method has returned, so it holds its own references to the
    // canvas and the editor.
    ZFoundation::ObjPtr<GraphView> keep(this);
    ZFoundation::ObjPtr<GenericGraphVertexEditingViewController> shown(editor);
    editor->expand([keep, shown] { keep->scrollToEditingView(shown.get()); });
}

void GraphView::scrollToEditingView(GenericGraphVertexEditingViewController* editor)
{
    TaskWrapper* task = editor->task();
    // By the time the expansion ends the editor may have been closed, which clears its task, or
    // recycled. Only an editor still registered under its own task scrolls the canvas.
    if (!task || editingViewController(task) != editor)
        return;
    scrollToVisible(editor->view()->frame());
    // The pending edit is dropped only once its editor has been scrolled into view, and a pending
    // edit of another task is left alone.
    if (objectToEditAfterLayout() == task)
        clearPendingEdit();
}

void GraphView::closeEditingView(GenericGraphVertexViewController* controller, const GraphLayoutVertex& vertex,
                                 bool animated)
{
    ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(vertex);
    auto found = task ? _editingViews.find(task.get()) : _editingViews.end();
    Kit::View* card = controller->view();
    auto* editor = found == _editingViews.end()
                       ? nullptr
                       : dynamic_cast<GraphVertexEditingViewController*>(found->second.editor.get());
    // With no editor to collapse the card is still shown, so it cannot stay hidden after this
    // call.
    if (!editor) {
        card->setHidden(false);
        return;
    }
    if (!animated) {
        editor->collapseImmediately();
        removeEditingView(editor);
        card->setHidden(false);
        return;
    }
    ZFoundation::ObjPtr<GraphView> keep(this);
    ZFoundation::ObjPtr<GraphVertexEditingViewController> closing(editor);
    ZFoundation::ObjPtr<Kit::View> shownCard(card);
    // The entry stays in the map until the collapse has finished, so the editor keeps following
    // its card and counts for the groups during the animation. The task is compared with the
    // selection now, not when the completion runs.
    editor->collapse(selectedObject() == task.get(), [keep, closing, shownCard] {
        keep->removeEditingView(closing.get());
        // Unless the same task is edited again meanwhile.
        if (!closing->task())
            shownCard->setHidden(false);
    });
}

void GraphView::removeEditingView(GenericGraphVertexEditingViewController* editor)
{
    // Erasing the entry drops the map's reference. This one carries the editor over to the
    // recycling list.
    ZFoundation::ObjPtr<GenericGraphVertexEditingViewController> keep(editor);
    // Searched by editor, not by task, so the result does not depend on what the editor is
    // configured with at this point.
    auto found = _editingViews.begin();
    while (found != _editingViews.end() && found->second.editor.get() != editor)
        ++found;
    // A second call for an editor already removed ends here, which keeps it from entering the
    // recycling list twice.
    if (found == _editingViews.end())
        return;
    editor->removeFromParentViewController();
    Kit::View* panel = editor->view();
    // Both observers go before the panel leaves its superview, so neither a late card move nor a
    // frame change of the panel reaches this editor once it is recycled.
    panel->removeChangeObserver(found->second.editorObservation);
    if (found->second.vertexView)
        found->second.vertexView->removeChangeObserver(found->second.vertexObservation);
    panel->removeFromSuperview();
    _editingViews.erase(found);
    _recycledEditingViewControllers.push_back(keep);
    editor->configure(nullptr, nullptr);
    // Runs after the entry is erased, so bottomAdjustedForEditors no longer counts this editor and
    // the groups below can move back up.
    layoutGroups(false);
}

void GraphView::selectionDidChange()
{
    // An empty selection ends the edit too, since it also differs from the edited task.
    if (editedTask() && selectedObject() != editedTask())
        endEditing();
}

void GraphView::editingViewFrameDidChange()
{
    if (!isAnimatingRelayout())
        layoutGroups(false);
}

// Lowers a group's bottom as far as its open editors need and adds the same amount to the growth.
// Say bottom 100, growth 0, top 20, spacing 30 and a lower inset of 5: a card at y 60 with an
// editor 80 high ends at 160, beyond 100 + 30 - 5 = 125. The bottom becomes 160 - 30 + 5 = 135 and
// the growth 35.
std::pair<double, double> GraphView::bottomAdjustedForEditors(const GraphLayoutGroup& group, double bottom,
                                                              double growth, double top)
{
    const double given = bottom;
    for (const auto& generic : group.vertices()) {
        auto* vertex = dynamic_cast<const GraphLayoutVertex*>(generic.get());
        ZFoundation::ObjPtr<TaskWrapper> task = vertex ? taskOfVertex(*vertex) : nullptr;
        auto found = task ? _editingViews.find(task.get()) : _editingViews.end();
        if (found == _editingViews.end() || !found->second.editor->isViewLoaded())
            continue;
        Kit::View* panel = found->second.editor->view();
        const Kit::EdgeInsets in = panel->alignmentRectInsets();
        // The insets are taken off so that the outline box is measured, not the larger frame
        // around it.
        const double height = panel->frame().height() - in.top - in.bottom;
        const double editorBottom = vertex->frame().minY() + top + height;
        // Compared with the bottom as raised so far, so the editor reaching lowest decides and the
        // bottom never moves up.
        if (editorBottom > bottom + GraphViewConstants::groupSpacing - in.bottom)
            bottom = editorBottom - GraphViewConstants::groupSpacing + in.bottom;
    }
    return {bottom, growth + (bottom - given)};
}

// Open editors are tried before the cards, so a point on an editor gives the card it covers even
// where the editor reaches beyond that card or over another one.
GraphLayoutVertex* GraphView::vertexAtPoint(Kit::Point point) const
{
    GraphLayoutVertex* hit = nullptr;
    for (const auto& [task, open] : _editingViews) {
        if (!open.editor->isViewLoaded())
            continue;
        Kit::View* panel = open.editor->view();
        // An editor that is not in a window cannot be hit.
        if (!panel->window())
            continue;
        Kit::Rect frame = panel->frame();
        if (auto* background = dynamic_cast<GenericBackgroundView*>(panel))
            frame = background->contentInset().inset(frame, true);
        // An editor whose task has no vertex in the layout does not count as a hit. The loop runs
        // on after a hit, so where editors overlap the last one in map order wins.
        if (Kit::pointInRect(point, frame))
            if (GraphLayoutVertex* vertex = vertexLayoutOf(task))
                hit = vertex;
    }
    return hit ? hit : GenericGraphView::vertexAtPoint(point);
}
