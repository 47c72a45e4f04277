/*
 * Builds the parts of a task card when its view loads, then keeps them in step with the task, the
 * selection, the pointer and drags. viewDidLoad ties the parts to the controller, updateFromTask
 * carries the task's data into them and layoutCard derives their frames from the card's box. Flags
 * for selection, card dragging, link tracking and ignored hover decide whether the plus button
 * shows. Hover and selection changes also raise one shared count, which tells an old fade-out that
 * it is stale.
 */
#include "Components/GraphView/GraphVertexViewController.h"

#include "Actions/CompletionActions.h"
#include "Components/GraphView/GraphVertexSizeProvider.h"
#include "Components/GraphView/GraphVertexSizing.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/AppearanceManager.h"
#include "Components/MainWindow/GlobalConstants.h"
#include "Controls/LinkerOutletView/LinkerOutletViewConstants.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/SystemColor.h"

ZF_DEFINE_CLASS(GraphVertexViewController, GenericGraphVertexViewController)

using Kit::AutoresizingMask::HeightSizable;
using Kit::AutoresizingMask::MaxXMargin;
using Kit::AutoresizingMask::MaxYMargin;
using Kit::AutoresizingMask::MinXMargin;
using Kit::AutoresizingMask::MinYMargin;
using Kit::AutoresizingMask::WidthSizable;

namespace {
// Where the check box and the plus button stand in the card box.
constexpr double kCheckBoxLeading = 14;
constexpr double kCheckBoxTop = 17;
// The knob's centre is this far inside the box's trailing edge, clear of
// the links that enter the card from the side; the plus button stands left of it.
constexpr double kKnobCentreTrailing = 14;
// With the 22-point diameter the plus button spans 48 to 26 points from the box's trailing edge,
// inside the 71 points the title leaves free.
constexpr double kAddButtonTrailing = 26;
// The tags indicator ends this far left of the plus button.
constexpr double kTagsTrailingSpace = 2;

// The grey plus as a shape the button paints in the link colour of the
// appearance; a copy, so the catalogue's image stays as it is.
ZXButton::ImagePtr normalPlusImage()
{
    // Made on the first call and kept for good; a null from a failed lookup is kept as well, so
    // the lookup is not tried again.
    static ZXButton::ImagePtr shape = [] {
        ZXButton::ImagePtr plus = Kit::Image::named("graph-view-icon-plus-normal");
        if (!plus)
            return plus;
        ZXButton::ImagePtr copy = Kit::Image::withBitmaps(plus->size(), plus->bitmaps());
        copy->setTemplate(true);
        return copy;
    }();
    return shape;
}

Kit::EdgeInsets cardInsets()
{
    // The values are positional: top, left, bottom, right.
    return {GraphViewConstants::vertexContentInsetTop, GraphViewConstants::vertexContentInsetLeft,
            GraphViewConstants::vertexContentInsetBottom, GraphViewConstants::vertexContentInsetRight};
}
} // namespace

Kit::Size GraphVertexViewController::optimalSize(const TaskWrapper* task)
{
    // Without a task an empty title is measured in the title font, so callers still get a usable
    // card size.
    if (!task)
        return GraphVertexSizing::sizeForTitle(Kit::AttributedString(u"", GraphViewConstants::titleFont()));
    return GraphVertexSizing::sizeForTitle(AppearanceManager::attributedTitle(task, GraphViewConstants::titleFontSize));
}

Kit::Size GraphVertexViewController::optimalTaskSize() const
{
    // The size without a task bypasses the cache, which keeps its last measured title.
    if (!task())
        return optimalSize(nullptr);
    Kit::AttributedString title = AppearanceManager::attributedTitle(task(), GraphViewConstants::titleFontSize);
    // The height follows the text alone: its looks (completion, overdue) keep it.
    if (!_measured || _measured->first != title.string())
        _measured = std::make_pair(title.string(), GraphVertexSizing::sizeForTitle(title));
    return _measured->second;
}

