// Two states: compact (the view draws the renderer itself) and overlaid
// (the overlay draws the same renderer spread out). The compact dots come
// back only when the overlay's collapse has run, or at once when the
// overlay is handed to another indicator.

#include "Controls/TagsIndicator/TagsIndicatorView.h"

#include "Controls/TagsIndicator/TagsIndicatorConstants.h"
#include "Controls/Tracking/TrackingAreasDisabler.h"
#include "Controls/Tracking/ViewTrackingExtensions.h"
#include "Foundation/LocalizedString.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/LocationRegionMonitor.h"
#include "Platform/Kit/Image.h"
#include "Platform/Kit/Window.h"

#include <algorithm>

ZF_DEFINE_CLASS(TagsIndicatorView, Kit::View)

using C = TagsIndicatorConstants;
using ZFoundation::ObjPtr;

TagsIndicatorView::TagsIndicatorView(const Kit::Rect& frame)
    : View(frame), _renderer(ZFoundation::adopt(new TagsIndicatorRenderer()))
{
}

// The container and the database hold this view as a bare observer pointer, so both registrations
// must end before it goes. The overlay's delegate is cleared only while it is still this view;
// another delegate set in the meantime stays.
TagsIndicatorView::~TagsIndicatorView()
{
    stopObservingDatabase();
    if (_container)
        _container->removeChangeObserver(this);
    if (_overlayView && _overlayView->delegate() == this)
        _overlayView->setDelegate(nullptr);
}

double TagsIndicatorView::maximumWidth()
{
    Kit::Image* delegate = TagsIndicatorRenderer::delegateImage();
    double icon = delegate ? delegate->size().width : 0;
    // Three dots have two gaps between them, and each icon brings one expanded gap. With a
    // diameter of 10 and a collapsed gap of -4, the dots would take 3 * 10 - 2 * 4 = 22. A missing
    // delegate image counts as width 0, but its gap is still reserved.
    return 2 * C::margin + (3 * C::tagDiameter + 2 * C::collapsedGap) + 2 * (icon + C::expandedGap);
}

double TagsIndicatorView::shownWidth(uint64_t tags, bool delegated, bool located)
{
    if (!tags && !delegated && !located)
        return 0;
    // Unlike in maximumWidth(), an icon without an image takes no gap either.
    auto iconWidth = [](Kit::Image* image) { return image ? image->size().width + C::expandedGap : 0; };
    // Five tags count as three dots with two gaps. With no tags the dot part is 0, since n - 1
    // would otherwise add a gap of its own.
    double n = double(std::min<uint64_t>(tags, 3));
    double width = 2 * C::margin + (n > 0 ? n * C::tagDiameter + (n - 1) * C::collapsedGap : 0);
    if (delegated)
        width += iconWidth(TagsIndicatorRenderer::delegateImage());
    if (located)
        width += iconWidth(TagsIndicatorRenderer::locationImage());
    // The cap matters when the location icon is wider than the delegate icon, because
    // maximumWidth() reckons both at the delegate icon's width.
    return std::min(width, maximumWidth());
}

double TagsIndicatorView::shownWidth(const TaskWrapper* task)
{
    if (!task)
        return 0;
    return shownWidth(task->numberOfTags(), task->delegate() != nullptr, task->location() != nullptr);
}

Kit::Size TagsIndicatorView::intrinsicContentSize() const
{
    return {maximumWidth(), 2 * C::margin + C::tagDiameter};
}

TagsIndicatorOverlayView* TagsIndicatorView::overlayView() const { return _overlayView.get(); }

void TagsIndicatorView::stopObservingDatabase()
{
    if (_observedDatabase)
        _observedDatabase->removeChangeObserver(this);
    // The null pointer marks that nothing is observed: a second call then does nothing, and
    // observeDatabase() may register again.
    _observedDatabase = nullptr;
}

void TagsIndicatorView::setTask(TaskWrapper* task)
{
    if (task == _task.get())
        return;
    // The old registration has to go first, because observeDatabase() returns early while any
    // database is still recorded, and the new task's database would never be followed.
    stopObservingDatabase();
    _task = task;
    ObjPtr<ContainerWrapper> container = task ? task->detachAssignedTagsContainerForUI() : nullptr;
    if (_container)
        _container->removeChangeObserver(this);
    _container = container;
    refreshRenderer();
    if (_container)
        _container->addChangeObserver(this, tagsDidChange);
    // Outside a window the registration waits for viewWillMoveToWindow().
    if (window())
        observeDatabase();
}

