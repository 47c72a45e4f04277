// The parts are placed by hand in the panel's outline box, which starts at
// the panel's content inset: the check box and the title on the first row
// where the card has them, the plus button and the linking knob at its
// end, then the rows under it at one left edge. The panel is as tall as
// its shown rows unless a fixed height holds it during an animation; each
// animation phase checks that no later expand or collapse replaced it.
#include "Components/GraphView/GraphVertexEditingViewController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/TaskWrapper.h"

#include "Actions/ActionQueue.h"
#include "Actions/ActionSelectors.h"
#include "Actions/ActionSupport.h"
#include "Actions/AddingActions.h"
#include "Components/GraphView/GenericGraphView.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/ListView/TaskEditingController.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Controls/Button/ZXButton.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Controls/TextualPickerView/TaskTokenControl.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/DateTimeField.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/SystemColor.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

ZF_DEFINE_CLASS(GraphVertexEditingViewController, GenericGraphVertexEditingViewController)

namespace {
// In the outline box, which is as wide as a card.
constexpr double kCheckBoxLeading = 14;
constexpr double kCheckBoxTop = 17;
constexpr double kFieldInset = TaskEditorControls::fieldInset;
// This is where the text starts, not the frames: layoutEditor() begins each field kFieldInset
// further left, so the text inside its box lands at 38.
constexpr double kTextLeading = 38;
constexpr double kTitleTop = 14;
constexpr double kNotesMinHeight = 34;
constexpr double kRowSpacing = 6;
constexpr double kTokenRowHeight = 26;
constexpr double kDueDateLineHeight = TaskEditorControls::dueDateLineHeight;
constexpr double kSmallButtonSide = TaskEditorControls::smallButtonSide;
constexpr double kBottomPadding = 10;
// Both trailing distances run from the box's right edge to the centre of the part, which puts the
// plus button's centre 26 points before the knob's.
constexpr double kKnobCentreTrailing = 14;
constexpr double kAddButtonCentreTrailing = 40;
constexpr double kAddButtonDiameter = 22;

Kit::EdgeInsets editorInsets()
{
    return {GraphViewConstants::editorContentInsetTop, GraphViewConstants::editorContentInsetLeft,
            GraphViewConstants::editorContentInsetBottom, GraphViewConstants::editorContentInsetRight};
}

double fieldHeight(const AutoExpandingTextView* field)
{
    // A field that reports no height yet gets its minimum height plus an inset above and below.
    Kit::Size size = field->intrinsicContentSize();
    return size.height > 0 ? size.height : field->_minHeight() + 2 * kFieldInset;
}

double tokenHeight(Kit::View* field)
{
    return std::max(kTokenRowHeight, field->intrinsicContentSize().height);
}
} // namespace

GraphVertexEditingViewController::GraphVertexEditingViewController()
{
    // Made here rather than with the view, because configure() may hand it a task before the view
    // is loaded.
    _implementation = ZFoundation::adopt(new TaskEditingController(*this));
}

GraphVertexEditingViewController::~GraphVertexEditingViewController()
{
    // The member is emptied before the dismissal, so if that calls back into newTaskUIDidClose(),
    // it finds nothing left to release.
    if (ZFoundation::ObjPtr<NewTaskLinkWindowController> open = std::move(_newTasksWC))
        open->contentViewController()->dismissUI();
    _implementation->setTask(nullptr);
    // The panel's delegate pointer and its layout function both lead back to this controller, so
    // they are cleared in case the panel outlives it.
    if (isViewLoaded()) {
        editingView()->setDelegate(nullptr);
        editingView()->setPartsLayout(nullptr);
    }
}

void GraphVertexEditingViewController::loadView()
{
    // The height of 48 is provisional; the first layoutEditor() replaces it with the measured one.
    const double width = GraphViewConstants::vertexWidth + GraphViewConstants::editorContentInsetLeft +
                         GraphViewConstants::editorContentInsetRight;
    setView(ZFoundation::adopt<Kit::View>(new GraphVertexEditingView({0, 0, width, 48})).get());
}

