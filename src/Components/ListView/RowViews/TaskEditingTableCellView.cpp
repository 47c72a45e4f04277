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
#include "Components/MainWindow/GlobalConstants.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

ZF_DEFINE_CLASS(TaskEditingTableCellView, Kit::View)

namespace {
constexpr double kNotesMinHeight = 40;
constexpr double kFieldInset = TaskEditorControls::fieldInset;
constexpr double kTitleMinHeight = TaskEditorControls::titleMinHeight;
constexpr double kTokenFieldHeight = 26;
constexpr double kDueDateLineHeight = TaskEditorControls::dueDateLineHeight;
constexpr double kSmallButtonSide = TaskEditorControls::smallButtonSide;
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
    const Style style{kNotesMinHeight, TaskListViewConstants::separatorColor(), Kit::EdgeInsets{2, 4, 2, 4}, true};
    // A field whose text now needs another height lays the stack out again.
    TaskEditorControls::makeControls(style, [this] {
        if (!_inLayout)
            layout();
    });
    _mainStackView = ZFoundation::adopt<Kit::View>(new TaskEditorStackView());
    addSubview(_mainStackView.get());
    addSubview(_checkBox.get());
    addSubview(_linkerOutlet.get());
    _mainStackView->addSubview(_fieldTitle.get());
    _mainStackView->addSubview(_fieldNotes.get());
    // The token fields read as lines of the editor, their text where the fields' text is.
    for (TextualPickerView* field : {static_cast<TextualPickerView*>(_tagsControl.get()),
                                     static_cast<TextualPickerView*>(_delegatesControl.get()),
                                     static_cast<TextualPickerView*>(_locationsControl.get())}) {
        field->setHasFill(false);
        field->setHasStroke(false);
        _mainStackView->addSubview(field);
    }
    _mainStackView->addSubview(_separatorDueDate.get());
    _mainStackView->addSubview(_dueDateView.get());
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
    toggleCompletion();
}

bool TaskEditingTableCellView::validateMenuItem(Kit::MenuItem* item)
{
    return validateToggleCompletionItem(item, task());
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
        layoutDueDateLine(_dueDateView->frame().width(), fieldSpacing * 2, fieldSpacing);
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
