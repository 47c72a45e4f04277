#pragma once
// The in-place editor of a task on the graph: a larger panel over the card
// with the check box, the title (always shown, the first row), and below it
// the notes, tags, delegate, location and due-date rows and the options
// button. All editing is the shared TaskEditingController's, for which the
// editor is the environment, so every field commits exactly as the list's
// editor row does. The plus button opens the new-task-link window around
// itself; a link dropped on the panel links the dragged task to this one.
//
// Expanding and collapsing animate the panel's height while a fixed height
// holds it; at rest the rows decide it. Rows fade in only once the height
// has grown, and fade out before it shrinks.

#include "Components/GraphView/GenericGraphVertexEditingViewController.h"
#include "Components/GraphView/GraphVertexEditingView.h"
#include "Components/ListView/TaskEditorControls.h"
#include "Components/TaskLinkingUI/NewTaskLinkWindowController.h"
#include "Components/TaskLinkingUI/NewTaskUIAnchor.h"

#include <cstdint>
#include <optional>
#include <vector>

class TaskEditingController;

enum class GraphVertexEditing : uint8_t { edit, newTask };

class GraphVertexEditingViewController : public GenericGraphVertexEditingViewController,
                                         public TaskEditorControls,
                                         public GraphVertexEditingViewDelegate,
                                         public NewTaskUIAnchor {
    ZF_CLASS(GraphVertexEditingViewController)
public:
    static constexpr const char* storyboardIdentifier = "GraphVertexEditingViewController";
    // The fixed widths of the text the fields wrap at.
    static constexpr double titleWidth = 151;
    static constexpr double notesWidth = 186;
    static constexpr double expandDuration = 0.25;
    static constexpr double fadeInDuration = 0.0625;
    static constexpr double fadeOutDuration = 0.0625;
    static constexpr double shrinkDuration = 0.1875;

    GraphVertexEditingViewController();

    TaskEditingController* implementation() const { return _implementation.get(); }
    GraphVertexEditing mode() const { return _mode; }
    // The plus button hides in the new-task mode; set before the view loads.
    void setMode(GraphVertexEditing mode) { _mode = mode; }
    GraphVertexEditingView* editingView() { return static_cast<GraphVertexEditingView*>(view()); }

    void configure(TaskWrapper* task, SidebarStructureNode* source) override;
    void expand(std::function<void()> completion) override;
    void collapse(bool keepingLook, std::function<void()> completion) override;
    void collapseImmediately() override;
    // The fixed height holding the panel while it animates, else none.
    std::optional<double> heightConstraint() const { return _heightConstraint; }
    // The panel's height (outline box plus insets) for the rows shown.
    double measuredHeight() const;
    // The rows under the title, in order.
    const std::vector<Kit::View*>& rows() const { return _rows; }
    ZXButton* buttonAdd() const { return _buttonAdd.get(); }

    // The menu: only "toggleCompletionFromMenu:", titled for the task.
    bool validateMenuItem(Kit::MenuItem* item) override;
    void toggleCompletionFromMenu(ZFoundation::Object* sender);
    // The plus button: the new-task-link window, with a live task and a source.
    void addNewTask();
    NewTaskLinkWindowController* newTasksWindowController() const { return _newTasksWC.get(); }

    // TaskEditingEnvironment
    ActionQueue& actionQueue() override;
    Kit::View* environmentView() override { return isViewLoaded() ? view() : nullptr; }
    bool isEnvironmentLoaded() const override { return isViewLoaded(); }
    bool isCollapsed() const override { return _isCollapsed; }
    void contentDidChange() override;

    // GraphVertexEditingViewDelegate: as the card, a live task that may link here.
    bool canAcceptLink(const Platform::PasteboardReading& pasteboard) override;
    void acceptLink(const Platform::PasteboardReading& pasteboard) override;

    // NewTaskUIAnchor
    ZXButton* newTaskUIAddButton() override { return _buttonAdd.get(); }
    GenericBackgroundView* newTaskUIView() override { return isViewLoaded() ? editingView() : nullptr; }
    void restoreNewTaskUIAddButton() override { applyAddButtonLook(); }
    void newTaskUIDidClose() override;
    ZFoundation::Object* newTaskUIAnchorObject() override { return this; }

    void loadView() override;
    void viewDidLoad() override;

protected:
    ~GraphVertexEditingViewController() override;
    virtual void collapseRows();
    virtual void expandRows();
    virtual void applyAddButtonLook();

private:
    void makeControls();
    void layoutEditor();
    // Takes the keyboard focus away from the fields, committing them.
    void endTextEditing();
    void applyEditorLook();
    void applyCardLook();
    void setFadingAlpha(double alpha, bool animated);
    void setHeightConstraint(std::optional<double> height);
    TaskWrapper* draggedTask(const Platform::PasteboardReading& pasteboard) const;

    ZFoundation::ObjPtr<TaskEditingController> _implementation;
    GraphVertexEditing _mode = GraphVertexEditing::edit;
    ZFoundation::ObjPtr<Kit::View> _mainStackView;
    ZFoundation::ObjPtr<ZXButton> _buttonAdd;
    // The title's row, then the rest.
    ZFoundation::ObjPtr<Kit::View> _titleRow;
    std::vector<Kit::View*> _rows;
    bool _isCollapsed = false;
    bool _inLayout = false;
    std::optional<double> _heightConstraint;
    // Bumped by every expand and collapse, so a stale phase stops.
    uint64_t _animationGeneration = 0;
    ZFoundation::ObjPtr<NewTaskLinkWindowController> _newTasksWC;
};