Kit::Rect GraphVertexViewController::viewFrameForLayoutFrame(const Kit::Rect& frame)
{
    // With insets of, say, 4 on each side, a layout frame at (100, 50) of 200 by 60 becomes (96,
    // 46) of 208 by 68. layoutCard takes the same insets off again, so the visible box lands on
    // the layout's frame.
    Kit::EdgeInsets in = cardInsets();
    return {frame.minX() - in.left, frame.minY() - in.top, frame.width() + in.left + in.right,
            frame.height() + in.top + in.bottom};
}

GraphVertexViewController::~GraphVertexViewController()
{
    // The view holds an unretained delegate and a closure over this controller. Both are cut here,
    // since a view that someone else still holds would otherwise call into a destroyed object.
    if (isViewLoaded()) {
        cardView()->setDelegate(nullptr);
        cardView()->setPartsLayout(nullptr);
    }
}

// cardView() casts the view statically to GraphVertexView, so an override has to return that class
// or one derived from it.
GenericGraphVertexView* GraphVertexViewController::makeVertexView() { return new GraphVertexView(); }

void GraphVertexViewController::viewDidLoad()
{
    GenericGraphVertexViewController::viewDidLoad();
    GraphVertexView* card = cardView();
    card->setDelegate(this);
    card->setContentInset(cardInsets());

    _checkBox = ZFoundation::adopt(new CheckBox());
    _checkBox->setTarget(this);
    static const Kit::Selector clicked("statusCheckBoxButtonClicked:");
    _checkBox->setAction(clicked);
    // The sender passed in is ignored; the card's own check box goes on to the completion command.
    setActionHandler(clicked, [this](ZFoundation::Object*) { statusCheckBoxButtonClicked(_checkBox.get()); });
    _checkBox->setAutoresizingMask(MaxXMargin | MaxYMargin);

    _titleLabel = ZFoundation::adopt(new StaticTextView());
    _titleLabel->setAccessibilityIdentifier(u"LabelTaskTitle");
    _titleLabel->setAutoresizingMask(WidthSizable | HeightSizable);

    _buttonAdd = ZFoundation::adopt(new ZXButton());
    _buttonAdd->setEllipse(true);
    _buttonAdd->setAccessibilityIdentifier(u"ButtonAddLinkedTask");
    // Flexible left, top and bottom margins hold the button at the trailing edge and vertically
    // centred while the card resizes.
    _buttonAdd->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);
    // Starting at alpha 0 as well as hidden lets the first hover fade the button in; mouseDidEnter
    // unhides it and animates from the current alpha.
    _buttonAdd->setAlphaValue(0);
    _buttonAdd->setHidden(true);
    static const Kit::Selector add("addNewTask:");
    _buttonAdd->addTarget(this, add, ZXButtonEvent::pressUp);
    setActionHandler(add, [this](ZFoundation::Object*) { addNewTask(); });

    _linkerOutlet = ZFoundation::adopt(new LinkerOutletView());
    _linkerOutlet->setAccessibilityIdentifier(u"LinkerOutlet");
    _linkerOutlet->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);

    _tagsView = ZFoundation::adopt(new TagsIndicatorView());
    _tagsView->setAutoresizingMask(MinXMargin | MinYMargin | MaxYMargin);

    card->addSubview(_titleLabel.get());
    card->addSubview(_tagsView.get());
    card->addSubview(_checkBox.get());
    card->addSubview(_buttonAdd.get());
    card->addSubview(_linkerOutlet.get());
    card->setButtonAdd(_buttonAdd.get());
    // A view without a width gets the task's size first, as the parts placed next are measured
    // from the card's bounds.
    if (card->frame().size.width <= 0)
        card->setFrameSize(viewFrameForLayoutFrame({{0, 0}, optimalSize(task())}).size);
    layoutCard();
    card->setPartsLayout([this] { layoutCard(); });
    // Called on its own because updateFromTask does not style the button and returns early when
    // there is no task.
    applyAddButtonLook();
    updateFromTask();

    // The null sender takes the notification from any outlet, so each loaded card reacts to a drag
    // begun on another one.
    _beginTracking.observe(kLinkOutletViewWillBeginTracking, nullptr, [this](const std::string&, const void*) {
        _linkTrackingInProgress = true;
        selectionDidChange();
    });
    // With the flag down again, selectionDidChange brings the button back on a selected card;
    // other cards wait for the next hover.
    _endTracking.observe(kLinkOutletViewDidEndTracking, nullptr, [this](const std::string&, const void*) {
        _linkTrackingInProgress = false;
        selectionDidChange();
    });
}

