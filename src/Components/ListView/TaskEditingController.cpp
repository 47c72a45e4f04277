// Every write goes through the task's wrapper and is committed at once; a
// deleted task is never written. A title or notes edit commits only when
// the text differs from the task's, so a field that was not touched never
// puts back an older value over a newer one from elsewhere, and the commit
// of an own edit is not echoed into the fields. The overdue timer waits
// for the due date on the main loop's boot-time clock (so it fires at once
// after a wake that passed the date) and is armed again when the system
// clock or the time zone changes; such a change never refills the texts.
// No refresh replaces text typed and not yet committed, so typing through a
// new day, the due moment or a merge loses nothing.
#include "Components/ListView/TaskEditingController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSupport.h"
#include "Actions/CompletionActions.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/ListView/TaskEditingEnvironment.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Components/TaskLinkingUI/OverlayEditorWindowController.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Foundation/DateUtilities.h"
#include "Platform/Core/DateFormatter.h"
#include "Platform/Core/UnicodeText.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <cmath>

ZF_DEFINE_CLASS(TaskEditingController, Kit::Responder)

namespace {
const Kit::Selector kToggleCompletion{"toggleCompletion:"};
const Kit::Selector kTitleChanged{"titleChanged:"};
const Kit::Selector kNotesChanged{"notesChanged:"};
const Kit::Selector kShowOptions{"showOptions:"};
const Kit::Selector kEditDueDate{"editDueDate:"};
const Kit::Selector kDueDateButtonLostFocus{"dueDateButtonLostFocus:"};
const Kit::Selector kDueDateChanged{"dueDateChanged:"};
const Kit::Selector kClearDueDate{"clearDueDate:"};

// The overlay's origin moves this much: right, and up.
constexpr Kit::Size kOverlayOffset{-5, -3};


// The field's text, cut at its length limit without splitting a character.
std::u16string limitedText(const AutoExpandingTextView* field)
{
    std::u16string text = field->_textView()->string();
    if (field->lengthLimit && *field->lengthLimit >= 0 && text.size() > size_t(*field->lengthLimit))
        text = std::u16string(Platform::prefixAtCharacterBoundary(text, size_t(*field->lengthLimit)));
    return text;
}

void activate(Kit::View* view, Kit::Responder* responder)
{
    if (view && view->window())
        view->window()->makeFirstResponder(responder);
}
} // namespace

TaskEditingController::TaskEditingController(TaskEditingEnvironment& environment) : _environment(environment)
{
    auto handle = [this](Kit::Selector selector, void (TaskEditingController::*method)(ZFoundation::Object*)) {
        setActionHandler(selector, [this, method](ZFoundation::Object* sender) { (this->*method)(sender); });
    };
    handle(kToggleCompletion, &TaskEditingController::toggleCompletion);
    handle(kTitleChanged, &TaskEditingController::titleChanged);
    handle(kNotesChanged, &TaskEditingController::notesChanged);
    handle(kShowOptions, &TaskEditingController::showOptions);
    handle(kEditDueDate, &TaskEditingController::editDueDate);
    handle(kDueDateButtonLostFocus, &TaskEditingController::dueDateButtonLostFocus);
    handle(kDueDateChanged, &TaskEditingController::dueDateChanged);
    handle(kClearDueDate, &TaskEditingController::clearDueDate);
}

TaskEditingController::~TaskEditingController()
{
    stopObserving();
    if (_dueDateTimer)
        Platform::RunLoop::main()->removeTimer(*_dueDateTimer);
}

// ---- configuration

