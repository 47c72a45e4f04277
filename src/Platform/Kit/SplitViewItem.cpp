/*
 * Holds the settings of one pane and passes them to the split view it is attached to. The setters
 * for limits, priority and collapsibility store their value and call apply, which does nothing
 * until there are both a split view and a view controller, so early settings wait for attach. The
 * collapsed state travels apart from these, through setCollapsed and attach.
 */
#include "Platform/Kit/SplitViewItem.h"

namespace Kit {

ZF_DEFINE_ROOT_CLASS(SplitViewItem)

SplitViewItem::SplitViewItem(ViewController* viewController) : _viewController(viewController) {}

ZFoundation::ObjPtr<SplitViewItem> SplitViewItem::withViewController(ViewController* viewController)
{
    return ZFoundation::adopt(new SplitViewItem(viewController));
}

void SplitViewItem::setMinimumThickness(double thickness)
{
    _minimum = thickness;
    apply();
}

void SplitViewItem::setMaximumThickness(double thickness)
{
    _maximum = thickness;
    apply();
}

void SplitViewItem::setHoldingPriority(float priority)
{
    _priority = priority;
    apply();
}

void SplitViewItem::setCanCollapse(bool canCollapse)
{
    _canCollapse = canCollapse;
    apply();
}

bool SplitViewItem::isCollapsed() const
{
    // The split view is asked first because a drag can collapse a pane without updating
    // `_collapsed`.
    if (_splitView && _viewController && _viewController->isViewLoaded())
        return _splitView->isSubviewCollapsed(_viewController->view());
    return _collapsed;
}

void SplitViewItem::setCollapsed(bool collapsed, bool animated, std::function<void()> completion)
{
    // Stored in either case, so that a later attach can bring the state back.
    _collapsed = collapsed;
    if (_splitView && _viewController)
        _splitView->setSubviewCollapsed(_viewController->view(), collapsed, animated, std::move(completion));
    else if (completion)
        completion();
}

void SplitViewItem::attach(SplitView* splitView)
{
    _splitView = splitView;
    apply();
    // Collapses without animation, after the limits are set; a false state leaves the pane as it
    // is.
    if (_splitView && _collapsed && _viewController)
        _splitView->setSubviewCollapsed(_viewController->view(), true);
}

void SplitViewItem::apply()
{
    if (!_splitView || !_viewController)
        return;
    View* view = _viewController->view();
    // Negative means unspecified: a minimum of -1 becomes 0 and a maximum of -1 becomes noLimit,
    // so 200 and -1 give a pane of 200 or more.
    _splitView->setThicknessLimits(view, _minimum < 0 ? 0 : _minimum, _maximum < 0 ? SplitView::noLimit : _maximum);
    _splitView->setHoldingPriority(view, _priority);
    _splitView->setCanCollapse(view, _canCollapse);
}

} // namespace Kit
