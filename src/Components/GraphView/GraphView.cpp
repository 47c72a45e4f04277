// The relayout animation runs its phases in order and skips a phase with
// nothing to do; the layout-change counter goes up once when it starts and
// down exactly once when it ends or is stopped. Stopping completes what is
// left at once, so a new pass never starts from half-moved cards. Only the
// cards near sight take part: the others get their controllers and views
// when a scroll brings them near.
#include "Components/GraphView/GraphView.h"

#include "Actions/ActionSelectors.h"
#include "Actions/ContextualMenuProvider.h"
#include "Components/GraphView/GraphSectionHeaderView.h"
#include "Components/GraphView/GraphVertexEditingView.h"
#include "Components/GraphView/GraphViewConstants.h"
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/StoryboardCache.h"
#include "Foundation/LocalizedString.h"
#include "Layout/BezierPathExtensions.h"
#include "Layout/GraphLayout.h"
#include "Layout/GraphLayoutGroupSection.h"
#include "Model/Bridging/ObjectWrapper.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Graph/ImaginaryEdge.h"
#include "Layout/GraphLayoutGenericEdge.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/ListWrapper.h"
#include "Model/Bridging/WrapperFactory.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"
#include "Platform/Kit/Window.h"
#include "Components/Sidebar/ListContainerNode.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/LinkerOutletView/LinkerOutletView.h"
#include "Controls/TagsControl/TagsControl.h"
#include "Platform/Kit/CollectionView.h"
#include "Platform/Kit/Cursor.h"
#include "Platform/Kit/DatePicker.h"
#include "Platform/Kit/Layer.h"
#include "Platform/Kit/LocalEventMonitor.h"
#include "Platform/Kit/Menu.h"
#include "Platform/Kit/MenuItem.h"
#include "Platform/Kit/PopUpButton.h"
#include "Platform/Kit/ScrollView.h"
#include "Platform/Kit/TextField.h"
#include "Platform/Kit/TextView.h"
#include "Platform/Kit/WindowNotifications.h"

#include "Model/Bridging/WrapperTexts.h"

#include <QPainter>

#include <algorithm>

ZF_DEFINE_CLASS(GraphView, GenericGraphView)

namespace {

using WrapperTexts::localized;

} // namespace

GraphView::GraphView(const Kit::Rect& frame) : GenericGraphView(frame)
{
    // Space downs and ups reach the pan machine before any view; the ones
    // it takes go no further.
    _keyMonitor = Kit::LocalEventMonitor::add(Kit::EventMask::KeyDown | Kit::EventMask::KeyUp,
                                              [this](const Kit::Event& event) { return !handlePanEvent(event); });
    setActionHandler(ActionSelectors::invertEdge(), [this](ZFoundation::Object*) {
        // The link may have lost its edge or its place in the layout since it was selected, so
        // both are checked before the delegate is asked to invert it.
        EdgeWrapper* link = selectedEdge();
        if (link && delegate() && graphLayout() && link->edge() && graphLayout()->edgeLayoutForIEdge(link->edge()))
            delegate()->invertEdge(this, link);
    });
    setActionHandler(ActionSelectors::insertTask(), [this](ZFoundation::Object*) {
        // The selected link may be null here and is passed on as it is; the menu item is enabled
        // only while a link is selected.
        if (delegate())
            delegate()->insertTask(this, selectedEdge());
    });
    observeNewTaskLinkWindows();
    trackPanCursor();
}

bool GraphView::validateMenuItem(Kit::MenuItem* item)
{
    // Titles are set at each validation, so the items show the localized text whatever title they
    // were made with. The selection pointers returned below turn into true when something is
    // selected.
    const Kit::Selector action = item->action();
    if (action == ActionSelectors::invertEdge()) {
        item->setTitle(localized("MenuItemInvertEdge"));
        return selectedEdge();
    }
    if (action == ActionSelectors::insertTask()) {
        item->setTitle(localized("MenuItemInsertTask"));
        return selectedEdge();
    }
    if (action == ActionSelectors::deleteSelection())
        return selectedObject();
    // Other items are enabled when this view has a way to carry out their action.
    return respondsToAction(action);
}

