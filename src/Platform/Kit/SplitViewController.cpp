/*
 * Keeps a list of split view items in step with the panes of one split view. Items added before
 * the view loads are only listed and made child controllers; loadView then gives each item that
 * has a controller a pane and attaches it, which is when its limits, priority and collapsed state
 * reach the split view. Once the view is loaded, insertions and removals change the list, the
 * children and the panes together.
 */
#include "Platform/Kit/SplitViewController.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_CLASS(SplitViewController, ViewController)

SplitViewController::~SplitViewController()
{
    // The handler holds a bare `this`, and the split view lives on if anything else has a
    // reference to it.
    if (_splitView)
        _splitView->setDidResizeSubviewsHandler({});
    // Items point at the split view without owning it, so one kept elsewhere must not go on using
    // that pointer.
    for (auto& item : _items)
        item->attach(nullptr);
}

SplitView* SplitViewController::splitView()
{
    view();
    return _splitView.get();
}

void SplitViewController::setSplitView(SplitView* splitView)
{
    if (!isViewLoaded())
        _splitView = splitView;
}

void SplitViewController::loadView()
{
    if (!_splitView) {
        _splitView = ZFoundation::adopt(new SplitView());
        _splitView->setVertical(true);
    }
    _splitView->setDidResizeSubviewsHandler([this] { splitViewDidResizeSubviews(); });
    setView(_splitView.get());
    for (auto& item : _items) {
        if (!item->viewController())
            continue;
        // The pane is added before attach, because attach sets limits and collapsing on it as an
        // arranged view.
        _splitView->addArrangedSubview(item->viewController()->view());
        item->attach(_splitView.get());
    }
}

void SplitViewController::addSplitViewItem(SplitViewItem* item)
{
    insertSplitViewItem(item, _items.size());
}

void SplitViewController::insertSplitViewItem(SplitViewItem* item, size_t index)
{
    if (!item || std::find(_items.begin(), _items.end(), item) != _items.end())
        return;
    index = std::min(index, _items.size());
    _items.insert(_items.begin() + long(index), item);
    if (ViewController* child = item->viewController())
        addChildViewController(child);
    if (!isViewLoaded() || !item->viewController())
        return;
    // Panes without a controller take no place in the split view.
    size_t arrangedIndex = 0;
    // Turns the item index into a pane index. With items A, one without a controller, and the new
    // one at 2, the count is 1 + 0, so the pane goes in at 1.
    for (size_t i = 0; i < index; ++i)
        arrangedIndex += _items[i]->viewController() ? 1 : 0;
    _splitView->insertArrangedSubview(item->viewController()->view(), arrangedIndex);
    item->attach(_splitView.get());
}

void SplitViewController::removeSplitViewItem(SplitViewItem* item)
{
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end())
        return;
    // The list may hold the last reference, and the item is still used after the erase.
    ObjPtr<SplitViewItem> keep(item);
    _items.erase(it);
    item->attach(nullptr);
    if (ViewController* child = item->viewController()) {
        if (_splitView && child->isViewLoaded())
            _splitView->removeArrangedSubview(child->view());
        child->removeFromParentViewController();
    }
}

SplitViewItem* SplitViewController::splitViewItemForViewController(const ViewController* controller) const
{
    for (auto& item : _items)
        if (item->viewController() == controller)
            return item.get();
    return nullptr;
}

} // namespace Kit