void GraphVertexViewController::layoutCard()
{
    GraphVertexView* card = cardView();
    // The card view is flipped, so minY is the top of the box and the offsets below count
    // downwards.
    Kit::Rect box = cardInsets().inset(card->bounds(), true);
    double margin = GraphViewConstants::vertexVerticalMargin;
    // With the 16-point margin a 60-point box leaves 28 points for the title; a box under 32
    // points gives a height of 0 instead of a negative one.
    _titleLabel->setFrame({box.minX() + GraphVertexSizing::titleLeading, box.minY() + margin,
                           box.width() - GraphVertexSizing::titleLeading - GraphVertexSizing::titleTrailing,
                           std::max(0.0, box.height() - 2 * margin)});
    _checkBox->setFrame({box.minX() + kCheckBoxLeading, box.minY() + kCheckBoxTop, 16, 16});
    // In a box from x 0 to 300 the button runs from 252 to 274, and the knob's centre is at 286.
    Kit::Rect plus{box.maxX() - kAddButtonTrailing - addButtonDiameter, box.midY() - addButtonDiameter / 2,
                   addButtonDiameter, addButtonDiameter};
    _buttonAdd->setFrame(plus);
    Kit::Size tags = _tagsView->intrinsicContentSize();
    // The indicator grows leftwards: with the plus button at x 252, tags 20 points wide start at
    // 230.
    _tagsView->setFrame({plus.minX() - kTagsTrailingSpace - tags.width, box.midY() - tags.height / 2, tags.width,
                         tags.height});
    // The hover circle has to follow the button's frame, or the pointer over the button would be
    // tested against its old place.
    card->setHoverCircle(plus);
    const double knob = LinkerOutletViewConstants::outletSize;
    _linkerOutlet->setFrame({box.maxX() - kKnobCentreTrailing - knob / 2, box.midY() - knob / 2, knob, knob});
}

void GraphVertexViewController::updateFromTask()
{
    TaskWrapper* shown = task();
    if (!shown || !isViewLoaded())
        return;
    Kit::AttributedString title = AppearanceManager::attributedTitle(shown, GraphViewConstants::titleFontSize);
    GraphVertexSizeProvider::shared().recordTask(shown);
    // The label has one font and one colour, taken from the title's first character. An empty
    // title has no character to ask, so it falls back to the title font and leaves the colour as
    // it was.
    _titleLabel->setFont(title.length() ? title.fontAt(0) : GraphViewConstants::titleFont());
    if (title.length() && title.attributesAt(0).foreground)
        _titleLabel->setTextColor(*title.attributesAt(0).foreground);
    _titleLabel->setString(title.string());
    _checkBox->setIsComplete(shown->isComplete());
    _checkBox->setNeedsDisplay();
    _tagsView->setTask(shown);
    _linkerOutlet->setTaskID(shown->objectID());
    GraphVertexView* card = cardView();
    card->setAccessibilityLabel(shown->titleForUI());
    // An order index of -1 marks a task on a cycle of links. The mark is set before
    // updateAppearance so that the refresh can take it into account.
    card->setHasIssues(shown->orderIndex() == -1);
    card->updateAppearance();
}