void GraphView::makeInvertEdgeButton()
{
    // Made on first need and then reused; both showing and positioning the button come through
    // here.
    if (_buttonInvertEdge)
        return;
    _buttonInvertEdge = ZFoundation::adopt(new ZXButton({0, 0, 16, 16}));
    _buttonInvertEdge->setEllipse(true);
    _buttonInvertEdge->setNormalBackgroundFillColor(GraphViewConstants::invertButtonColor());
    _buttonInvertEdge->setHighlightedBackgroundFillColor(GraphViewConstants::invertButtonHighlightedColor());
    _buttonInvertEdge->setNormalBackgroundStrokeColor(GraphViewConstants::invertButtonStrokeColor());
    _buttonInvertEdge->setStrokeWidth(1.0);
    // No target is named; this view's handler for the selector is the one set in the constructor.
    _buttonInvertEdge->addTarget(nullptr, ActionSelectors::invertEdge(), ZXButtonEvent::pressUp);
    _buttonInvertEdge->setNormalImage(GraphViewConstants::invertEdgeIcon());
    _buttonInvertEdge->setAccessibilityIdentifier(u"ButtonInvertLink");
}

void GraphView::showInvertEdgeButton()
{
    makeInvertEdgeButton();
    // The check keeps a button that is already on the canvas from being added again.
    if (_buttonInvertEdge->superview() != this)
        addSubview(_buttonInvertEdge.get());
    _buttonInvertEdge->setHidden(false);
}

void GraphView::removeInvertEdgeButton()
{
    // Only taken off the canvas: the member keeps the button for the next showInvertEdgeButton.
    if (_buttonInvertEdge)
        _buttonInvertEdge->removeFromSuperview();
}

void GraphView::setInvertEdgeButtonHidden(bool hidden)
{
    if (_buttonInvertEdge)
        _buttonInvertEdge->setHidden(hidden);
}

void GraphView::positionInvertEdgeButton()
{
    EdgeWrapper* link = selectedEdge();
    // Without a link that has a laid-out path, the button stays where it is.
    if (!link || !graphLayout() || !link->edge())
        return;
    std::shared_ptr<GraphLayoutGenericEdge> edge = graphLayout()->edgeLayoutForIEdge(link->edge());
    if (!edge || !edge->path())
        return;
    // The button has to exist before its size is read for centring.
    makeInvertEdgeButton();
    const Kit::Point p = zx_pointAtPosition(*edge->path(), 0.5);
    const Kit::Size o = edge->parentOffset();
    const Kit::Point g = edge->group() ? edge->group()->origin() : Kit::Point{};
    const Kit::Size size = _buttonInvertEdge->frame().size;
    // The path's middle is relative to its group, so the parent offset and the group's origin are
    // added and half the button is taken off. A middle of (40, 20), an offset of (5, 0), a group
    // at (100, 200) and a 16-point button give (137, 212).
    _buttonInvertEdge->setFrame(
        {p.x + o.width - size.width / 2 + g.x, p.y + o.height - size.height / 2 + g.y, size.width, size.height});
    // The factor is 180/π, which turns radians into degrees: an angle of π/2 rotates the icon by
    // 90.
    _buttonInvertEdge->setIconRotationAngle(zx_angleAtPosition(*edge->path(), 0.5) * 57.29577951308232);
}

GraphView::~GraphView()
{
    // The monitor's closure holds a plain pointer to this view, so it must go before the view
    // does.
    Kit::LocalEventMonitor::remove(_keyMonitor);
    hideActivityIndicator();
    for (Kit::Animation* animation :
         std::initializer_list<Kit::Animation*>{_animationHide.get(), _animationRepositioning.get(), _animationShow.get()})
        if (animation) {
            // The delegate is cleared before the stop; otherwise animationDidStop would run on a
            // view that is being destroyed.
            animation->setDelegate(nullptr);
            animation->stopAnimation();
        }
}

GenericGraphGroupView* GraphView::makeGroupView(const std::shared_ptr<GraphLayoutGroup>& group)
{
    // A section is a group too, so it is looked for first; any other group gets the plain view.
    if (auto section = std::dynamic_pointer_cast<GraphLayoutGroupSection>(group))
        return new GraphSectionHeaderView(section, this);
    return new GraphGroupView(group, this);
}

