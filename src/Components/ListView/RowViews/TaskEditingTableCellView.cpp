// The content is one flipped stack laid out by hand, top to bottom: title
// (with the linking knob beside it), notes, tags, delegate and location
// (each only while shown), then the due-date line under its separator with
// the options button at its end. A change of the fields' heights lays the
// stack out again; the stack's new frame reaches the delegate on a later
// turn of the main loop, never inside the layout pass that caused it.
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSupport.h"
#include "Actions/ActionSelectors.h"
#include "Components/ListView/TaskEditingController.h"
#include "Components/ListView/TaskEditorTokenFields.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/GraphicsContext.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

// A flipped container of the editor's parts.
class TaskEditingStackView : public Kit::View {
    ZF_CLASS(TaskEditingStackView)
public:
    TaskEditingStackView() = default;
    bool isFlipped() const override { return true; }
};

// The line above the due-date part.
class TaskEditingSeparatorView : public Kit::View {
    ZF_CLASS(TaskEditingSeparatorView)
public:
    TaskEditingSeparatorView() = default;
    void drawRect(Kit::GraphicsContext& context, const Kit::Rect&) override
    {
        context.setFillColor(TaskListViewConstants::separatorColor());
        context.fillRect(bounds());
    }
};

ZF_DEFINE_CLASS(TaskEditingStackView, Kit::View)
ZF_DEFINE_CLASS(TaskEditingSeparatorView, Kit::View)
ZF_DEFINE_CLASS(TaskEditingTableCellView, Kit::View)

namespace {
constexpr double kTitleMinHeight = 22;
constexpr double kNotesMinHeight = 40;
constexpr double kFieldInset = 4;
constexpr double kTokenFieldHeight = 26;
constexpr double kDueDateLineHeight = 24;
constexpr double kSmallButtonSide = 24;


ZFoundation::ObjPtr<ZXButton> makeTitleButton(const std::u16string& title, const std::u16string& label,
                                              const char16_t* identifier)
{
    auto button = ZFoundation::adopt(new ZXButton({0, 0, kSmallButtonSide, kSmallButtonSide}));
    button->setTitle(title);
    button->setContentInset({2, 4, 2, 4});
    button->setCornerRadius(4);
    button->setTitleColor(TaskListViewConstants::secondaryTextColor(), ZXButtonState::normal);
    button->setBackgroundFillColor(Kit::SystemColor::separator(), ZXButtonState::highlighted);
    button->setAccessibilityLabel(label);
    button->setAccessibilityIdentifier(identifier);
    return button;
}
} // namespace

TaskEditingTableCellView::TaskEditingTableCellView(const Kit::Rect& frame)
    : Kit::View(frame), _rightIndent(TaskListViewConstants::trailingInset),
      _textTrailingIndent(TagsIndicatorView::maximumWidth() + 8 + LinkerOutletViewConstants::outletSize + 8)
{
    _implementation = ZFoundation::adopt(new TaskEditingController(*this));
    makeControls();
    _checkBox->setIsInEditMode(true);
    _checkBox->setNeedsDisplay();
    _implementation->configureControls();
    _mainStackView->addChangeObserver([this](Kit::View*, Kit::View::Change change) {
        if (change == Kit::View::Change::Frame)
            mainStackViewFrameDidChange();
    });
    setAccessibilityIdentifier(u"TaskEditingCell");
    setActionHandler(ActionSelectors::toggleCompletionFromMenu(),
                     [this](ZFoundation::Object* sender) { toggleCompletionFromMenu(sender); });
}

TaskEditingTableCellView::~TaskEditingTableCellView()
{
    for (Platform::RunLoop::TimerID id : _heightUpdates)
        Platform::RunLoop::main()->removeTimer(id);
    _implementation->setTask(nullptr);
}