void GraphVertexEditingViewController::makeControls()
{
    // A call that arrives while layoutEditor() is setting frames is dropped, as that pass is
    // already placing the parts.
    TaskEditorControls::makeControls({kNotesMinHeight, Kit::SystemColor::separator(), std::nullopt, false}, [this] {
        if (!_inLayout)
            layoutEditor();
    });
    // The token fields' text starts where the title's and the notes' does, inside their boxes.
    for (TextualPickerView* field : {static_cast<TextualPickerView*>(_tagsControl.get()),
                                     static_cast<TextualPickerView*>(_delegatesControl.get()),
                                     static_cast<TextualPickerView*>(_locationsControl.get())})
        field->setMargins({0, kFieldInset, 0, kFieldInset});
    Kit::View* panel = view();
    _mainStackView = ZFoundation::adopt<Kit::View>(new TaskEditorStackView());
    panel->addSubview(_mainStackView.get());
    _titleRow = ZFoundation::adopt<Kit::View>(new TaskEditorStackView());
    _mainStackView->addSubview(_titleRow.get());
    _titleRow->addSubview(_fieldTitle.get());

    // The due-date row: its separator, then the line of date controls.
    auto dueDateRow = ZFoundation::adopt<Kit::View>(new TaskEditorStackView());
    dueDateRow->addSubview(_separatorDueDate.get());
    dueDateRow->addSubview(_dueDateView.get());

    // The order is the order on screen, and other methods rely on its ends: the first row must be
    // the notes and the last the due-date row. The list holds plain pointers, so each row must
    // stay in the view tree for as long as it is listed.
    _rows = {_fieldNotes.get(), _tagsControl.get(), _delegatesControl.get(), _locationsControl.get(),
             dueDateRow.get()};
    for (Kit::View* row : _rows)
        _mainStackView->addSubview(row);

    // From here on the parts are children of the panel, not of the stack view, so layoutEditor()
    // has to add the content inset to their positions.
    panel->addSubview(_checkBox.get());
    _linkerOutlet->setAccessibilityIdentifier(u"LinkerOutlet");
    panel->addSubview(_linkerOutlet.get());
    _buttonAdd = ZFoundation::adopt(new ZXButton({0, 0, kAddButtonDiameter, kAddButtonDiameter}));
    _buttonAdd->setEllipse(true);
    _buttonAdd->setAccessibilityIdentifier(u"ButtonAddLinkedTask");
    panel->addSubview(_buttonAdd.get());
    panel->addSubview(_buttonOptions.get());
}

void GraphVertexEditingViewController::viewDidLoad()
{
    GenericGraphVertexEditingViewController::viewDidLoad();
    GraphVertexEditingView* panel = editingView();
    panel->setDelegate(this);
    panel->setAccessibilityIdentifier(u"GraphVertexEditor");
    makeControls();

    _buttonAdd->setHidden(_mode == GraphVertexEditing::newTask);
    static const Kit::Selector add("addNewTask:");
    _buttonAdd->addTarget(this, add, ZXButtonEvent::pressUp);
    setActionHandler(add, [this](ZFoundation::Object*) { addNewTask(); });
    setActionHandler(ActionSelectors::toggleCompletionFromMenu(),
                     [this](ZFoundation::Object* sender) { toggleCompletionFromMenu(sender); });
    applyAddButtonLook();

    panel->setHasStroke(true);
    panel->setHasFill(true);
    panel->setFillColor(GraphViewConstants::editorBackgroundColor());
    panel->setCornerRadius(GraphViewConstants::vertexCornerRadius);
    panel->setHasShadow(true);
    panel->setContentInset(editorInsets());
    applyEditorLook();

    // The locked widths are set before the intrinsic sizes are invalidated, because layoutEditor()
    // takes the heights of both fields from those sizes.
    _fieldTitle->_lockWidth = titleWidth;
    _fieldNotes->_lockWidth = notesWidth;
    _fieldTitle->invalidateIntrinsicContentSize();
    _fieldNotes->invalidateIntrinsicContentSize();
    _checkBox->setIsInEditMode(true);
    _checkBox->setNeedsDisplay();
    _implementation->configureControls();
    // The layout function is set only once the controls exist and are configured, since
    // layoutEditor() uses them without checking. The first pass is then run directly.
    panel->setPartsLayout([this] { layoutEditor(); });
    layoutEditor();
}

// ---- the task