int GraphView::stackingLevel(const Kit::View* view)
{
    // Section headers are also group views and must be tested before them. The other way round
    // they would get level 1 and lie under the cards at level 2.
    if (dynamic_cast<const GraphSectionHeaderView*>(view))
        return 3;
    if (dynamic_cast<const GraphVertexEditingView*>(view))
        return 4;
    if (dynamic_cast<const GenericGraphGroupView*>(view))
        return 1;
    if (dynamic_cast<const GenericGraphVertexView*>(view))
        return 2;
    if (dynamic_cast<const ZXButton*>(view))
        return 5;
    if (dynamic_cast<const Kit::Scroller*>(view))
        return 6;
    // Views of other kinds, such as the placeholder, go to the bottom.
    return 0;
}

void GraphView::restoreSubviewOrder()
{
    auto before = [](const Kit::View* a, const Kit::View* b) { return stackingLevel(a) < stackingLevel(b); };
    sortSubviews(before);
    // The scroll view's own subviews are sorted by the same levels.
    if (Kit::ScrollView* scroll = Kit::enclosingScrollView(this)) {
        // The clip view holding the canvas stays below the headers.
        scroll->sortSubviews([](const Kit::View* a, const Kit::View* b) {
            // At -1 the clip view goes even below views of unknown kind, which have level 0.
            auto level = [](const Kit::View* v) { return dynamic_cast<const Kit::ClipView*>(v) ? -1 : stackingLevel(v); };
            return level(a) < level(b);
        });
    }
}

void GraphView::viewDidMoveToWindow()
{
    GenericGraphView::viewDidMoveToWindow();
    // Drops the observation of the window just left before a new one is made.
    _resignKeyObservation.reset();
    // A pan never outlives the keys reaching the canvas: the Space up would
    // go elsewhere and leave every click taken.
    auto endPan = [this] {
        _startPanLocation.reset();
        setPanState(PanScrollState::inactive);
    };
    if (!window()) {
        // Off a window no key event will come to end the pan, so it ends here.
        endPan();
        return;
    }
    // Bound to this window, so another window losing the keys does not end the pan.
    _resignKeyObservation.observe(Kit::WindowDidResignKeyNotification, window(),
                                  [endPan](const std::string&, const void*) { endPan(); });
    layoutGroups(false);
}

void GraphView::layout()
{
    GenericGraphView::layout();
    // The handler is optional and runs after the base class has laid out, on each layout pass.
    if (_placementHandler)
        _placementHandler();
}

Kit::View* GraphView::hitTest(Kit::Point pointInSuperview)
{
    Kit::View* hit = GenericGraphView::hitTest(pointInSuperview);
    if (!hit)
        return nullptr;
    // During a pan or a card drag the canvas takes the pointer everywhere, even over buttons and
    // text fields.
    if (_panState != PanScrollState::inactive || _currentDraggingSession)
        return this;
    TaskGraphContainerWrapper* shown = source() ? source()->graphContainer() : nullptr;
    // With no graph, an empty one or a link drag under way, the normal hit stands, so the views
    // under the pointer can take part themselves.
    if (!shown || shown->isEmpty() || LinkDragStatus::hasDraggingSession())
        return hit;
    // Controls that handle their own clicks keep them; what is not let through here or just below
    // is handled by the canvas.
    if (dynamic_cast<LinkerOutletView*>(hit) || dynamic_cast<CheckBox*>(hit) || dynamic_cast<ZXButton*>(hit) ||
        dynamic_cast<Kit::PopUpButton*>(hit) || dynamic_cast<TagsControl*>(hit) ||
        dynamic_cast<Kit::CollectionView*>(hit) || dynamic_cast<Kit::DatePicker*>(hit))
        return hit;
    // A label that cannot be edited falls through to the canvas, so a click on a card's title
    // selects the card.
    if (auto* field = dynamic_cast<Kit::TextField*>(hit); field && field->isEditable())
        return hit;
    if (auto* text = dynamic_cast<Kit::TextView*>(hit); text && text->isEditable())
        return hit;
    return this;
}

std::u16string GraphView::accessibilityLabel() const { return localized("AccessibilityLabelGraphView"); }