void TaskEditingTableCellView::makeControls()
{
    _mainStackView = ZFoundation::adopt<Kit::View>(new TaskEditingStackView());
    addSubview(_mainStackView.get());
    _checkBox = ZFoundation::adopt(new CheckBox({0, 0, 16, 16}));
    addSubview(_checkBox.get());
    _linkerOutlet = ZFoundation::adopt(new LinkerOutletView());
    addSubview(_linkerOutlet.get());

    for (auto* slot : {&_fieldTitle, &_fieldNotes}) {
        // The text view lies in this inset; the box's height counts it.
        *slot = ZFoundation::adopt(new AutoExpandingTextView({}, kFieldInset));
        _mainStackView->addSubview(slot->get());
    }
    _fieldTitle->set_minHeight(kTitleMinHeight);
    _fieldNotes->set_minHeight(kNotesMinHeight);
    // A field whose text now needs another height lays the stack out again.
    for (AutoExpandingTextView* field : {_fieldTitle.get(), _fieldNotes.get()})
        field->setIntrinsicSizeObserver([this](BorderedField*) {
            if (!_inLayout)
                layout();
        });

    _tagsControl = ZFoundation::adopt(new TagsControl());
    _delegatesControl = makeDelegatesControl();
    _locationsControl = makeLocationsControl();
    // The token fields read as lines of the editor, their text where the fields' text is.
    for (TextualPickerView* field : {static_cast<TextualPickerView*>(_tagsControl.get()),
                                     static_cast<TextualPickerView*>(_delegatesControl.get()),
                                     static_cast<TextualPickerView*>(_locationsControl.get())}) {
        field->setHasFill(false);
        field->setHasStroke(false);
    }
    for (Kit::View* field : {static_cast<Kit::View*>(_tagsControl.get()), static_cast<Kit::View*>(_delegatesControl.get()),
                             static_cast<Kit::View*>(_locationsControl.get())})
        _mainStackView->addSubview(field);

    _separatorDueDate = ZFoundation::adopt<Kit::View>(new TaskEditingSeparatorView());
    _mainStackView->addSubview(_separatorDueDate.get());
    _dueDateView = ZFoundation::adopt<Kit::View>(new TaskEditingStackView());
    _mainStackView->addSubview(_dueDateView.get());
    _buttonDueDate = ZFoundation::adopt(new ZXButton());
    _buttonDueDate->setCornerRadius(4);
    _buttonDueDate->setAccessibilityIdentifier(u"ButtonDueDate");
    // The due-date part is one stop each in the key-view loop: button, field, remove button.
    _buttonDueDate->setAcceptsFirstResponder(true);
    _dueDateView->addSubview(_buttonDueDate.get());
    _dueTimePicker = ZFoundation::adopt(new Kit::DateTimeField());
    _dueTimePicker->setAccessibilityIdentifier(u"DueTimePicker");
    _dueDateView->addSubview(_dueTimePicker.get());
    _buttonRemoveDueDate = makeTitleButton(u"\u00D7", ActionSupport::localized("ButtonRemoveDueDate"), u"ButtonRemoveDueDate");
    _buttonRemoveDueDate->setAcceptsFirstResponder(true);
    _dueDateView->addSubview(_buttonRemoveDueDate.get());
    _buttonOptions = makeTitleButton(u"\u22EF", ActionSupport::localized("ButtonTaskOptions"), u"ButtonOptions");
    _mainStackView->addSubview(_buttonOptions.get());
}

// ---- the task

TaskWrapper* TaskEditingTableCellView::task() const { return _implementation->task(); }

// A task newly shown takes the keyboard into its title.
void TaskEditingTableCellView::setTask(TaskWrapper* task)
{
    if (task != this->task())
        _needsToBeActivated = task != nullptr;
    _implementation->setTask(task);
    layout();
}

// ---- environment

ActionQueue& TaskEditingTableCellView::actionQueue()
{
    // The list sets itself as the delegate when it makes the cell.
    return _delegate ? _delegate->actionQueue() : ActionQueue::shared();
}

void TaskEditingTableCellView::contentDidChange()
{
    layout();
    if (_delegate)
        _delegate->editingCellNeedsHeightUpdate(*this);
}

Kit::Rect TaskEditingTableCellView::sourceRect() const
{
    return _linkerOutlet->convertRectToView(_linkerOutlet->bounds(), this);
}

// The table takes its cells out and puts them back on every reload; only
// a move to another window counts, so a reload never takes the keyboard
// from the field being edited.
void TaskEditingTableCellView::viewDidMoveToWindow()
{
    Kit::View::viewDidMoveToWindow();
    if (window() && window() != _lastWindow.get()) {
        _needsToBeActivated = task() != nullptr;
        _lastWindow = window();
    }
}

// ---- menu

void TaskEditingTableCellView::toggleCompletionFromMenu(ZFoundation::Object*)
{
    _checkBox->performToggle();
}

bool TaskEditingTableCellView::validateMenuItem(Kit::MenuItem* item)
{
    if (!item || item->action() != ActionSelectors::toggleCompletionFromMenu())
        return false;
    if (TaskWrapper* edited = task()) {
        const char* key = edited->isComplete() ? "MenuItemMarkAsIncomplete" : "MenuItemMarkAsComplete";
        item->setTitle(ActionSupport::localized(key));
        item->setIdentifier(key);
    }
    return true;
}

// ---- layout

void TaskEditingTableCellView::lockFieldWidths(double rowWidth)
{
    bool outer = !_inLayout;
    _inLayout = true;
    double title = rowWidth - contentLeading - _rightIndent - _textTrailingIndent;
    double notes = rowWidth - contentLeading - _rightIndent;
    _fieldTitle->_lockWidth = std::max(1.0, title);
    _fieldNotes->_lockWidth = std::max(1.0, notes);
    _fieldTitle->invalidateIntrinsicContentSize();
    _fieldNotes->invalidateIntrinsicContentSize();
    if (outer) {
        _inLayout = false;
        layout();
    }
}