void GraphVertexEditingViewController::configure(TaskWrapper* task, SidebarStructureNode* source)
{
    GenericGraphVertexEditingViewController::configure(task, source);
    _implementation->setTask(task);
    // Without a loaded view there are no parts to place; viewDidLoad() makes up for it with its
    // own layout pass.
    if (isViewLoaded())
        layoutEditor();
}

ActionQueue& GraphVertexEditingViewController::actionQueue() { return ActionQueue::shared(); }

void GraphVertexEditingViewController::contentDidChange()
{
    if (isViewLoaded())
        layoutEditor();
}

// ---- layout

double GraphVertexEditingViewController::measuredHeight() const
{
    // This sum must match the steps in layoutEditor(), or the panel will not fit its rows. If the
    // title ends at 40 and only a notes field of 34 and one token row of 26 are shown, it gives 40
    // + 6 + 34 + 6 + 26 = 112, before the bottom padding and the content insets.
    double y = kTitleTop - kFieldInset + fieldHeight(_fieldTitle.get());
    // The collapsed flag alone does not rule the rows out: collapse() sets it and then shows them
    // again for the fade. In that state the notes row stands for them all.
    if (!_isCollapsed || !_rows.front()->isHidden())
        for (Kit::View* row : _rows) {
            if (row->isHidden())
                continue;
            y += kRowSpacing;
            if (row == _fieldNotes.get())
                y += fieldHeight(_fieldNotes.get());
            else if (row == _rows.back())
                y += 1 + kRowSpacing + kDueDateLineHeight;
            else
                y += tokenHeight(row);
        }
    // Rounding up gives a whole height without cutting into the padding: 160.2 becomes 161.
    return std::ceil(y + kBottomPadding + GraphViewConstants::editorContentInsetTop +
                     GraphViewConstants::editorContentInsetBottom);
}

void GraphVertexEditingViewController::layoutEditor()
{
    // Resizing the panel below can lead back here through its layout function; the flag stops that
    // from recursing.
    if (_inLayout || !isViewLoaded())
        return;
    _inLayout = true;
    Kit::View* panel = view();
    const Kit::EdgeInsets in = editorInsets();
    const double boxWidth = GraphViewConstants::vertexWidth;
    const double x = kTextLeading - kFieldInset;
    const double rowWidth = notesWidth + 2 * kFieldInset;

    const double titleHeight = fieldHeight(_fieldTitle.get());
    const double titleTop = kTitleTop - kFieldInset;
    _titleRow->setFrame({0, 0, boxWidth, titleTop + titleHeight});
    _fieldTitle->setFrame({x, titleTop, titleWidth + 2 * kFieldInset, titleHeight});
    double y = _titleRow->frame().maxY();
    // A hidden row takes neither height nor spacing, so the next shown row moves up into its
    // place. It keeps its earlier frame.
    for (Kit::View* row : _rows) {
        if (row->isHidden())
            continue;
        y += kRowSpacing;
        if (row == _fieldNotes.get()) {
            row->setFrame({x, y, rowWidth, fieldHeight(_fieldNotes.get())});
        } else if (row == _rows.back()) {
            const double height = 1 + kRowSpacing + kDueDateLineHeight;
            row->setFrame({x, y, rowWidth, height});
            // These frames are in the row's own coordinates: the separator takes the first point,
            // and after a gap of 6 the date line starts at 7.
            _separatorDueDate->setFrame({kFieldInset, 0, rowWidth - 2 * kFieldInset, 1});
            _dueDateView->setFrame({kFieldInset, 1 + kRowSpacing, rowWidth - kSmallButtonSide - kRowSpacing,
                                    kDueDateLineHeight});
            layoutDueDateLine(_dueDateView->frame().width(), kRowSpacing, kRowSpacing);
        } else {
            row->setFrame({x, y, rowWidth, tokenHeight(row)});
        }
        y = row->frame().maxY();
    }
    _mainStackView->setFrame({in.left, in.top, boxWidth, y});
    const Kit::View* dueRow = _rows.back();
    // The button is no child of the due-date row, so the row's place in the stack view is turned
    // into panel coordinates. Its right edge meets the row's right edge.
    _buttonOptions->setFrame({in.left + x + rowWidth - kSmallButtonSide,
                              in.top + dueRow->frame().minY() + 1 + kRowSpacing, kSmallButtonSide, kSmallButtonSide});

    // The 8 is half the check box's 16 points. The knob and the plus button are centred on the
    // same line, 25 points below the top inset, so the plus button's top is at 14.
    const double lineMiddle = in.top + kCheckBoxTop + 8;
    _checkBox->setFrame({in.left + kCheckBoxLeading, in.top + kCheckBoxTop, 16, 16});
    const double knob = LinkerOutletViewConstants::outletSize;
    _linkerOutlet->setFrame({in.left + boxWidth - kKnobCentreTrailing - knob / 2, lineMiddle - knob / 2, knob, knob});
    _buttonAdd->setFrame({in.left + boxWidth - kAddButtonCentreTrailing - kAddButtonDiameter / 2,
                          lineMiddle - kAddButtonDiameter / 2, kAddButtonDiameter, kAddButtonDiameter});
    // Under a fixed height the parts are still placed, but the panel's size is left to the
    // animation.
    if (!_heightConstraint)
        panel->setFrameSize({panel->frame().width(), measuredHeight()});
    _inLayout = false;
}