void GraphView::mouseDown(const Kit::Event& event)
{
    // Cleared first, so a press taken by the pan machine leaves no start point for a card drag.
    _pressPoint.reset();
    if (handlePanEvent(event))
        return;
    // Clicks act on release; a press that moves drags the card under it.
    _pressPoint = convertPointFromView(event.locationInWindow(), nullptr);
    // As first responder the canvas gets the Delete, Return and Escape keys that keyDown handles.
    if (Kit::Window* shownIn = window())
        shownIn->makeFirstResponder(this);
}

std::shared_ptr<GraphLayoutGenericEdge> GraphView::storedEdgeAtPoint(Kit::Point point) const
{
    std::shared_ptr<GraphLayoutGenericEdge> edge = edgeAtPoint(point);
    // An imaginary edge has a layout but no link to select, so for clicks, highlights and menus it
    // counts as empty canvas.
    if (edge && dynamic_cast<const ZDatabase::ImaginaryEdge*>(edge->edge()))
        return nullptr;
    return edge;
}

void GraphView::mouseUp(const Kit::Event& event)
{
    _pressPoint.reset();
    if (handlePanEvent(event))
        return;
    const Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    // A release on a section header leaves the selection alone; the double-click step below still
    // runs.
    if (!isSectionHeader(point)) {
        // A card is tried before a link, so where both lie under the pointer the card wins.
        if (GraphLayoutVertex* vertex = vertexAtPoint(point)) {
            ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(*vertex);
            setSelectedObject(task.get());
        } else if (auto edge = storedEdgeAtPoint(point)) {
            ZFoundation::ObjPtr<EdgeWrapper> link = edgeOfEdgeLayout(*edge);
            setSelectedObject(link.get());
        } else {
            setSelectedObject(nullptr);
        }
        clearPendingSelection();
    }
    // The selection was already updated above, so the second release of a double click works on
    // what lies under it.
    if (event.clickCount() == 2) {
        // A double click edits the selected task; elsewhere it ends editing.
        TaskWrapper* task = selectedTask();
        setEditedTask(task);
        if (task)
            showEditorForEditedTask();
        // A new task is asked for only where the double click found nothing: no selection and no
        // task being edited.
        if (source() && !selectedObject() && !editedTask())
            addTaskAt(point);
    }
    // Reached after single and double clicks alike. With nothing selected, editing ends and the
    // delegate hears that the selection is clear.
    if (selectedObject())
        return;
    endEditing();
    if (delegate())
        delegate()->didClearSelection(this);
}

void GraphView::endEditing()
{
    // Asked first, so nothing is set when no task is being edited.
    if (editedTask())
        setEditedTask(nullptr);
}

void GraphView::addTaskAt(Kit::Point point)
{
    // The caller must have checked that source() is not null; mouseUp does.
    TaskGraphContainerWrapper* shown = source()->graphContainer();
    if (!delegate() || !shown)
        return;
    // Unsectioned: a list's own graph adds to the list; any other (Actual,
    // Today, a tag) passes no list, which the delegate takes for the
    // default list, since which list a vertex has would be an accident of
    // set order.
    if (!shown->supportsSectioning()) {
        auto* listNode = dynamic_cast<ListContainerNode*>(source());
        delegate()->addTask(this, listNode ? listNode->list() : nullptr);
        return;
    }
    auto listOf = [&](GraphLayoutGroupSection* section) -> ZFoundation::ObjPtr<ListWrapper> {
        // A section without a list, or a graph without a wrapper factory, gives null, and the
        // callers then add nothing.
        if (!section || !section->representedList() || !shown->wrapperFactory())
            return {};
        ZFoundation::ObjPtr<ObjectWrapper> wrapper =
            shown->wrapperFactory()->retainedWrapperForObject(section->representedList());
        // The result holds its own reference, so the wrapper lives on through the delegate call
        // after the local one is gone. An object that is not a list comes out null.
        return ZFoundation::ObjPtr<ListWrapper>(dynamic_cast<ListWrapper*>(wrapper.get()));
    };
    const auto areas = sectionAreas();
    // The first band that holds the point decides. If its section has no list, the search still
    // ends there and no task is added.
    for (const auto& [section, band] : areas)
        if (Kit::pointInRect(point, band)) {
            if (auto list = listOf(section))
                delegate()->addTask(this, list.get());
            return;
        }
    // A graph of one section: its list wherever the pointer is.
    if (shown->sectionsCount() == 1 && areas.size() == 1)
        if (auto list = listOf(areas.front().first))
            delegate()->addTask(this, list.get());
}