void TaskEditingController::configureControls()
{
    TaskEditingEnvironment& env = _environment;
    env.checkBox()->setTarget(this);
    env.checkBox()->setAction(kToggleCompletion);

    struct TokenField {
        TextualPickerView* control;
        const char16_t* identifier;
        const char16_t* label;
    };
    for (const TokenField& field : {TokenField{env.tagsControl(), u"TagsControl", u"Tags"},
                                    TokenField{env.delegatesControl(), u"DelegatesControl", u"Delegate"},
                                    TokenField{env.locationsControl(), u"LocationsControl", u"Location"}}) {
        if (!field.control)
            continue;
        field.control->setPlaceholderTextColor(GlobalConstants::placeholderTextColor());
        field.control->setPlaceholderFont(GraphViewConstants::notesFont());
        field.control->setNeedsDisplay();
        field.control->setAccessibilityIdentifier(field.identifier);
        field.control->setAccessibilityLabel(field.label);
    }
    configureTextFields();

    ZXButton* dueDate = env.buttonDueDate();
    dueDate->addTarget(this, kEditDueDate, ZXButtonEvent::pressUp);
    dueDate->addTarget(this, kDueDateButtonLostFocus, ZXButtonEvent::lostFocus);
    dueDate->setTitleFont(GraphViewConstants::notesFont(), ZXButtonState::normal);
    Kit::Color fill = GlobalConstants::namedColor("duedate-button-background");
    dueDate->setBackgroundFillColor(fill.withPressedEffect(), ZXButtonState::highlighted);
    dueDate->setBackgroundFillColor(fill, ZXButtonState::selected);
    dueDate->setTitleColor(Kit::SystemColor::selectedMenuItemText(), ZXButtonState::highlighted);
    dueDate->setTitleColor(Kit::SystemColor::selectedMenuItemText(), ZXButtonState::selectedHighlighted);
    dueDate->updateAttributedTitle();

    env.buttonOptions()->addTarget(this, kShowOptions, ZXButtonEvent::pressUp);
    _configured = true;
    updateFromTask();
    // The due-date controls sit on one line in key-view order: button, picker, remove button.
    env.buttonRemoveDueDate()->addTarget(this, kClearDueDate, ZXButtonEvent::pressUp);
    env.dueTimePicker()->setTarget(this);
    env.dueTimePicker()->setAction(kDueDateChanged);
    env.dueTimePicker()->setFont(GraphViewConstants::notesFont());
    // A task assigned before the controls existed is taken up now.
    if (_task) {
        setArmedDueDate(_task->hasDueDate() ? std::optional<double>(_task->dueDate()) : std::nullopt);
        startObserving();
    }
}

void TaskEditingController::configureTextFields()
{
    struct Field {
        AutoExpandingTextView* field;
        const char* placeholder;
        const char16_t* identifier;
        const Kit::Font& font;
        int32_t limit;
        Kit::Selector action;
    };
    for (const Field& f : {Field{_environment.fieldTitle(), "PlaceholderFieldTaskTitle", u"TaskName",
                                 GraphViewConstants::titleFont(), TaskWrapper::maxLengthTitle(), kTitleChanged},
                           Field{_environment.fieldNotes(), "PlaceholderFieldTaskNotes", u"TaskNotes",
                                 GraphViewConstants::notesFont(), TaskWrapper::maxLengthNotes(), kNotesChanged}}) {
        f.field->set_placeholderString(ActionSupport::localized(f.placeholder));
        f.field->_textView()->setAccessibilityIdentifier(f.identifier);
        f.field->setTextFont(f.font);
        f.field->applyTextAttributes();
        f.field->lengthLimit = f.limit > 0 ? std::optional<int64_t>(f.limit) : std::nullopt;
        f.field->setPlaceholderTextColor(GlobalConstants::placeholderTextColor());
        f.field->setTarget(this);
        f.field->setAction(f.action);
    }
}

// ---- the task

void TaskEditingController::setTask(TaskWrapper* task)
{
    if (task == _task.get())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    endEditing();
    stopObserving();
    _task = task;
    // Another task's texts replace whatever the fields held.
    _titleInStep.reset();
    _notesInStep.reset();
    if (!_configured || !_environment.isEnvironmentLoaded())
        return;
    updateFromTask();
    setArmedDueDate(task && task->hasDueDate() ? std::optional<double>(task->dueDate()) : std::nullopt);
    startObserving();
}

// A field being edited ends editing and sends its action, so a typed
// title or notes goes to the task that is being left.
void TaskEditingController::endEditing()
{
    Kit::View* view = _environment.environmentView();
    activate(view, view);
}

void TaskEditingController::startObserving()
{
    if (!_task)
        return;
    if (DatabaseWrapper* database = _task->database()) {
        _observedDatabase = database;
        database->addChangeObserver(this, [](ZFoundation::Object* observer) {
            static_cast<TaskEditingController*>(observer)->databaseDidChange();
        });
    }
    ZFoundation::DateUtilities::shared();
    _clockObservation.observe(ZFoundation::DateUtilities::SystemClockDidChangeNotification, nullptr,
                              [this](const std::string&, const void*) { systemClockDidChange(); });
    _timeZoneObservation.observe(ZFoundation::DateUtilities::SystemTimeZoneDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { systemTimeZoneDidChange(); });
}

void TaskEditingController::stopObserving()
{
    if (_observedDatabase)
        _observedDatabase->removeChangeObserver(this);
    _observedDatabase = nullptr;
    _clockObservation.reset();
    _timeZoneObservation.reset();
}

