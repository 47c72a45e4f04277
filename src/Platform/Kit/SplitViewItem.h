#pragma once
// One pane of a split view controller: its view controller and how the
// split view treats the controller's view (limits, priority, collapsing).
// Settings made before the item joins a controller apply when it joins.

#include "Platform/Kit/SplitView.h"
#include "Platform/Kit/ViewController.h"

#include <functional>

namespace Kit {

class SplitViewItem : public ZFoundation::Object {
    ZF_CLASS(SplitViewItem)
public:
    static constexpr double unspecifiedThickness = -1;

    explicit SplitViewItem(ViewController* viewController = nullptr);
    static ZFoundation::ObjPtr<SplitViewItem> withViewController(ViewController* viewController);

    ViewController* viewController() const { return _viewController.get(); }

    // Unspecified: no limit.
    double minimumThickness() const { return _minimum; }
    void setMinimumThickness(double thickness);
    double maximumThickness() const { return _maximum; }
    void setMaximumThickness(double thickness);
    float holdingPriority() const { return _priority; }
    void setHoldingPriority(float priority);
    bool canCollapse() const { return _canCollapse; }
    void setCanCollapse(bool canCollapse);
    bool isSpringLoaded() const { return _springLoaded; }
    void setSpringLoaded(bool springLoaded) { _springLoaded = springLoaded; }

    bool isCollapsed() const;
    // Animated inside an animation group when `animated`; the completion
    // runs when the pane has its new state.
    void setCollapsed(bool collapsed, bool animated = false, std::function<void()> completion = {});

    // Used by the controller.
    void attach(SplitView* splitView);

private:
    void apply();

    ZFoundation::ObjPtr<ViewController> _viewController;
    SplitView* _splitView = nullptr;
    double _minimum = unspecifiedThickness;
    double _maximum = unspecifiedThickness;
    float _priority = SplitView::defaultHoldingPriority;
    bool _canCollapse = false;
    bool _collapsed = false;
    bool _springLoaded = false;
};

} // namespace Kit