void GraphView::mouseMoved(const Kit::Event& event)
{
    // While a pan is active the highlights stay as they are.
    if (_panState != PanScrollState::inactive)
        return;
    const Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    _highlightedVertex = vertexAtPoint(point);
    if (_highlightedVertex)
        return;
    setHighlightedEdge(storedEdgeAtPoint(point));
}

void GraphView::mouseExited(const Kit::Event&)
{
    // Both highlights go, since no further move over the canvas will come to replace them.
    _highlightedVertex = nullptr;
    setHighlightedEdge(nullptr);
}

ZFoundation::ObjPtr<Kit::Menu> GraphView::menuForEvent(const Kit::Event& event)
{
    // The menu's commands work on this view's selection, so the canvas takes the focus and selects
    // what lies under the pointer before the menu is made.
    if (Kit::Window* shownIn = window())
        shownIn->makeFirstResponder(this);
    const Kit::Point point = convertPointFromView(event.locationInWindow(), nullptr);
    if (GraphLayoutVertex* vertex = vertexAtPoint(point)) {
        ZFoundation::ObjPtr<TaskWrapper> task = taskOfVertex(*vertex);
        setSelectedObject(task.get());
        return ZFoundation::ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(task.get()));
    }
    if (auto edge = storedEdgeAtPoint(point)) {
        ZFoundation::ObjPtr<EdgeWrapper> link = edgeOfEdgeLayout(*edge);
        setSelectedObject(link.get());
        return ZFoundation::ObjPtr<Kit::Menu>(ContextualMenuProvider::menuFor(link.get()));
    }
    // On empty canvas the selection is kept.
    return ZFoundation::ObjPtr<Kit::Menu>(ContextualMenuProvider::emptyCanvasMenu());
}

void GraphView::animateEdgeInversion(std::function<void()> completion)
{
    EdgeWrapper* link = selectedEdge();
    std::shared_ptr<GraphLayoutGenericEdge> edge =
        link && graphLayout() && link->edge() ? graphLayout()->edgeLayoutForIEdge(link->edge()) : nullptr;
    // A link without a layout or a group, or whose group has no view, ends up at end() and takes
    // the path without animation.
    auto view = edge && edge->group() ? groupViews().find(edge->group()) : groupViews().end();
    if (view == groupViews().end()) {
        // Nothing to animate: the inversion still happens.
        if (completion)
            completion();
        return;
    }
    // Hidden while the link moves, because the button sits at the middle of the old path.
    setInvertEdgeButtonHidden(true);
    // Held by the completion, so the view outlives the animation even if it leaves the window
    // meanwhile.
    ZFoundation::ObjPtr<GraphView> keep(this);
    // The caller's completion, which does the actual inversion, runs before the button shows
    // again.
    view->second->invertEdge(edge, [keep, completion](const std::shared_ptr<GraphLayoutGenericEdge>&) {
        if (completion)
            completion();
        keep->setInvertEdgeButtonHidden(false);
    });
}

void GraphView::updateTrackingAreas()
{
    // Always active, so hover also works while the window is not the key window.
    rebuildMainTrackingArea(this, _mainTrackingArea,
                            Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::MouseMoved |
                                Kit::TrackingOption::ActiveAlways);
}

void GraphView::keyDown(const Kit::Event& event)
{
    const bool deleting = event.keyCode() == Kit::KeyCode::Delete || event.keyCode() == Kit::KeyCode::ForwardDelete;
    // Without a delegate, or with nothing selected, a delete key goes on to the base class. A
    // selected task is tried before a link.
    if (deleting && delegate()) {
        if (TaskWrapper* task = selectedTask()) {
            delegate()->deleteTask(this, task);
            return;
        }
        if (EdgeWrapper* edge = selectedEdge()) {
            delegate()->deleteEdge(this, edge);
            return;
        }
    }
    if (event.keyCode() == Kit::KeyCode::Return || event.keyCode() == Kit::KeyCode::Enter) {
        // Return edits only a task; with a link selected the key goes on to the base class.
        if (TaskWrapper* task = selectedTask()) {
            edit(task);
            return;
        }
    }
    // Escape works in steps: the first press ends editing, the next clears the selection, and one
    // after that goes to the base class.
    if (event.keyCode() == Kit::KeyCode::Escape) {
        if (editedTask()) {
            endEditing();
            return;
        }
        if (selectedObject()) {
            setSelectedObject(nullptr);
            return;
        }
    }
    GenericGraphView::keyDown(event);
}

