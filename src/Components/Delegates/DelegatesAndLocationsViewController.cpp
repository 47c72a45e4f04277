/*
 * Stacks a segmented switch above a tab view and keeps the two in step. addTab() appends to the
 * tab controller, and updateSwitch() then rebuilds the segments from its items; a click on a
 * segment comes back through the switch's action to switchTab(). TabsRootView asks its owner for
 * both views and places them on each resize and after each rebuild.
 */
#include "Components/Delegates/DelegatesAndLocationsViewController.h"

#include "Controls/SegmentedControl/SegmentedControl.h"
#include "Platform/Kit/Layer.h"

ZF_DEFINE_CLASS(DelegatesAndLocationsViewController, Kit::ViewController)

using ZFoundation::adopt;

namespace {

const Kit::Selector kSwitchTab{"switchTab:"};

// Lays the switch band and the tabs out at every size.
class TabsRootView : public Kit::View {
public:
    explicit TabsRootView(DelegatesAndLocationsViewController* owner) : Kit::View({0, 0, 720, 440}), _owner(owner) {}
    const ZFoundation::FoundationClass* getClass() const override { return &Kit::View::ownClass(); }
    bool isFlipped() const override { return true; }
    void resizeSubviewsWithOldSize(Kit::Size) override { place(); }
    void place()
    {
        // A hidden or missing switch gives a band of 0, and the tabs fill the view. At 720 by 440
        // a visible switch of 200 by 24 goes to x 260, y 10, and the tabs get y 44 and height 396.
        SegmentedControl* tabSwitch = _owner->tabSwitch();
        bool banded = tabSwitch && !tabSwitch->isHidden();
        double band = banded ? DelegatesAndLocationsViewController::switchBandHeight : 0;
        if (banded) {
            Kit::Size size = tabSwitch->intrinsicContentSize();
            tabSwitch->setFrame({std::round((bounds().width() - size.width) / 2), (band - size.height) / 2, size.width,
                                 size.height});
        }
        _owner->tabViewController()->view()->setFrame({0, band, bounds().width(), bounds().height() - band});
    }

private:
    DelegatesAndLocationsViewController* _owner;
};

} // namespace

DelegatesAndLocationsViewController::DelegatesAndLocationsViewController()
    : _tabs(adopt(new Kit::TabViewController()))
{
    addChildViewController(_tabs.get());
    setActionHandler(kSwitchTab, [this](ZFoundation::Object* sender) { switchTab(sender); });
}

void DelegatesAndLocationsViewController::loadView()
{
    auto root = adopt(new TabsRootView(this));
    _switch = adopt(new SegmentedControl());
    _switch->setTarget(this);
    _switch->setAction(kSwitchTab);
    root->addSubview(_switch.get());
    root->addSubview(_tabs->view());
    setView(root.get());
    // Has to follow setView(), since updateSwitch() casts view() to TabsRootView; it also picks up
    // tabs added before the view loaded.
    updateSwitch();
}

void DelegatesAndLocationsViewController::addTab(Kit::ViewController* controller, const std::u16string& label,
                                                 const std::string& identifier)
{
    auto item = Kit::TabViewItem::withViewController(controller);
    item->setLabel(label);
    item->setIdentifier(identifier);
    _tabs->addTabViewItem(item.get());
    updateSwitch();
}

void DelegatesAndLocationsViewController::switchTab(ZFoundation::Object*)
{
    // Segment and tab indexes match because updateSwitch() numbers the segments in item order.
    if (_switch)
        _tabs->setSelectedTabViewItemIndex(_switch->selectedSegment());
}

void DelegatesAndLocationsViewController::updateSwitch()
{
    if (!_switch)
        return;
    const auto& items = _tabs->tabViewItems();
    _switch->setSegmentCount(int(items.size()));
    for (size_t i = 0; i < items.size(); ++i)
        _switch->setLabel(items[i]->label(), int(i));
    _switch->setSelectedSegment(_tabs->selectedTabViewItemIndex());
    // Set before place(), which reads the hidden state to decide on the band.
    _switch->setHidden(items.size() < 2);
    static_cast<TabsRootView*>(view())->place();
}