void GraphVertexViewController::setSelected(bool selected)
{
    // The base class is told only of a real change on a loaded view; the hover flag below is
    // refreshed from isSelected() in either case.
    if (isViewLoaded() && selected != isSelected())
        GenericGraphVertexViewController::setSelected(selected);
    // A selected card keeps its plus button whatever the pointer does.
    _ignoreMouseTracking = isSelected();
}

void GraphVertexViewController::selectionDidChange()
{
    if (!isViewLoaded())
        return;
    bool hidden = !isSelected() || _linkTrackingInProgress || _isDraggingSource;
    // Makes a running fade-out stale, so its completion cannot hide a button that is shown here.
    ++_hoverGeneration;
    _buttonAdd->setHidden(hidden);
    _buttonAdd->setAlphaValue(hidden ? 0 : 1);
    applyAddButtonLook();
}

void GraphVertexViewController::applyAddButtonLook()
{
    if (!isViewLoaded())
        return;
    using State = ZXButtonState;
    bool selected = isSelected();
    _buttonAdd->setBackgroundFillColor(selected ? GlobalConstants::selectionNormalColor()
                                                : Kit::SystemColor::controlBackground(),
                                       State::normal);
    _buttonAdd->setBackgroundFillColor(selected ? GraphViewConstants::addButtonPressedColor()
                                                : GraphViewConstants::addButtonHighlightedColor(),
                                       State::highlighted);
    _buttonAdd->setBackgroundStrokeColor(GraphViewConstants::semiselectedStrokeColor(), State::normal);
    _buttonAdd->setImage(selected ? Kit::Image::named("graph-view-icon-plus-selected") : normalPlusImage(), State::normal);
    // The tint colours the plain plus shape from normalPlusImage.
    _buttonAdd->setTintColor(GraphViewConstants::edgeNormalColor(), State::normal);
    _buttonAdd->setStrokeWidth(selected ? 0 : 1);
    _buttonAdd->setNeedsDisplay();
}

void GraphVertexViewController::updateDraggingSourceAppearance()
{
    if (!isViewLoaded())
        return;
    for (Kit::View* part : {static_cast<Kit::View*>(_checkBox.get()), static_cast<Kit::View*>(_titleLabel.get()),
                            static_cast<Kit::View*>(_linkerOutlet.get()), static_cast<Kit::View*>(_tagsView.get())})
        part->setHidden(_isDraggingSource);
    if (_isDraggingSource)
        _buttonAdd->setHidden(true);
    applyState(_isDraggingSource ? GenericGraphVertexView::State::dragSource : GenericGraphVertexView::State::normal);
    // Comes last because it settles the plus button from _isDraggingSource: hidden during the drag
    // even on a selected card, and back on that card afterwards.
    selectionDidChange();
}

void GraphVertexViewController::statusCheckBoxButtonClicked(CheckBox* sender)
{
    TaskWrapper* shown = task();
    if (!shown)
        return;
    Action::enqueue(CompletionAction::toggling(shown, sender).get());
}

void GraphVertexViewController::addNewTask()
{
    TaskWrapper* shown = task();
    if (!shown)
        return;
    // The action carries no event, so the modifier keys are read from the application's current
    // one; with no event the plain path is taken.
    const Kit::Event* event = Kit::Application::shared()->currentEvent();
    if (event && (event->modifierFlags() & Kit::ModifierFlag::Option)) {
        _ignoreMouseTracking = true;
        // Moved into a local, so the earlier window controller stays alive until dismissUI has
        // returned.
        if (ZFoundation::ObjPtr<NewTaskLinkWindowController> earlier = std::move(_newTasksWC))
            earlier->contentViewController()->dismissUI();
        _newTasksWC = ZFoundation::adopt(new NewTaskLinkWindowController(shown, this, newTaskHandler()));
        // A second reference keeps the window controller alive through show(), even if
        // newTaskUIDidClose clears the member meanwhile.
        ZFoundation::ObjPtr<NewTaskLinkWindowController> opening = _newTasksWC;
        opening->show();
        return;
    }
    Action::enqueue(ZFoundation::adopt<Action>(new AddTaskAction(shown->list(), shown, nullptr, newTaskHandler())).get());
}