void GraphView::setContentSize(double width, double height)
{
    if (Kit::ScrollView* scroll = Kit::enclosingScrollView(this)) {
        // The canvas is at least as large as the visible area, so its blank parts take clicks too.
        // Content of 1500 by 300 in a visible area of 1000 by 700 becomes 1500 by 700.
        width = std::max(width, scrollContentSize().width);
        height = std::max(height, scroll->bounds().height());
    }
    setFrameSize({width, height});
}

// ---- placeholder and activity indicator

Kit::View* GraphView::placeholderView() const
{
    if (!_placeholder || !_placeholder->isViewLoaded())
        return nullptr;
    Kit::View* view = _placeholder->view();
    // A placeholder that was made but is off the canvas counts as none.
    return view->superview() ? view : nullptr;
}

void GraphView::updatePlaceholder()
{
    TaskGraphContainerWrapper* shown = source() ? source()->graphContainer() : nullptr;
    // No graph, or one with tasks, takes the placeholder off; the controller is kept for the next
    // empty graph.
    if (!shown || !shown->isEmpty()) {
        if (_placeholder && _placeholder->isViewLoaded())
            _placeholder->view()->removeFromSuperview();
        return;
    }
    if (!_placeholder) {
        // The storyboard's placeholder is preferred; if the storyboard or the scene is not there,
        // a plain one is made, so an empty graph still gets its texts.
        ZFoundation::ObjPtr<PlaceholderViewController> made;
        if (Kit::Storyboard* aux = storyboardNamed(AuxStoryboardName))
            made = aux->instantiate<PlaceholderViewController>("ListPlaceholderViewController");
        if (!made)
            made = ZFoundation::adopt(new PlaceholderViewController());
        made->setPrimaryString(localized("PlaceholderNoTasksPrimary"));
        made->setSecondaryString(localized("PlaceholderSecondaryEmptyListGraphView"));
        // An alpha of 0 lets the canvas show through.
        made->setFillColor(Kit::Color(0, 0, 0, 0));
        made->updateContent();
        _placeholder = made;
    }
    Kit::View* view = _placeholder->view();
    if (view->superview())
        return;
    addSubview(view);
    view->setFrame(bounds());
    view->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    // The view was added on top; sorting puts it at level 0, below cards, buttons and scrollers.
    restoreSubviewOrder();
}

void GraphView::setActivityIndicator(Kit::View* indicator)
{
    _activityIndicator = indicator;
    // Starts hidden and appears only when the timer set by scheduleActivityIndicator fires.
    if (indicator)
        indicator->setHidden(true);
}

void GraphView::scheduleActivityIndicator()
{
    // Cancels a timer still waiting, so at most one is pending and its number is not lost.
    hideActivityIndicator();
    // The timer's closure keeps the view alive until it has fired or been removed.
    ZFoundation::ObjPtr<GraphView> keep(this);
    _activityIndicatorTimer =
        Platform::RunLoop::main()->addTimer(activityIndicatorDelay, 0, [keep] { keep->showActivityIndicator(); });
}

void GraphView::showActivityIndicator()
{
    // The timer has fired and does not repeat; 0 stands for no timer, so hideActivityIndicator
    // will not remove it again.
    _activityIndicatorTimer = 0;
    if (_activityIndicator)
        _activityIndicator->setHidden(false);
}

void GraphView::hideActivityIndicator()
{
    if (_activityIndicatorTimer)
        Platform::RunLoop::main()->removeTimer(_activityIndicatorTimer);
    _activityIndicatorTimer = 0;
    if (_activityIndicator)
        _activityIndicator->setHidden(true);
}

// ---- cards and the relayout animation

