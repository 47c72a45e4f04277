#pragma once
// The content of the new-task-link window. While its UI is open it takes the
// anchor's add button over: the plus turns into a cross on a button filled
// in the link colour, the anchor's card gets an outline in that colour, and
// a press on the button closes the UI. Its view offers the two choices; a
// choice queues the command that makes the new task with its link and
// closes the UI. The UI also closes on Escape (while the add button shows),
// on a press anywhere but its own buttons and the add button (that press is
// swallowed) and when the add button leaves the screen. Closing gives the
// button its actions, icon and colours back exactly as they were.
//
// Closed (made) -> open (presentNewTaskUI) -> closing (will-hide told,
// animations run) -> closed for good (did-hide told). One controller serves
// one opening.

#include "Actions/AddingActions.h"
#include "Components/TaskLinkingUI/NewTaskLinkView.h"
#include "Components/TaskLinkingUI/NewTaskUIAnchor.h"
#include "Components/Utilities/ViewScreenFrameObserver.h"
#include "Controls/BaseViews/GenericBackgroundView.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Platform/Kit/ViewController.h"

#include <memory>
#include <optional>

class NewTaskLinkViewController;

class NewTaskLinkViewControllerDelegate {
public:
    virtual ~NewTaskLinkViewControllerDelegate() = default;
    // At the start of closing, before any animation.
    virtual void newTaskLinkViewControllerWillHide(NewTaskLinkViewController* controller) = 0;
    // At the end of closing, after the view has disappeared and the add
    // button was given back.
    virtual void newTaskLinkViewControllerDidHide(NewTaskLinkViewController* controller) = 0;

    std::weak_ptr<const char> newTaskLinkViewControllerDelegateLife() const { return _life; }

private:
    std::shared_ptr<const char> _life = std::make_shared<const char>(0);
};

class NewTaskLinkViewController : public Kit::ViewController, public NewTaskLinkViewDelegate {
    ZF_CLASS(NewTaskLinkViewController)
public:
    enum class Phase { closed, open, closing, done };
    static constexpr double takeOverDuration = 0.5;
    static constexpr double iconRotation = 135;

    // `sourceHandler`: what the shown sidebar node does with a new task (none: nothing).
    NewTaskLinkViewController(TaskWrapper* task, NewTaskUIAnchor* anchor, NewTaskHandler sourceHandler);

    // Not retained.
    NewTaskLinkViewControllerDelegate* delegate() const;
    void setDelegate(NewTaskLinkViewControllerDelegate* delegate);

    TaskWrapper* task() const { return _task.get(); }
    NewTaskUIAnchor* anchor() const { return _anchor; }
    Phase phase() const { return _phase; }
    NewTaskLinkView* linkView() { return static_cast<NewTaskLinkView*>(view()); }

    void loadView() override;
    // Opens the UI; once, after the window is on screen.
    void presentNewTaskUI();
    // Closes an open UI; nothing otherwise.
    void dismissUI();
    // Escape: presses the add button while it shows (which closes the UI), else closes at once.
    void cancelOperation();
    // The add button answers, is not hidden, is in a window and is not transparent.
    bool isAddButtonShown() const;
    // Whether the event goes on (true) or was swallowed.
    bool monitorEvent(const Kit::Event& event);

    void newTaskLinkViewAddTaskThatEnables(NewTaskLinkView* view) override;
    void newTaskLinkViewAddTaskThatDepends(NewTaskLinkView* view) override;

    // The link colour on something pressed.
    static Kit::Color pressedLinkColor();

protected:
    ~NewTaskLinkViewController() override;

private:
    void hideNewTaskUI();
    void didDisappear();
    void addTask(TaskWrapper* dependsFrom, TaskWrapper* enables);
    void removeMonitor();

    NewTaskLinkViewControllerDelegate* _delegate = nullptr;
    std::weak_ptr<const char> _delegateLife;
    ZFoundation::ObjPtr<TaskWrapper> _task;
    NewTaskUIAnchor* _anchor;
    ZFoundation::ObjPtr<ZFoundation::Object> _anchorObject;
    NewTaskHandler _sourceHandler;
    Phase _phase = Phase::closed;
    int _eventMonitor = 0;
    // What the take-over replaced, put back on closing.
    std::optional<ZXButtonActions> _originalAddButtonActions;
    ZXButton::ImagePtr _originalAddButtonIcon;
    double _originalAddButtonStrokeWidth = 0;
    std::optional<Kit::Color> _originalAddButtonBackgroundFillColor;
    std::optional<Kit::Color> _originalAddButtonBackgroundHighlightedFillColor;
    std::optional<Kit::Color> _originalBackgroundStrokeColor;
    std::optional<double> _originalBackgroundStrokeWidth;
    ZFoundation::ObjPtr<ViewScreenFrameObserver> _viewScreenFrameObserver;
};