void TaskEditingController::updateFromTask()
{
    TaskEditingEnvironment& env = _environment;
    TaskWrapper* task = _task.get();
    env.tagsControl()->setTask(task);
    if (TaskTokenControl* delegates = env.delegatesControl())
        delegates->setTask(task);
    if (TaskTokenControl* locations = env.locationsControl())
        locations->setTask(task);
    if (!task)
        return;
    env.checkBox()->setIsComplete(task->isComplete());
    env.checkBox()->setNeedsDisplay();
    env.linkerOutlet()->setTaskID(task->objectID());
    updateTitle();
    updateNotes();
    updateDueDate(false);
}

void TaskEditingController::updateTitle()
{
    if (!_task)
        return;
    fillField(_environment.fieldTitle(), _task->title(), _titleInStep);
}

void TaskEditingController::updateNotes()
{
    if (!_task)
        return;
    fillField(_environment.fieldNotes(), _task->notes(), _notesInStep);
}

// A field whose text is no longer the one it last had in step with the task
// holds typing not sent yet: it keeps it, to be committed when its editing
// ends, whatever refreshed the fields (the due moment, a merge).
void TaskEditingController::fillField(AutoExpandingTextView* field, const std::u16string& stored,
                                      std::optional<std::u16string>& inStep)
{
    std::u16string shown = field->_textView()->string();
    if (!inStep || shown == *inStep) {
        // The same text again would drop the selection and the undo history.
        if (shown != stored)
            field->setText(stored);
        inStep = field->_textView()->string();
    }
    updateTextColor(field);
}

void TaskEditingController::updateTextColor(AutoExpandingTextView* field)
{
    bool overdue = _task->isOverdue();
    field->set_textColor(overdue ? GlobalConstants::overdueTextColor() : Kit::SystemColor::controlText());
    field->applyTextAttributes();
    field->setPlaceholderTextColor(overdue ? GlobalConstants::overduePlaceholderTextColor()
                                           : GlobalConstants::placeholderTextColor());
}

void TaskEditingController::updateTexts()
{
    updateTitle();
    updateNotes();
}

bool TaskEditingController::isEditable() const
{
    return _task && !_task->isDeleted();
}

// ---- title, notes, completion, options

void TaskEditingController::titleChanged(ZFoundation::Object*)
{
    if (!isEditable())
        return;
    std::u16string text = limitedText(_environment.fieldTitle());
    _titleInStep = _environment.fieldTitle()->_textView()->string();
    if (text == _task->title())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    _ignoreChanges = true;
    _task->setTitle(text);
    _task->database()->commitChanges();
    _ignoreChanges = false;
}

// Compared like the title: notes left as they were never overwrite newer
// ones that came from elsewhere meanwhile.
void TaskEditingController::notesChanged(ZFoundation::Object*)
{
    if (!isEditable())
        return;
    std::u16string text = limitedText(_environment.fieldNotes());
    _notesInStep = _environment.fieldNotes()->_textView()->string();
    if (text == _task->notes())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    _ignoreChanges = true;
    _task->setNotes(text);
    _task->database()->commitChanges();
    _ignoreChanges = false;
}

void TaskEditingController::toggleCompletion(ZFoundation::Object* sender)
{
    if (!isEditable())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    ZFoundation::ObjPtr<TaskWrapper> task = _task;
    titleChanged(_environment.fieldTitle());
    notesChanged(_environment.fieldNotes());
    ActionQueue& queue = _environment.actionQueue();
    auto* box = dynamic_cast<CheckBox*>(sender);
    ZFoundation::ObjPtr<CompletionAction> action = CompletionAction::toggling(task.get(), box);
    action->setDelegate(&queue);
    queue.append(action.get());
    queue.runFirstAction();
    updateDueDate(true);
    updateTexts();
    _environment.contentDidChange();
}

void TaskEditingController::showOptions(ZFoundation::Object* sender)
{
    auto* button = dynamic_cast<ZXButton*>(sender);
    if (!button)
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    activate(_environment.environmentView(), button);
    button->setHighlighted(true);
    Kit::Menu* menu = _task ? ContextualMenuProvider::menuFor(_task.get()) : nullptr;
    if (menu && button->window()) {
        // 4 points left of the button and 4 below it (the button is flipped).
        Kit::Rect b = button->bounds();
        Kit::Point inWindow = button->convertPointToView({b.minX() - 4, b.maxY() + 4}, nullptr);
        Kit::Event at = Kit::Event::mouseEvent(Kit::EventType::LeftMouseDown, inWindow, 0, 0, button->window(), 1, 1);
        Kit::Menu::popUpContextMenu(menu, at, button);
    }
    button->setHighlighted(false);
}

