#pragma once
// A view controller that shows one of its items' views at a time, filling
// its own view. There is no tab bar: the program switches the tab in code
// (a segmented control of its own, a menu command). The items' view
// controllers are its children; a tab's view is made when first shown.

#include "Platform/Kit/ViewController.h"

#include <string>
#include <vector>

namespace Kit {

class TabViewItem : public ZFoundation::Object {
    ZF_CLASS(TabViewItem)
public:
    explicit TabViewItem(ViewController* viewController = nullptr) : _viewController(viewController) {}
    static ZFoundation::ObjPtr<TabViewItem> withViewController(ViewController* viewController);

    ViewController* viewController() const { return _viewController.get(); }
    const std::u16string& label() const { return _label; }
    void setLabel(const std::u16string& label) { _label = label; }
    const std::string& identifier() const { return _identifier; }
    void setIdentifier(const std::string& identifier) { _identifier = identifier; }

private:
    ZFoundation::ObjPtr<ViewController> _viewController;
    std::u16string _label;
    std::string _identifier;
};

class TabViewController : public ViewController {
    ZF_CLASS(TabViewController)
public:
    TabViewController() = default;

    const std::vector<ZFoundation::ObjPtr<TabViewItem>>& tabViewItems() const { return _items; }
    // The first item added becomes the selected one.
    void addTabViewItem(TabViewItem* item);
    void insertTabViewItem(TabViewItem* item, size_t index);
    void removeTabViewItem(TabViewItem* item);
    TabViewItem* tabViewItemForViewController(const ViewController* controller) const;

    // -1 while there are no items. Setting clamps to the items there are.
    int selectedTabViewItemIndex() const { return _selected; }
    void setSelectedTabViewItemIndex(int index);
    TabViewItem* selectedTabViewItem() const;

    // Around every change of the shown tab (also the first).
    virtual void tabViewWillSelect(TabViewItem* item) {}
    virtual void tabViewDidSelect(TabViewItem* item) {}

    void viewDidLoad() override;

protected:
    ~TabViewController() override;

private:
    void showSelected(TabViewItem* previous);

    std::vector<ZFoundation::ObjPtr<TabViewItem>> _items;
    int _selected = -1;
};

} // namespace Kit