void TagsIndicatorView::observeDatabase()
{
    if (_observedDatabase || !_task)
        return;
    // A task without a database leaves the pointer null, so a later call tries again.
    if ((_observedDatabase = _task->database()))
        _observedDatabase->addChangeObserver(this, databaseDidChange);
}

void TagsIndicatorView::refreshRenderer()
{
    if (_container) {
        _renderer->setContainer(_container.get());
        _renderer->setDelegate(_task ? _task->delegate() : nullptr);
        _renderer->setLocation(_task ? _task->location() : nullptr);
        // The delegate and location are read from the task again on each refresh, and the layout
        // must follow the setters, which only store what they are given.
        _renderer->layout();
    }
    setNeedsDisplay();
}

void TagsIndicatorView::tagsDidChange(ZFoundation::Object* observer)
{
    auto* view = static_cast<TagsIndicatorView*>(observer);
    view->setNeedsDisplay();
    if (view->_shownChangeHandler)
        view->_shownChangeHandler();
}

void TagsIndicatorView::databaseDidChange(ZFoundation::Object* observer)
{
    auto* view = static_cast<TagsIndicatorView*>(observer);
    // Any change in the database arrives here; those that did not touch this task are dropped, so
    // they cost neither a layout nor a call to the host.
    if (view->_task && view->_observedDatabase && view->_observedDatabase->wasObjectChanged(view->_task.get())) {
        view->refreshRenderer();
        if (view->_shownChangeHandler)
            view->_shownChangeHandler();
    }
}

bool TagsIndicatorView::hasSomethingToShow() const
{
    // Without a container even a delegate or location does not count, since refreshRenderer()
    // passes them on only together with a container.
    if (!_container)
        return false;
    if (!_container->isEmpty())
        return true;
    return _task && (_task->delegate() || _task->location());
}

void TagsIndicatorView::viewWillMoveToWindow(Kit::Window* newWindow)
{
    View::viewWillMoveToWindow(newWindow);
    if (newWindow) {
        // Commits are followed only while the view can show: a cell waiting
        // for reuse costs a commit nothing, and catches up when it shows again.
        if (!_observedDatabase) {
            // A view moved straight from one window to another keeps its observation and skips
            // this refresh, having followed the commits all along.
            observeDatabase();
            refreshRenderer();
        }
        _authorizationChanged.observe(LocationRegionMonitor::AuthorizationStatusDidChangeNotification, nullptr,
                                      [this](const std::string&, const void*) { setNeedsDisplay(); });
        _disablerChanged.observe(TrackingAreaDisablerDidChangeNotification, nullptr,
                                 [this](const std::string&, const void*) { updateTrackingAreas(); });
    } else {
        // The overlay is a window of its own, so it has to be told to go when the view leaves.
        hideOverlay();
        stopObservingDatabase();
        _authorizationChanged.reset();
        _disablerChanged.reset();
    }
}

void TagsIndicatorView::updateTrackingAreas()
{
    View::updateTrackingAreas();
    // Only the entering half is handled in this class. Once the overlay is up, the pointer's exit
    // is reported by the overlay through tagsIndicatorOverlayViewDidExit().
    rebuildMainTrackingArea(this, _mainTrackingArea,
                            Kit::TrackingOption::MouseEnteredAndExited | Kit::TrackingOption::ActiveInKeyWindow |
                                Kit::TrackingOption::InVisibleRect);
}

void TagsIndicatorView::drawRect(Kit::GraphicsContext& context, const Kit::Rect&)
{
    if (_mouseInside)
        return;
    // The overlay shares this renderer and may have left it spread out, so trimming, gap and
    // bounds are all set again before each compact drawing.
    _renderer->setTrim(true);
    _renderer->setGap(C::collapsedGap);
    _renderer->setBounds(bounds());
    _renderer->draw(std::nullopt, context);
}

void TagsIndicatorView::mouseEntered(const Kit::Event& event)
{
    View::mouseEntered(event);
    if (!hasSomethingToShow())
        return;
    // Set before the overlay appears so that the compact dots are not painted beneath it. The end
    // of the collapse or tagsIndicatorOverlayViewDidResign() clears it.
    _mouseInside = true;
    setNeedsDisplay();
    showOverlay();
}