void GraphView::updateVertexViews(bool animated)
{
    if (source() && graphLayout()) {
        if (!animated) {
            placeVertexViews();
        } else {
            // Views whose card is gone are collected first, since the sweep over the subviews
            // further down must leave them out.
            forEachOrphanedVertexView([this](GenericGraphVertexView* view) { _viewsToFadeOut.emplace_back(view); });
            const Kit::Rect attach = attachArea();
            std::unordered_set<const Kit::View*> moved;
            auto move = [&](GenericGraphVertexView* view, const Kit::Rect& frame) {
                _animationsReposition.push_back({ZFoundation::ObjPtr<Kit::View>(view), frame});
                moved.insert(view);
            };
            forEachCardNearSight([&](const GraphVertexPlacementIndex::Card& card, const Kit::Rect& frame) {
                GenericGraphVertexViewController* controller = vertexViewController(card.task.get());
                if (!controller)
                    return;
                GenericGraphVertexView* view = controller->vertexView();
                // The layout's frame is the visible box; the view is larger by the insets that
                // hold its outline and shadow.
                const Kit::Rect target = grownByInset(frame, view->contentInset());
                if (view->superview() == this) {
                    // A card on the canvas moves to its target. One not there yet is placed at its
                    // target with alpha 0 and fades in, but only if that place touches the attach
                    // area.
                    move(view, target);
                } else if (Kit::rectsIntersect(target, attach)) {
                    view->setFrame(target);
                    view->setAlphaValue(0);
                    addSubview(view);
                    _viewsToFadeIn.emplace_back(view);
                }
            });
            // Cards on the canvas that leave sight still move to their places.
            const std::vector<ZFoundation::ObjPtr<Kit::View>> shown = subviews();
            // Runs over a list taken beforehand and picks up the cards that the pass near sight
            // did not reach.
            for (const auto& subview : shown) {
                auto* view = dynamic_cast<GenericGraphVertexView*>(subview.get());
                // Cards already given a move or due to fade out are skipped, so no view gets two
                // animations.
                if (!view || moved.count(view) ||
                    std::find(_viewsToFadeOut.begin(), _viewsToFadeOut.end(), view) != _viewsToFadeOut.end())
                    continue;
                auto* controller = dynamic_cast<GenericGraphVertexViewController*>(view->viewController());
                const GraphVertexPlacementIndex::Card* card =
                    controller ? placementIndex().cardOf(controller->task()) : nullptr;
                // Without an entry in the placement index there is no target, so the view stays
                // where it is.
                if (!card)
                    continue;
                const Kit::Point origin = card->group->origin();
                // The index keeps frames relative to the group: a card at (10, 20) in a group at
                // (100, 200) goes to (110, 220), then grows by its insets.
                move(view, grownByInset(card->frame.offsetBy(origin.x, origin.y), view->contentInset()));
            }
            startRelayoutAnimation();
        }
    }
    restoreSubviewOrder();
}

void GraphView::startRelayoutAnimation()
{
    restoreSubviewOrder();
    // Returns before the counter is raised, because no phase would run to lower it again.
    if (_animationsReposition.empty() && _viewsToFadeOut.empty() && _viewsToFadeIn.empty())
        return;
    // Matched by one decrement: in runFadeInPhase when nothing fades in, in animationDidEnd after
    // the fade-in, or in animationDidStop.
    setChangingLayout(changingLayout() + 1);
    runFadeOutPhase();
}

void GraphView::runFadeOutPhase()
{
    if (_viewsToFadeOut.empty()) {
        runRepositionPhase();
        return;
    }
    if (_animationHide)
        _animationHide->stopAnimation();
    _animationHide = ZFoundation::adopt(new FadeOutAnimation(_viewsToFadeOut));
    // The delegate is set before the start, since the next phase begins only from the callback.
    _animationHide->setDelegate(this);
    _animationHide->startAnimation();
}

void GraphView::runRepositionPhase()
{
    if (_animationsReposition.empty()) {
        runFadeInPhase();
        return;
    }
    if (_animationRepositioning)
        _animationRepositioning->stopAnimation();
    // Runs after the removed cards have faded and before the new ones appear, so new cards do not
    // show while others are still moving.
    _animationRepositioning = ZFoundation::adopt(new FrameMoveAnimation(_animationsReposition));
    _animationRepositioning->setDelegate(this);
    _animationRepositioning->startAnimation();
}