// ---- refreshes

void TaskEditingController::databaseDidChange()
{
    if (!_task || _ignoreChanges || !_task->database() || !_task->database()->wasObjectChanged(_task.get()))
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    updateFromTask();
    _environment.contentDidChange();
}

// A new clock or zone changes only what depends on the date: the due
// date's words and the overdue colours. The texts are not read again, so
// that a title or notes being typed keeps every character and its caret.
// The due moment moves on the timer's clock.
void TaskEditingController::systemClockDidChange()
{
    if (_task) {
        updateDueDate(false);
        updateTextColor(_environment.fieldTitle());
        updateTextColor(_environment.fieldNotes());
    }
    if (_dueDate) {
        double date = *_dueDate;
        setArmedDueDate(std::nullopt);
        setArmedDueDate(date);
    }
}

void TaskEditingController::systemTimeZoneDidChange()
{
    systemClockDidChange();
}

// ---- due date

// The start of the next hour: not late yet, and today's date in most hours.
double TaskEditingController::defaultDueDate()
{
    double now = ZFoundation::DateUtilities::now();
    double sinceMidnight = ZFoundation::DateUtilities::secondOfDay() - 1;
    return std::floor(now) - std::fmod(sinceMidnight, 3600) + 3600;
}

std::u16string TaskEditingController::dueDateText(double date) const
{
    if (!_formatter) {
        _formatter = std::make_unique<Platform::DateFormatter>(Platform::DateStyle::Medium, Platform::DateStyle::None);
        _formatter->setDoesRelativeDateFormatting(true);
    }
    return _formatter->stringFromDate(date);
}

void TaskEditingController::setArmedDueDate(std::optional<double> date)
{
    std::optional<double> old = _dueDate;
    _dueDate = date;
    Platform::RunLoop* loop = Platform::RunLoop::main();
    auto cancel = [&] {
        if (_dueDateTimer)
            loop->removeTimer(*_dueDateTimer);
        _dueDateTimer.reset();
    };
    if (!date) {
        cancel();
        return;
    }
    if (old && *old == *date)
        return;
    double now = ZFoundation::DateUtilities::now();
    cancel();
    if (*date > now) {
        // The controller takes its timer away when it goes.
        _dueDateTimer = loop->addTimer(*date - now, 0, [this] { overdueTimerFired(); });
    }
}

void TaskEditingController::overdueTimerFired()
{
    _dueDateTimer.reset();
    // The run loop keeps its own clock: with the wall clock a little behind
    // it, or at the very due moment, the task is not overdue yet (it is only
    // once the moment has passed), and the rest is waited out.
    double now = ZFoundation::DateUtilities::now();
    if (_dueDate && now <= *_dueDate) {
        constexpr double pastTheMoment = 0.001;
        _dueDateTimer = Platform::RunLoop::main()->addTimer(*_dueDate - now + pastTheMoment, 0,
                                                            [this] { overdueTimerFired(); });
        return;
    }
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    updateDueDate(false);
    updateTexts();
}

void TaskEditingController::updateDueDate(bool animated)
{
    if (!_task)
        return;
    TaskEditingEnvironment& env = _environment;
    updateDueDateButtonInsets(animated);
    bool complete = _task->isComplete();
    bool hidden = complete || env.isCollapsed();
    env.dueDateView()->setHidden(hidden);
    env.separatorDueDate()->setHidden(hidden);
    ZXButton* button = env.buttonDueDate();
    if (!complete) {
        bool has = _task->hasDueDate();
        bool overdue = _task->isOverdue();
        Kit::Color text = overdue ? GlobalConstants::overdueTextColor() : Kit::SystemColor::controlText();
        Kit::DateTimeField* picker = env.dueTimePicker();
        picker->setDateValue(_task->dueDate());
        env.buttonRemoveDueDate()->setHidden(!has);
        picker->setHidden(!has);
        picker->setTextColor(text);
        if (has) {
            button->setTitle(dueDateText(_task->dueDate()));
            button->setTitleColor(text, ZXButtonState::normal);
            button->setTitleColor(text, ZXButtonState::selected);
        } else {
            button->setTitle(ActionSupport::localized("ButtonAddDueDate"));
            button->setTitleColor(GlobalConstants::placeholderTextColor(), ZXButtonState::normal);
        }
    }
    if (Kit::View* parent = button->superview())
        parent->setNeedsLayout(true);
    button->layoutSubtreeIfNeeded();
}