OverlayWindow* TagsIndicatorView::makeOverlayWindow()
{
    // Window and overlay view are made together on the first hover and reused afterwards, so
    // wherever the window exists the overlay view does too; hideOverlay() relies on this.
    if (!_localOverlayWindow) {
        _localOverlayWindow = ZFoundation::adopt(new OverlayWindow());
        _overlayView = ZFoundation::adopt(new TagsIndicatorOverlayView());
        _localOverlayWindow->setContent(_overlayView.get());
    }
    return _localOverlayWindow.get();
}

void TagsIndicatorView::placeOverlayWindow()
{
    if (!window() || !_localOverlayWindow)
        return;
    Kit::Rect r = convertRectToView(bounds(), nullptr);
    // The right edge stays put and extra width grows to the left. With a right edge at 300, a view
    // 60 wide and dots needing 90, the overlay is 90 wide and starts at 210. It is never narrower
    // than the view.
    double w = std::max(_renderer->expandedWidth(), frame().width());
    _localOverlayWindow->setFrame({r.maxX() - w, r.minY(), w, frame().height()});
}

void TagsIndicatorView::showOverlay()
{
    Kit::Window* w = window();
    if (!w)
        return;
    OverlayWindow* overlayWindow = makeOverlayWindow();
    _overlayView->setRenderer(_renderer.get());
    _overlayView->setNeedsDisplay();
    // Placed before it is ordered front, so it does not show up at an earlier hover's position.
    placeOverlayWindow();
    overlayWindow->orderFront(w);
    // The delegate supplies the tracking areas disabler, so it is set before the overlay's
    // tracking areas are updated.
    _overlayView->setDelegate(this);
    _overlayView->updateTrackingAreas();
    // The handler holds the view weakly, so it neither keeps the view alive nor touches it once it
    // is gone. It keeps the overlay aligned as the view moves and hides it when the view is no
    // longer visible.
    Kit::WeakRef<TagsIndicatorView> weak(this);
    _viewScreenFrameObserver = ZFoundation::adopt(new ViewScreenFrameObserver(this, [weak] {
        TagsIndicatorView* view = weak.get();
        if (!view)
            return;
        view->placeOverlayWindow();
        if (!isVisibleOnScreen(view))
            view->hideOverlay();
    }));
}

void TagsIndicatorView::hideOverlay()
{
    if (!_localOverlayWindow || !_localOverlayWindow->isVisible())
        return;
    // Dropped before the collapse starts, so that frame changes during it do not move the overlay
    // or ask for another hide.
    _viewScreenFrameObserver = nullptr;
    Kit::WeakRef<TagsIndicatorView> weak(this);
    // Until this callback runs, _mouseInside stays true and drawRect() paints nothing. The view
    // may be gone by then, hence the weak reference.
    _overlayView->collapse([weak] {
        TagsIndicatorView* view = weak.get();
        if (!view)
            return;
        if (view->_localOverlayWindow)
            view->_localOverlayWindow->orderOut();
        view->_mouseInside = false;
        view->setNeedsDisplay();
    });
}

bool TagsIndicatorView::isAccessibilityHidden() const { return _container && _container->isEmpty(); }

ZFoundation::ObjPtr<ZFoundation::Object> TagsIndicatorView::accessibilityValue() const
{
    int64_t count = _container ? int64_t(_container->objectsCount()) : 0;
    return ZFoundation::adopt<ZFoundation::Object>(ZFoundation::localizedPluralString("%d tag(s)", count));
}

void TagsIndicatorView::tagsIndicatorOverlayViewDidExit(TagsIndicatorOverlayView*) { hideOverlay(); }

void TagsIndicatorView::tagsIndicatorOverlayViewDidResign(TagsIndicatorOverlayView*)
{
    // No collapse is started and the window is not ordered out here; clearing the flag alone lets
    // the next drawing show the compact dots.
    _mouseInside = false;
    setNeedsDisplay();
}

TrackingAreasDisabler* TagsIndicatorView::tagsIndicatorOverlayViewTrackingAreasDisabler(TagsIndicatorOverlayView*)
{
    // Looked up from this view rather than from the overlay, which sits in a separate window.
    return trackingAreasDisabler(this);
}
