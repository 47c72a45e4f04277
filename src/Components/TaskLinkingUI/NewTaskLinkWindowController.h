#pragma once
// The new-task-link window: a transparent floating layer laid over the add
// button's window around the button (550 points on either side, 400 below,
// its top edge level with the button's top), kept there while the graph
// scrolls or lays itself out, showing a NewTaskLinkViewController. It posts
// NewTaskLinkWindowControllerWillShow when it shows and ...WillHide when its
// content starts to close, both with the controller as object, in pairs:
// between them the graph holds its relayouts back and dims every card but
// the controller's task.
//
// The anchor makes one controller per opening and keeps it; the controller
// closes itself through its content, then observes nothing and tells the
// anchor. An add button in no window opens nothing: the anchor hears at
// once that the UI closed, and nothing is posted.

#include "Actions/AddingActions.h"
#include "Components/TaskLinkingUI/NewTaskLinkViewController.h"
#include "Components/TaskLinkingUI/NewTaskUIAnchor.h"
#include "Components/Utilities/ViewScreenFrameObserver.h"
#include "Platform/Kit/FloatingLayer.h"
#include "Platform/Kit/Responder.h"

#include <string>

inline const std::string NewTaskLinkWindowControllerWillShow = "NewTaskLinkWindowControllerWillShow";
inline const std::string NewTaskLinkWindowControllerWillHide = "NewTaskLinkWindowControllerWillHide";

class NewTaskLinkWindowController : public Kit::Responder, public NewTaskLinkViewControllerDelegate {
    ZF_CLASS(NewTaskLinkWindowController)
public:
    static constexpr double sideMargin = 550;
    static constexpr double bottomMargin = 400;

    // `sourceHandler`: what the shown sidebar node does with a new task.
    NewTaskLinkWindowController(TaskWrapper* task, NewTaskUIAnchor* anchor, NewTaskHandler sourceHandler);

    // The task the new task will be linked to.
    TaskWrapper* task() const { return _task.get(); }
    NewTaskUIAnchor* anchor() const { return _anchor; }
    Kit::FloatingLayer* window() const { return _window.get(); }
    NewTaskLinkViewController* contentViewController() const { return _contentViewController.get(); }
    bool isShown() const { return _window->isVisible(); }

    // Logs its use, posts the will-show, shows the window over the add
    // button's window and opens the content.
    void show();

    // The window's frame for the add button's bounds, both in its window's
    // coordinates (y up).
    static Kit::Rect windowFrame(const Kit::Rect& addButton);
    // For the add button as it stands; around the zero rectangle without a window.
    Kit::Rect windowFrame() const;

    void newTaskLinkViewControllerWillHide(NewTaskLinkViewController* controller) override;
    void newTaskLinkViewControllerDidHide(NewTaskLinkViewController* controller) override;

protected:
    ~NewTaskLinkWindowController() override;

private:
    void anchorDidChange();

    ZFoundation::ObjPtr<TaskWrapper> _task;
    NewTaskUIAnchor* _anchor;
    ZFoundation::ObjPtr<ZFoundation::Object> _anchorObject;
    ZFoundation::ObjPtr<Kit::FloatingLayer> _window;
    ZFoundation::ObjPtr<NewTaskLinkViewController> _contentViewController;
    ZFoundation::ObjPtr<ViewScreenFrameObserver> _anchorObserver;
};