void GraphVertexEditingViewController::setHeightConstraint(std::optional<double> height)
{
    // A value resizes the panel at once. Clearing it changes no frame: the panel keeps its size
    // until the next layoutEditor().
    _heightConstraint = height;
    if (height && isViewLoaded())
        view()->setFrameSize({view()->frame().width(), *height});
}

// ---- rows and looks

void GraphVertexEditingViewController::collapseRows()
{
    for (Kit::View* row : _rows)
        row->setHidden(true);
    layoutEditor();
}

void GraphVertexEditingViewController::expandRows()
{
    // Every row is shown before the task is read, so a row that updateFromTask() hides stays
    // hidden in the layout that follows.
    for (Kit::View* row : _rows)
        row->setHidden(false);
    _implementation->updateFromTask();
    layoutEditor();
}

void GraphVertexEditingViewController::applyEditorLook()
{
    GraphVertexEditingView* panel = editingView();
    panel->setStrokeWidth(GraphViewConstants::selectedStrokeWidth);
    panel->setStrokeColor(GraphViewConstants::selectedStrokeColor());
    panel->setShadowOffset(GraphViewConstants::editorShadowOffset);
    panel->setShadowColor(GraphViewConstants::editorShadowColor());
    panel->setShadowBlurRadius(4);
}

void GraphVertexEditingViewController::applyCardLook()
{
    GraphVertexEditingView* panel = editingView();
    panel->setStrokeWidth(GraphViewConstants::selectedStrokeWidth);
    panel->setStrokeColor(GraphViewConstants::selectedStrokeColor());
    panel->setShadowOffset(GraphViewConstants::vertexShadowOffset);
    panel->setShadowBlurRadius(2);
    // The stroke is the same as in applyEditorLook(); only the shadow differs. collapse() animates
    // to these same shadow values, so change them in both places.
    panel->setShadowColor(Kit::Color(0, 0, 0, 0.075));
}

void GraphVertexEditingViewController::setFadingAlpha(double alpha, bool animated)
{
    // Works on a copy, so the two buttons never enter the list that layoutEditor() walks. The
    // title, the check box and the knob are left out and stay visible throughout.
    std::vector<Kit::View*> fading(_rows);
    fading.push_back(_buttonAdd.get());
    fading.push_back(_buttonOptions.get());
    for (Kit::View* view : fading) {
        if (animated)
            Kit::animator(view).setValue("alphaValue", alpha);
        else
            view->setAlphaValue(alpha);
    }
}

void GraphVertexEditingViewController::endTextEditing()
{
    if (!isViewLoaded() || !view()->window())
        return;
    Kit::Window* window = view()->window();
    // The canvas takes the focus if the panel stands directly on one; otherwise the window is left
    // with no first responder. Either way a field being edited gives up the focus.
    Kit::View* holder = view()->superview();
    if (auto* canvas = dynamic_cast<GenericGraphView*>(holder))
        window->makeFirstResponder(canvas);
    else
        window->makeFirstResponder(nullptr);
}

// ---- expand and collapse

