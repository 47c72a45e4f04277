#pragma once
// The editing logic of one task, shared by the list's editor row and the
// graph's vertex editor: it wires the environment's controls, fills them
// from the task, writes a title or notes edit to the task and commits it at
// once (only when the text changed, and never on a deleted task), runs
// completion changes as commands on the environment's queue, shows the
// task's contextual menu from the options button, edits the due date (the
// button, the inline field, the calendar that drops down under the button,
// the remove button) and turns the texts to the overdue colour when the due
// date passes. It shows every commit of the task made elsewhere (another
// editor, a sync merge) but not the echo of its own, and no refresh puts
// the task's text over typing not yet committed. It knows no view of
// its own: everything it touches comes through the environment.

#include "Components/TaskLinkingUI/OverlayEditorWindowControllerDelegate.h"
#include "Controls/PickerControl/DatePickerViewController.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"
#include "Platform/Kit/Responder.h"

#include <memory>
#include <optional>
#include <string>

class AutoExpandingTextView;
class DatabaseWrapper;
class OverlayEditorWindowController;
class TaskEditingEnvironment;
class TaskWrapper;

namespace Platform {
class DateFormatter;
}

class TaskEditingController : public Kit::Responder,
                              public DatePickerViewControllerDelegate,
                              public OverlayEditorWindowControllerDelegate {
    ZF_CLASS(TaskEditingController)
public:
    static constexpr double dueDateInsetsAnimationDuration = 0.25;

    // The environment owns the controller and outlives it.
    explicit TaskEditingController(TaskEditingEnvironment& environment);

    TaskEditingEnvironment& environment() const { return _environment; }

    // Once, when the environment's controls exist; ends with updateFromTask().
    void configureControls();
    // Reads everything from the task into the controls.
    void updateFromTask();

    TaskWrapper* task() const { return _task.get(); }
    // A different task first ends editing (a typed title or notes goes to
    // the task being left), then fills the controls and observes the new
    // task's database and the system clock. Assigned before the controls
    // exist, the task is only stored; configureControls() takes it up.
    void setTask(TaskWrapper* task);

    // ---- actions (the argument is the sending control)
    void toggleCompletion(ZFoundation::Object* sender);
    void titleChanged(ZFoundation::Object* sender);
    void notesChanged(ZFoundation::Object* sender);
    void showOptions(ZFoundation::Object* sender);
    void editDueDate(ZFoundation::Object* sender);
    void dueDateButtonLostFocus(ZFoundation::Object* sender);
    void dueDateChanged(ZFoundation::Object* sender);
    void clearDueDate(ZFoundation::Object* sender);

    // ---- due date
    // Writes the date, commits, and arms the overdue timer for it.
    void setDueDate(double date);
    void updateDueDate(bool animated);
    void updateDueDateButtonInsets(bool animated);
    // The moment the overdue timer waits for; none without a timer.
    std::optional<double> overdueTimerDate() const { return _dueDateTimer ? _dueDate : std::nullopt; }
    bool hasOverdueTimer() const { return _dueDateTimer.has_value(); }
    // The calendar and its overlay, made on first use.
    DatePickerViewController* dueDatePickerController();
    OverlayEditorWindowController* dueDatePickerOverlay();
    // The date a task that never had one gets with its due date.
    static double defaultDueDate();
    // The due-date button's text for a date: today and tomorrow as words.
    std::u16string dueDateText(double date) const;

    // ---- observers
    void databaseDidChange();
    void systemClockDidChange();
    void systemTimeZoneDidChange();

    // DatePickerViewControllerDelegate
    double dateForDatePicker() override;
    void datePickerDidChangeDate(double date) override;
    // OverlayEditorWindowControllerDelegate
    void overlayEditorWindowControllerDidPresent(OverlayEditorWindowController*) override {}
    void overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController* controller) override;

protected:
    ~TaskEditingController() override;

private:
    void configureTextFields();
    void updateTitle();
    void updateNotes();
    void fillField(AutoExpandingTextView* field, const std::u16string& stored, std::optional<std::u16string>& inStep);
    // The field's text and placeholder colours for the task's overdue state.
    void updateTextColor(AutoExpandingTextView* field);
    void updateTexts();
    void startObserving();
    void stopObserving();
    // Every assignment arms or cancels the overdue timer.
    void setArmedDueDate(std::optional<double> date);
    void overdueTimerFired();
    void endEditing();
    bool isEditable() const;

    TaskEditingEnvironment& _environment;
    ZFoundation::ObjPtr<TaskWrapper> _task;
    // The database the controller observes, with the task it was for.
    DatabaseWrapper* _observedDatabase = nullptr;
    std::optional<Platform::RunLoop::TimerID> _dueDateTimer;
    std::optional<double> _dueDate;
    ZFoundation::ObjPtr<DatePickerViewController> _dueDatePickerController;
    ZFoundation::ObjPtr<OverlayEditorWindowController> _dueDatePickerOverlayWindowControler;
    mutable std::unique_ptr<Platform::DateFormatter> _formatter;
    Platform::NotificationObservation _clockObservation;
    Platform::NotificationObservation _timeZoneObservation;
    // What each field held when it last agreed with the task; none before
    // the task's texts were first shown.
    std::optional<std::u16string> _titleInStep;
    std::optional<std::u16string> _notesInStep;
    bool _configured = false;
    bool _ignoreChanges = false;
};
