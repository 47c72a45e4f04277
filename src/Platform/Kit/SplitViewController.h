#pragma once
// A view controller whose view is a split view with one pane per item; the
// items' view controllers are its children.

#include "Platform/Kit/SplitView.h"
#include "Platform/Kit/SplitViewItem.h"
#include "Platform/Kit/ViewController.h"

#include <vector>

namespace Kit {

class SplitViewController : public ViewController {
    ZF_CLASS(SplitViewController)
public:
    SplitViewController() = default;

    // Loads the view when needed.
    SplitView* splitView();
    // Replaces the split view, before the view loads (a subclass's own kind).
    void setSplitView(SplitView* splitView);

    const std::vector<ZFoundation::ObjPtr<SplitViewItem>>& splitViewItems() const { return _items; }
    void addSplitViewItem(SplitViewItem* item);
    void insertSplitViewItem(SplitViewItem* item, size_t index);
    void removeSplitViewItem(SplitViewItem* item);
    SplitViewItem* splitViewItemForViewController(const ViewController* controller) const;

    // Below this width inline sidebars would overlay; kept for the callers that set it.
    double minimumThicknessForInlineSidebars() const { return _minimumInlineSidebars; }
    void setMinimumThicknessForInlineSidebars(double thickness) { _minimumInlineSidebars = thickness; }

    void loadView() override;
    // Called after the panes changed size.
    virtual void splitViewDidResizeSubviews() {}

protected:
    ~SplitViewController() override;

private:
    ZFoundation::ObjPtr<SplitView> _splitView;
    std::vector<ZFoundation::ObjPtr<SplitViewItem>> _items;
    double _minimumInlineSidebars = 0;
};

} // namespace Kit