void GraphVertexEditingViewController::expand(std::function<void()> completion)
{
    // Called only for its effect: asking for the view loads it, and the controls used below exist
    // only after that.
    view();
    // If this call takes number 5 and a collapse() then takes 6, the completion functions made
    // here compare 5 with 6 and return without touching the panel.
    const uint64_t generation = ++_animationGeneration;
    _isCollapsed = false;
    _fieldTitle->focus();
    setHeightConstraint(std::nullopt);
    // Read before expandRows(), which lets the panel grow to its full height. From 60 it may jump
    // to 210; the height is then fixed at 60 again, so the animation has a start and an end.
    const double collapsedHeight = view()->frame().height();
    expandRows();
    const double expandedHeight = measuredHeight();
    setHeightConstraint(collapsedHeight);
    // The completion functions hold this reference, so the controller lives until both phases are
    // over. The functions that set up an animation capture locals by reference instead and rely on
    // running before runAnimationGroup() returns.
    ZFoundation::ObjPtr<GraphVertexEditingViewController> keep(this);
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(expandDuration);
            context.setTimingFunction(GraphViewConstants::timingFunction());
            GraphVertexEditingView* panel = editingView();
            Kit::animator(panel).setFrame({panel->frame().origin, {panel->frame().width(), expandedHeight}});
            Kit::animator(panel).setValue("strokeWidth", GraphViewConstants::selectedStrokeWidth);
            Kit::animator(panel).setValue("strokeColor", Kit::animatableValue(GraphViewConstants::selectedStrokeColor()));
            panel->setShadowOffset(GraphViewConstants::editorShadowOffset);
            Kit::animator(panel).setValue("shadowColor", Kit::animatableValue(GraphViewConstants::editorShadowColor()));
            Kit::animator(panel).setValue("shadowBlurRadius", 4.0);
            Kit::animator(_buttonAdd.get()).setValue("alphaValue", 1.0);
        },
        [keep, generation, completion] {
            if (keep->_animationGeneration != generation)
                return;
            // The rows have been unhidden since the start, but after a collapse they still have an
            // alpha of 0. They fade in only now, when the panel has room for them.
            keep->setHeightConstraint(std::nullopt);
            keep->layoutEditor();
            Kit::AnimationContext::runAnimationGroup(
                [&](Kit::AnimationContext& context) {
                    context.setDuration(fadeInDuration);
                    context.setTimingFunction(GraphViewConstants::timingFunction());
                    Kit::animator(keep->_buttonOptions.get()).setValue("alphaValue", 1.0);
                    for (Kit::View* row : keep->_rows)
                        Kit::animator(row).setValue("alphaValue", 1.0);
                },
                [keep, generation, completion] {
                    // A caller's completion is skipped if a later expand or collapse took over, so
                    // it must not carry work that has to happen in every case.
                    if (keep->_animationGeneration == generation && completion)
                        completion();
                });
        });
}

void GraphVertexEditingViewController::collapse(bool keepingLook, std::function<void()> completion)
{
    view();
    const uint64_t generation = ++_animationGeneration;
    endTextEditing();
    _isCollapsed = true;
    setHeightConstraint(std::nullopt);
    // The rows are hidden for a moment just to measure the target. With a panel of 210,
    // collapseRows() shrinks it to, say, 60; fixing the height at 210 restores it, and
    // expandRows() then brings the rows back for the fade without resizing the panel.
    const double currentHeight = view()->frame().height();
    collapseRows();
    const double collapsedHeight = measuredHeight();
    setHeightConstraint(currentHeight);
    expandRows();
    ZFoundation::ObjPtr<GraphVertexEditingViewController> keep(this);
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(fadeOutDuration);
            context.setTimingFunction(GraphViewConstants::timingFunction());
            setFadingAlpha(0, true);
        },
        [keep, generation, keepingLook, collapsedHeight, completion] {
            if (keep->_animationGeneration != generation)
                return;
            // The rows are hidden once they have faded out. The height is still fixed, so hiding
            // them does not shrink the panel before the animation below does.
            keep->collapseRows();
            Kit::AnimationContext::runAnimationGroup(
                [&](Kit::AnimationContext& context) {
                    context.setDuration(shrinkDuration);
                    context.setTimingFunction(GraphViewConstants::timingFunction());
                    Kit::View* panel = keep->view();
                    Kit::animator(panel).setFrame({panel->frame().origin, {panel->frame().width(), collapsedHeight}});
                    // When the look is kept, the editor's shadow stays as it is and only the
                    // height changes.
                    if (!keepingLook) {
                        keep->editingView()->setShadowOffset(GraphViewConstants::vertexShadowOffset);
                        Kit::animator(panel).setValue("shadowBlurRadius", 2.0);
                        Kit::animator(panel).setValue("shadowColor", Kit::animatableValue(Kit::Color(0, 0, 0, 0.075)));
                    }
                },
                [keep, generation, completion] {
                    if (keep->_animationGeneration != generation)
                        return;
                    keep->setHeightConstraint(std::nullopt);
                    keep->layoutEditor();
                    if (completion)
                        completion();
                });
        });
}

