#include "Components/Delegates/DelegatesAndLocationsWindowController.h"

#include "Actions/ActionSupport.h"
#include "Components/Delegates/DelegatesSplitViewController.h"

ZF_DEFINE_CLASS(DelegatesAndLocationsWindowController, Kit::WindowController)

using ZFoundation::adopt;

namespace {
constexpr Kit::Size kContentSize{720, 440};
constexpr Kit::Size kMinimumSize{520, 300};
} // namespace

DelegatesAndLocationsWindowController::DelegatesAndLocationsWindowController()
{
    auto tabs = adopt(new Kit::TabViewController());
    auto delegates = adopt(new DelegatesSplitViewController());
    auto item = Kit::TabViewItem::withViewController(delegates.get());
    item->setLabel(ActionSupport::localized("TabNameDelegates"));
    item->setIdentifier("Delegates");
    tabs->addTabViewItem(item.get());
    setContentViewController(tabs.get());
    setWindowFrameAutosaveName("DelegatesAndLocations");
}

Kit::TabViewController* DelegatesAndLocationsWindowController::tabViewController() const
{
    return dynamic_cast<Kit::TabViewController*>(contentViewController());
}

DelegatesSplitViewController* DelegatesAndLocationsWindowController::delegatesTab() const
{
    Kit::TabViewController* tabs = tabViewController();
    if (!tabs || tabs->tabViewItems().empty())
        return nullptr;
    return dynamic_cast<DelegatesSplitViewController*>(tabs->tabViewItems()[0]->viewController());
}

void DelegatesAndLocationsWindowController::addTab(Kit::ViewController* controller, DatabaseConsumerTab* consumer,
                                                   const std::u16string& label)
{
    auto item = Kit::TabViewItem::withViewController(controller);
    item->setLabel(label);
    tabViewController()->addTabViewItem(item.get());
    if (consumer)
        _consumers.push_back(consumer);
}

void DelegatesAndLocationsWindowController::loadWindow()
{
    setWindow(adopt(new Kit::Window({0, 0, kContentSize.width, kContentSize.height})).get());
}

void DelegatesAndLocationsWindowController::windowDidLoad()
{
    Kit::WindowController::windowDidLoad();
    window()->setTitle(ActionSupport::localized("WindowTitleDelegatesAndLocations"));
    window()->setContentMinSize(kMinimumSize);
    contentViewController()->view()->setAccessibilityIdentifier(u"WindowDelegatesAndLocations");
}

void DelegatesAndLocationsWindowController::showWithDatabase(DatabaseWrapper* database, ZFoundation::Object* sender)
{
    for (DatabaseConsumerTab* consumer : _consumers)
        consumer->setTabDatabase(database);
    if (DelegatesSplitViewController* delegates = delegatesTab())
        delegates->setDatabase(database);
    showWindow(sender);
}