void GraphView::runFadeInPhase()
{
    if (_viewsToFadeIn.empty()) {
        // No fade-in means no callback to come, so the pass ends here and the counter goes down.
        setChangingLayout(changingLayout() - 1);
        return;
    }
    if (_animationShow)
        _animationShow->stopAnimation();
    _animationShow = ZFoundation::adopt(new FadeInAnimation(_viewsToFadeIn, _dimmedTask.get()));
    _animationShow->setDelegate(this);
    _animationShow->startAnimation();
}

void GraphView::animationDidEnd(Kit::Animation* animation)
{
    // Clearing the member below may drop the last other reference while the animation is still
    // calling, so it is held until the method returns.
    ZFoundation::ObjPtr<Kit::Animation> keep(animation);
    // The phase is known by which member holds the animation; one that is in none of them is
    // ignored.
    if (animation == _animationHide.get()) {
        completeFadeOut();
        // The old phase is detached before the next one starts, so runFadeOutPhase or a stop finds
        // no finished animation in the member.
        _animationHide->setDelegate(nullptr);
        _animationHide = nullptr;
        runRepositionPhase();
    } else if (animation == _animationRepositioning.get()) {
        // The cards have reached their end frames, so only the list is emptied; a stopped move
        // goes through applyRepositions instead.
        _animationsReposition.clear();
        _animationRepositioning->setDelegate(nullptr);
        _animationRepositioning = nullptr;
        runFadeInPhase();
    } else if (animation == _animationShow.get()) {
        _viewsToFadeIn.clear();
        _animationShow->setDelegate(nullptr);
        _animationShow = nullptr;
        setChangingLayout(changingLayout() - 1);
        // Cards that moved out of sight leave the canvas on the next pass.
        setNeedsLayout(true);
    }
}

void GraphView::animationDidStop(Kit::Animation* animation)
{
    ZFoundation::ObjPtr<Kit::Animation> keep(animation);
    // A stop finishes its own phase and the later ones without animation. Stopping the fade-out
    // removes the old cards, sets the end frames and shows the new cards in one go.
    if (animation == _animationHide.get()) {
        _animationHide->setDelegate(nullptr);
        _animationHide = nullptr;
        completeFadeOut();
        applyRepositions();
        completeFadeIn();
    } else if (animation == _animationRepositioning.get()) {
        _animationRepositioning->setDelegate(nullptr);
        _animationRepositioning = nullptr;
        applyRepositions();
        completeFadeIn();
    } else if (animation == _animationShow.get()) {
        _animationShow->setDelegate(nullptr);
        _animationShow = nullptr;
        completeFadeIn();
    } else {
        // An animation that is in no member did not raise the counter, so it must not lower it.
        return;
    }
    setChangingLayout(changingLayout() - 1);
}

void GraphView::completeFadeOut()
{
    for (const auto& view : _viewsToFadeOut) {
        view->removeFromSuperview();
        // Alpha goes back to 1 once the view is off the canvas, so it is not still invisible if it
        // is added again.
        view->setAlphaValue(1);
    }
    _viewsToFadeOut.clear();
}

void GraphView::applyRepositions()
{
    // Jumps straight to the end frames, whether the move had begun or not.
    for (const auto& move : _animationsReposition)
        move.view->setFrame(move.endFrame);
    _animationsReposition.clear();
}

void GraphView::completeFadeIn()
{
    for (const auto& view : _viewsToFadeIn)
        view->setAlphaValue(_dimmedTask ? FadeInAnimation::dimmedAlpha : 1);
    _viewsToFadeIn.clear();
}

void GraphView::stopAnimations()
{
    // Each stop completes its phase and the rest through animationDidStop.
    if (_animationHide)
        _animationHide->stopAnimation();
    // Phases run one at a time. If the fade-out was stopped above, its callback has already
    // finished the moves and the fade-in, so the remaining members are empty.
    if (_animationRepositioning)
        _animationRepositioning->stopAnimation();
    if (_animationShow)
        _animationShow->stopAnimation();
}
