/*
 * Builds the window's content with its two tabs and passes the database on to them at each
 * showing. The Delegates tab is found by its position in the tab view, while tabs added with this
 * class's addTab() are reached through _consumers. The content controller must be set before
 * addTab() is called, because content() looks it up anew each time.
 */
#include "Components/Delegates/DelegatesAndLocationsWindowController.h"

#include "Actions/ActionSupport.h"
#include "Components/Delegates/DelegatesAndLocationsViewController.h"
#include "Components/Delegates/DelegatesSplitViewController.h"
#include "Components/Locations/LocationsSplitViewController.h"

ZF_DEFINE_CLASS(DelegatesAndLocationsWindowController, Kit::WindowController)

using ZFoundation::adopt;

namespace {
constexpr Kit::Size kContentSize{900, 520};
constexpr Kit::Size kMinimumSize{520, 300};
} // namespace

DelegatesAndLocationsWindowController::DelegatesAndLocationsWindowController()
{
    auto content = adopt(new DelegatesAndLocationsViewController());
    auto delegates = adopt(new DelegatesSplitViewController());
    // Added straight to the content, because content() cannot find it until
    // setContentViewController() has run. This tab is therefore not in _consumers.
    content->addTab(delegates.get(), ActionSupport::localized("TabNameDelegates"), "Delegates");
    setContentViewController(content.get());
    auto locations = adopt(new LocationsSplitViewController());
    addTab(locations.get(), locations.get(), ActionSupport::localized("TabNameLocations"), "Locations");
    setWindowFrameAutosaveName("DelegatesAndLocations");
}

DelegatesAndLocationsViewController* DelegatesAndLocationsWindowController::content() const
{
    return dynamic_cast<DelegatesAndLocationsViewController*>(contentViewController());
}

Kit::TabViewController* DelegatesAndLocationsWindowController::tabViewController() const
{
    return content() ? content()->tabViewController() : nullptr;
}

DelegatesSplitViewController* DelegatesAndLocationsWindowController::delegatesTab() const
{
    Kit::TabViewController* tabs = tabViewController();
    if (!tabs || tabs->tabViewItems().empty())
        return nullptr;
    // Position 0 holds because the constructor adds the Delegates tab first and later tabs are
    // appended.
    return dynamic_cast<DelegatesSplitViewController*>(tabs->tabViewItems()[0]->viewController());
}

void DelegatesAndLocationsWindowController::addTab(Kit::ViewController* controller, DatabaseConsumerTab* consumer,
                                                   const std::u16string& label, const std::string& identifier)
{
    content()->addTab(controller, label, identifier);
    // A null consumer gives a tab that is not handed the database. The pointers are not owned, so
    // a consumer has to live as long as its entry here.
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
    // Not among the consumers, so served on its own; both steps come before showWindow() so that
    // the tabs hold the database when they appear.
    if (DelegatesSplitViewController* delegates = delegatesTab())
        delegates->setDatabase(database);
    showWindow(sender);
}
