/*
 * Shows one item's view at a time by swapping it in and out of the controller's own view. The
 * selection is an index into the item list, and insertions and removals shift it so that it stays
 * with the same item. Choosing another tab calls the will-select hook, stores the index, swaps the
 * views and then calls the did-select hook. A tab can be chosen before the view loads; viewDidLoad
 * then shows it.
 */
#include "Platform/Kit/TabViewController.h"

#include "Platform/Kit/Layer.h"

#include <algorithm>

namespace Kit {

using ZFoundation::ObjPtr;

ZF_DEFINE_ROOT_CLASS(TabViewItem)
ZF_DEFINE_CLASS(TabViewController, ViewController)

ObjPtr<TabViewItem> TabViewItem::withViewController(ViewController* viewController)
{
    return ZFoundation::adopt(new TabViewItem(viewController));
}

TabViewController::~TabViewController() = default;

void TabViewController::addTabViewItem(TabViewItem* item)
{
    insertTabViewItem(item, _items.size());
}

void TabViewController::insertTabViewItem(TabViewItem* item, size_t index)
{
    if (!item || std::find(_items.begin(), _items.end(), item) != _items.end())
        return;
    index = std::min(index, _items.size());
    _items.insert(_items.begin() + long(index), item);
    if (item->viewController())
        addChildViewController(item->viewController());
    // No selection means the list was empty, so the new item is at index 0.
    if (_selected < 0) {
        setSelectedTabViewItemIndex(0);
    } else if (int(index) <= _selected) {
        // With tab 1 shown, inserting at 0 or 1 moves it to index 2; no hooks run, as the tab is
        // the same.
        ++_selected; // the shown tab stays shown
    }
}

void TabViewController::removeTabViewItem(TabViewItem* item)
{
    auto it = std::find(_items.begin(), _items.end(), item);
    if (it == _items.end())
        return;
    // Keeps the item alive past the erase, as its controller is still needed below.
    ObjPtr<TabViewItem> keep(item);
    int index = int(it - _items.begin());
    _items.erase(it);
    if (ViewController* child = item->viewController()) {
        if (child->isViewLoaded())
            child->view()->removeFromSuperview();
        child->removeFromParentViewController();
    }
    if (index < _selected) {
        --_selected;
    } else if (index == _selected) {
        // Cleared first, or the setter could take the new tab for the one already shown. Removing
        // tab 1 of three moves the next tab to index 1, the same number as before. Removing the
        // last, tab 2, selects min(2, 1) = 1.
        _selected = -1;
        if (!_items.empty())
            setSelectedTabViewItemIndex(std::min(index, int(_items.size()) - 1));
    }
}

TabViewItem* TabViewController::tabViewItemForViewController(const ViewController* controller) const
{
    for (auto& item : _items)
        if (item->viewController() == controller)
            return item.get();
    return nullptr;
}

TabViewItem* TabViewController::selectedTabViewItem() const
{
    return _selected >= 0 && _selected < int(_items.size()) ? _items[size_t(_selected)].get() : nullptr;
}

void TabViewController::setSelectedTabViewItemIndex(int index)
{
    if (_items.empty())
        return;
    index = std::clamp(index, 0, int(_items.size()) - 1);
    if (index == _selected)
        return;
    // Holds the old item through the hook, which is overridable and could drop it from the list.
    ObjPtr<TabViewItem> previous = selectedTabViewItem();
    // Runs before the index changes, so selectedTabViewItem still gives the old tab inside the
    // hook.
    tabViewWillSelect(_items[size_t(index)].get());
    _selected = index;
    showSelected(previous.get());
    tabViewDidSelect(selectedTabViewItem());
}

void TabViewController::viewDidLoad()
{
    // There is no earlier tab to take out, only the one chosen before loading to put in.
    showSelected(nullptr);
}

void TabViewController::showSelected(TabViewItem* previous)
{
    if (!isViewLoaded())
        return;
    // Checked so that a view is not loaded merely to be removed.
    if (previous && previous->viewController() && previous->viewController()->isViewLoaded())
        previous->viewController()->view()->removeFromSuperview();
    TabViewItem* item = selectedTabViewItem();
    if (!item || !item->viewController())
        return;
    View* container = view();
    View* tab = item->viewController()->view();
    // The frame fills the container now, and the mask keeps it filled when the container is
    // resized.
    tab->setFrame(container->bounds());
    tab->setAutoresizingMask(AutoresizingMask::WidthSizable | AutoresizingMask::HeightSizable);
    container->addSubview(tab);
}

} // namespace Kit