void GraphVertexViewController::newTaskUIDidClose()
{
    // An earlier opening closing late leaves the open one alone.
    if (_newTasksWC && _newTasksWC->isShown())
        return;
    // A selected card keeps its button; another one leaves it to the hover again.
    _ignoreMouseTracking = isSelected();
    _newTasksWC = nullptr;
}

TaskWrapper* GraphVertexViewController::draggedTask(const Platform::PasteboardReading& pasteboard) const
{
    TaskWrapper* shown = task();
    if (!shown || shown->isDeleted() || !shown->database())
        return nullptr;
    TaskWrapper* dragged = shown->database()->taskFromPasteboard(pasteboard);
    // The one test behind both canAcceptLink and acceptLink, so the look during the drag and the
    // drop follow the same rule.
    return dragged && !dragged->isDeleted() && task()->canConnectTo(dragged) ? dragged : nullptr;
}

bool GraphVertexViewController::canAcceptLink(const Platform::PasteboardReading& pasteboard)
{
    return draggedTask(pasteboard);
}

bool GraphVertexViewController::acceptLink(const Platform::PasteboardReading& pasteboard)
{
    // Asked again: the model may have changed since the drag entered.
    ZFoundation::ObjPtr<TaskWrapper> dragged(draggedTask(pasteboard));
    if (!dragged)
        return false;
    // The dragged task is the first end of the edge and this card's task the second. The true
    // below means the command was queued, not that it has run.
    Action::enqueue(ZFoundation::adopt<Action>(new AddEdgeAction(dragged.get(), task())).get());
    return true;
}

Kit::View* GraphVertexViewController::linkingSourceView() const
{
    // A card whose view is not loaded gives null instead of asking for the view; the const_cast is
    // there because view() is not const.
    return isViewLoaded() ? const_cast<GraphVertexViewController*>(this)->view() : nullptr;
}

Kit::Rect GraphVertexViewController::sourceRect() const
{
    // The outlet exists only from viewDidLoad on; before that the rectangle is empty.
    if (!_linkerOutlet)
        return {};
    return _linkerOutlet->convertRectToView(_linkerOutlet->bounds(), linkingSourceView());
}

void GraphVertexViewController::mouseDidEnter()
{
    if (_ignoreMouseTracking || !isViewLoaded() || _linkTrackingInProgress || _isDraggingSource)
        return;
    // Counted before the button is shown, so a fade-out from an earlier exit no longer hides it
    // when it completes.
    ++_hoverGeneration;
    _buttonAdd->setHidden(false);
    Kit::AnimationContext::runAnimationGroup([this](Kit::AnimationContext& context) {
        context.setDuration(0.25);
        context.setTimingFunction(Kit::TimingFunction::easeOut());
        Kit::animator(_buttonAdd.get()).setValue("alphaValue", 1.0);
    });
}

void GraphVertexViewController::mouseDidExit()
{
    if (_ignoreMouseTracking || !isViewLoaded())
        return;
    // If this exit takes number 5 and the pointer returns within the half second, the count is 6
    // when the fade completes and the button stays visible.
    uint64_t generation = ++_hoverGeneration;
    // The completion may run after the controller is gone: it holds the button itself and tests
    // the life token before it touches any member.
    ZFoundation::ObjPtr<ZXButton> button = _buttonAdd;
    Kit::AnimationContext::runAnimationGroup(
        [button](Kit::AnimationContext& context) {
            context.setDuration(0.5);
            context.setTimingFunction(Kit::TimingFunction::easeIn());
            Kit::animator(button.get()).setValue("alphaValue", 0.0);
        },
        [button, generation, life = std::weak_ptr<const char>(lifeToken()), this] {
            // Hidden only when the fade really reached 0 and no hover came since.
            if (!life.expired() && generation == _hoverGeneration && button->alphaValue() == 0)
                button->setHidden(true);
        });
}
