#pragma once
// The owner of a task's add button (a graph card, the card's editor), beside
// which the new-task-link window opens. While the window is open its content
// takes the button and the anchor's background view over; when it closes it
// hands the button back, asks the anchor to style it again and tells the
// anchor that it closed.

class GenericBackgroundView;
class ZXButton;

namespace ZFoundation {
class Object;
}

class NewTaskUIAnchor {
public:
    // The button the window is placed around and the arrows start at.
    virtual ZXButton* newTaskUIAddButton() = 0;
    // The anchor's background view (the card itself), outlined while open.
    virtual GenericBackgroundView* newTaskUIView() = 0;
    // Applies the anchor's own look to its add button again.
    virtual void restoreNewTaskUIAddButton() = 0;
    // The window has closed.
    virtual void newTaskUIDidClose() = 0;
    // The object the anchor lives in, kept alive while the window is open.
    virtual ZFoundation::Object* newTaskUIAnchorObject() = 0;

protected:
    ~NewTaskUIAnchor() = default;
};