double TaskEditingTableCellView::fittingHeight() const
{
    double y = 0;
    auto add = [&](double h) { y += (y > 0 ? fieldSpacing : 0) + h; };
    for (const AutoExpandingTextView* field : {_fieldTitle.get(), _fieldNotes.get()}) {
        Kit::Size size = field->intrinsicContentSize();
        add(size.height > 0 ? size.height : field->_minHeight() + 2 * kFieldInset);
    }
    add(std::max(kTokenFieldHeight, _tagsControl->intrinsicContentSize().height));
    for (const TaskTokenControl* field : {_delegatesControl.get(), _locationsControl.get()})
        if (field && !field->isHidden())
            add(std::max(kTokenFieldHeight, field->intrinsicContentSize().height));
    add(1 + fieldSpacing + kDueDateLineHeight);
    return std::ceil(y + 2 * verticalMargin);
}

void TaskEditingTableCellView::resizeSubviewsWithOldSize(Kit::Size)
{
    layout();
}

void TaskEditingTableCellView::layout()
{
    if (_inLayout)
        return;
    _inLayout = true;
    Kit::Rect b = bounds();
    double contentMaxX = b.width() - _rightIndent;
    double width = std::max(1.0, contentMaxX - contentLeading);
    // The text starts at the content's edge; the boxes around the fields
    // reach out by their inset, and the stack with them.
    double fieldX = 0;
    double inner = kFieldInset;
    double y = 0;
    auto place = [&](Kit::View* view, double x, double w, double h) {
        if (y > 0)
            y += fieldSpacing;
        view->setFrame({x, y, std::max(0.0, w), h});
        y += h;
    };
    auto fieldHeight = [](AutoExpandingTextView* field) {
        Kit::Size size = field->intrinsicContentSize();
        return size.height > 0 ? size.height : field->_minHeight() + 2 * kFieldInset;
    };
    if (!_fieldTitle->_lockWidth)
        lockFieldWidths(b.width());
    place(_fieldTitle.get(), fieldX, width - _textTrailingIndent + 2 * kFieldInset, fieldHeight(_fieldTitle.get()));
    place(_fieldNotes.get(), fieldX, width + 2 * kFieldInset, fieldHeight(_fieldNotes.get()));
    place(_tagsControl.get(), inner, width, std::max(kTokenFieldHeight, _tagsControl->intrinsicContentSize().height));
    for (TaskTokenControl* field : {_delegatesControl.get(), _locationsControl.get()})
        if (field && !field->isHidden())
            place(field, inner, width, std::max(kTokenFieldHeight, field->intrinsicContentSize().height));
    bool dueDateShown = !_dueDateView->isHidden();
    place(_separatorDueDate.get(), inner, width, 1);
    place(_dueDateView.get(), inner, width - kSmallButtonSide - fieldSpacing, kDueDateLineHeight);
    if (dueDateShown)
        layoutDueDateView(_dueDateView->frame().width());
    _buttonOptions->setFrame({inner + width - kSmallButtonSide, _dueDateView->frame().minY(), kSmallButtonSide,
                              kSmallButtonSide});
    _mainStackView->setFrame({contentLeading - kFieldInset, verticalMargin, width + 2 * kFieldInset, y});

    // The box on the title's first line; the knob at the row's usual place.
    double lineMiddle = verticalMargin + _fieldTitle->frame().minY() + (kTitleMinHeight + 2 * kFieldInset) / 2;
    _checkBox->setFrame({checkBoxLeading, lineMiddle - 8, 16, 16});
    double knob = LinkerOutletViewConstants::outletSize;
    _linkerOutlet->setFrame({contentMaxX - 6 - knob, lineMiddle - knob / 2, knob, knob});
    _inLayout = false;
}

void TaskEditingTableCellView::layoutDueDateView(double width)
{
    double x = 0;
    Kit::Size buttonSize = _buttonDueDate->intrinsicContentSize();
    double h = kDueDateLineHeight;
    _buttonDueDate->setFrame({x, (h - 20) / 2, std::min(width, std::ceil(buttonSize.width)), 20});
    x += _buttonDueDate->frame().width() + fieldSpacing * 2;
    if (!_dueTimePicker->isHidden()) {
        Kit::Size pickerSize = _dueTimePicker->intrinsicContentSize();
        double w = std::min(std::max(0.0, width - x - kSmallButtonSide), std::ceil(pickerSize.width) + 4);
        _dueTimePicker->setFrame({x, (h - pickerSize.height) / 2, w, pickerSize.height});
        x += w + fieldSpacing;
    }
    _buttonRemoveDueDate->setFrame({x, 0, kSmallButtonSide, kSmallButtonSide});
}

void TaskEditingTableCellView::mainStackViewFrameDidChange()
{
    auto id = std::make_shared<Platform::RunLoop::TimerID>(0);
    *id = Platform::RunLoop::main()->addTimer(heightUpdateDelay, 0, [this, id] {
        _heightUpdates.erase(std::remove(_heightUpdates.begin(), _heightUpdates.end(), *id), _heightUpdates.end());
        if (_delegate)
            _delegate->editingCellNeedsHeightUpdate(*this);
    });
    _heightUpdates.push_back(*id);
}