void GraphVertexEditingViewController::collapseImmediately()
{
    view();
    // Makes the completion functions of a running expand or collapse return early, so they cannot
    // undo the state set here.
    ++_animationGeneration;
    endTextEditing();
    _isCollapsed = true;
    collapseRows();
    setFadingAlpha(0, false);
    // A replaced animation may have left its fixed height behind. It is lifted before the last
    // layoutEditor(), which can then set the collapsed height.
    setHeightConstraint(std::nullopt);
    applyCardLook();
    layoutEditor();
    view()->layoutSubtreeIfNeeded();
}

// ---- plus button and menu

void GraphVertexEditingViewController::applyAddButtonLook()
{
    using State = ZXButtonState;
    _buttonAdd->setImage(Kit::Image::named("graph-view-icon-plus-selected"), State::normal);
    _buttonAdd->setBackgroundFillColor(GlobalConstants::selectionNormalColor(), State::normal);
    _buttonAdd->setBackgroundFillColor(GraphViewConstants::addButtonPressedColor(), State::highlighted);
    _buttonAdd->setStrokeWidth(0);
    _buttonAdd->setNeedsDisplay();
}

void GraphVertexEditingViewController::addNewTask()
{
    TaskWrapper* edited = task();
    if (!edited || !source() || edited->isDeleted())
        return;
    if (ZFoundation::ObjPtr<NewTaskLinkWindowController> earlier = std::move(_newTasksWC))
        earlier->contentViewController()->dismissUI();
    _newTasksWC = ZFoundation::adopt(new NewTaskLinkWindowController(edited, this, source()->newTaskHandler()));
    // The second reference keeps the window controller alive through show(), even if
    // newTaskUIDidClose() clears the member in the meantime.
    ZFoundation::ObjPtr<NewTaskLinkWindowController> opening = _newTasksWC;
    opening->show();
}

void GraphVertexEditingViewController::newTaskUIDidClose()
{
    // A close notice that arrives while the current window is shown, such as one from an earlier
    // window, must not release its controller.
    if (_newTasksWC && _newTasksWC->isShown())
        return;
    _newTasksWC = nullptr;
}

void GraphVertexEditingViewController::toggleCompletionFromMenu(ZFoundation::Object*)
{
    toggleCompletion();
}

bool GraphVertexEditingViewController::validateMenuItem(Kit::MenuItem* item)
{
    return validateToggleCompletionItem(item, task());
}

// ---- dropped links

TaskWrapper* GraphVertexEditingViewController::draggedTask(const Platform::PasteboardReading& pasteboard) const
{
    TaskWrapper* edited = task();
    // Each failed condition ends in null, which canAcceptLink() reports as a refusal and
    // acceptLink() treats as nothing to do.
    if (!edited || edited->isDeleted() || !edited->database())
        return nullptr;
    TaskWrapper* dragged = edited->database()->taskFromPasteboard(pasteboard);
    return dragged && !dragged->isDeleted() && edited->canConnectTo(dragged) ? dragged : nullptr;
}

bool GraphVertexEditingViewController::canAcceptLink(const Platform::PasteboardReading& pasteboard)
{
    return draggedTask(pasteboard);
}

void GraphVertexEditingViewController::acceptLink(const Platform::PasteboardReading& pasteboard)
{
    // The pasteboard is read and checked again at the drop, so the result from the hover is not
    // relied on. The dragged task goes to the action first and the edited one second.
    ZFoundation::ObjPtr<TaskWrapper> dragged(draggedTask(pasteboard));
    if (dragged)
        Action::enqueue(ZFoundation::adopt<Action>(new AddEdgeAction(dragged.get(), task())).get());
}
