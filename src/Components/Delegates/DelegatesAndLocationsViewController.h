#pragma once
// The content of the Delegates and Locations window: its tab view, and
// above it, once there is more than one tab, a segmented switch of the
// tabs' labels.

#include "Platform/Kit/TabViewController.h"

class SegmentedControl;

class DelegatesAndLocationsViewController : public Kit::ViewController {
    ZF_CLASS(DelegatesAndLocationsViewController)
public:
    static constexpr double switchBandHeight = 44;

    DelegatesAndLocationsViewController();

    Kit::TabViewController* tabViewController() const { return _tabs.get(); }
    // Null before the view loads.
    SegmentedControl* tabSwitch() const { return _switch.get(); }
    void addTab(Kit::ViewController* controller, const std::u16string& label, const std::string& identifier);
    // The switch's action.
    void switchTab(ZFoundation::Object* sender);

    void loadView() override;

private:
    void updateSwitch();

    ZFoundation::ObjPtr<Kit::TabViewController> _tabs;
    ZFoundation::ObjPtr<SegmentedControl> _switch;
};
