#pragma once
// What a task editor hands its TaskEditingController: the queue for its
// commands, the view whose window's focus the controller moves, and the
// editor's controls, which exist once isEnvironmentLoaded() is true. The
// list's editor row and the graph's vertex editor are the environments.

class ActionQueue;
class AutoExpandingTextView;
class CheckBox;
class LinkerOutletView;
class TagsControl;
class TaskTokenControl;
class ZXButton;

namespace Kit {
class DateTimeField;
class View;
} // namespace Kit

class TaskEditingEnvironment {
public:
    virtual ~TaskEditingEnvironment() = default;

    virtual ActionQueue& actionQueue() = 0;
    // The view in whose window the controller changes the first responder.
    virtual Kit::View* environmentView() = 0;
    // The controls exist.
    virtual bool isEnvironmentLoaded() const = 0;
    // A collapsed editor keeps its due-date part hidden.
    virtual bool isCollapsed() const = 0;

    virtual ZXButton* buttonOptions() const = 0;
    virtual CheckBox* checkBox() const = 0;
    virtual AutoExpandingTextView* fieldTitle() const = 0;
    virtual AutoExpandingTextView* fieldNotes() const = 0;
    virtual TagsControl* tagsControl() const = 0;
    virtual TaskTokenControl* delegatesControl() const = 0;
    virtual TaskTokenControl* locationsControl() const = 0;
    virtual LinkerOutletView* linkerOutlet() const = 0;
    // The container of the four due-date controls below.
    virtual Kit::View* dueDateView() const = 0;
    // Shows the due date, or the invitation to add one; opens the calendar.
    virtual ZXButton* buttonDueDate() const = 0;
    virtual Kit::DateTimeField* dueTimePicker() const = 0;
    virtual ZXButton* buttonRemoveDueDate() const = 0;
    virtual Kit::View* separatorDueDate() const = 0;

    // The controller changed the controls' content by itself (a completion
    // toggled, a change from elsewhere shown): their height may differ.
    virtual void contentDidChange() = 0;
};