void TaskEditingController::updateDueDateButtonInsets(bool animated)
{
    ZXButton* button = _environment.buttonDueDate();
    auto apply = [button] {
        button->setContentInset(button->isSelected() ? ZXButtonInsets{2, 5, 2, 5} : ZXButtonInsets{2, 0, 2, 0});
        button->layoutContent();
        button->setNeedsDisplay();
        button->invalidateIntrinsicContentSize();
    };
    if (!animated) {
        apply();
        return;
    }
    Kit::View* dueDateView = _environment.dueDateView();
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& group) {
        group.setDuration(dueDateInsetsAnimationDuration);
        group.setTimingFunction(GraphViewConstants::timingFunction());
        apply();
        dueDateView->layoutSubtreeIfNeeded();
    });
}

void TaskEditingController::editDueDate(ZFoundation::Object*)
{
    if (!isEditable())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    TaskEditingEnvironment& env = _environment;
    ZXButton* button = env.buttonDueDate();
    button->setSelected(!button->isSelected());
    if (button->isSelected()) {
        activate(env.environmentView(), button);
        if (!_task->hasDueDate()) {
            // A task that never had a date of its own gets one in the same
            // commit, so that it never shows an inherited or absent date.
            std::optional<double> own = _task->ownDueDate();
            if (!own || *own <= 0)
                _task->setDueDate(defaultDueDate());
            _task->setHasDueDate(true);
            _task->database()->commitChanges();
        }
        setArmedDueDate(_task->dueDate());
        env.buttonRemoveDueDate()->setHidden(false);
    }
    updateDueDate(true);
    updateTexts();
    env.contentDidChange();
    OverlayEditorWindowController* overlay = dueDatePickerOverlay();
    if (!overlay)
        return;
    overlay->setClickThroughViews({ZFoundation::ObjPtr<Kit::View>(env.buttonRemoveDueDate()),
                                   ZFoundation::ObjPtr<Kit::View>(env.dueTimePicker())});
    overlay->presentOverlay();
}

void TaskEditingController::dueDateButtonLostFocus(ZFoundation::Object*)
{
    if (OverlayEditorWindowController* overlay = dueDatePickerOverlay())
        overlay->dismissOverlay();
}

void TaskEditingController::dueDateChanged(ZFoundation::Object* sender)
{
    if (auto* picker = dynamic_cast<Kit::DateTimeField*>(sender))
        setDueDate(picker->dateValue());
}

void TaskEditingController::setDueDate(double date)
{
    if (!isEditable())
        return;
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    _ignoreChanges = true;
    _task->setDueDate(date);
    _task->database()->commitChanges();
    _ignoreChanges = false;
    setArmedDueDate(date);
    updateDueDate(false);
    updateTexts();
    _environment.contentDidChange();
}

void TaskEditingController::clearDueDate(ZFoundation::Object* sender)
{
    ZFoundation::ObjPtr<TaskEditingController> keep(this);
    activate(_environment.environmentView(), dynamic_cast<Kit::Responder*>(sender));
    if (isEditable() && _task->hasDueDate()) {
        _task->setHasDueDate(false);
        _task->database()->commitChanges();
    }
    setArmedDueDate(std::nullopt);
    _environment.buttonDueDate()->setSelected(false);
    updateDueDate(true);
    updateTexts();
    _environment.contentDidChange();
}

DatePickerViewController* TaskEditingController::dueDatePickerController()
{
    if (!_dueDatePickerController) {
        Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName);
        _dueDatePickerController = aux ? aux->instantiate<DatePickerViewController>("DatePickerViewController") : nullptr;
        if (_dueDatePickerController)
            _dueDatePickerController->setDelegate(this);
    }
    return _dueDatePickerController.get();
}

OverlayEditorWindowController* TaskEditingController::dueDatePickerOverlay()
{
    if (!_dueDatePickerOverlayWindowControler) {
        DatePickerViewController* picker = dueDatePickerController();
        if (!picker)
            return nullptr;
        _dueDatePickerOverlayWindowControler = ZFoundation::adopt(
            new OverlayEditorWindowController(picker, _environment.buttonDueDate(), this, kOverlayOffset));
    }
    return _dueDatePickerOverlayWindowControler.get();
}

double TaskEditingController::dateForDatePicker()
{
    return _task ? _task->dueDate() : ZFoundation::DateUtilities::now();
}

void TaskEditingController::datePickerDidChangeDate(double date)
{
    setDueDate(date);
}

void TaskEditingController::overlayEditorWindowControllerDidDismiss(OverlayEditorWindowController*)
{
    ZXButton* button = _environment.buttonDueDate();
    if (button->isSelected())
        button->setSelected(false);
    updateDueDate(true);
}
