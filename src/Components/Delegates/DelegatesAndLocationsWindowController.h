#pragma once
// The Delegates and Locations window: a tab view whose first tab is the
// Delegates tab; further tabs (the locations) join with addTab, and a
// segmented switch above the tabs then chooses between them. Made once and
// kept; closing it only hides it. Each showing hands the database to every
// tab again.

#include "Platform/Kit/TabViewController.h"
#include "Platform/Kit/WindowController.h"

class DatabaseWrapper;
class DelegatesAndLocationsViewController;
class DelegatesSplitViewController;

// A tab of the window that takes the model facade.
class DatabaseConsumerTab {
public:
    virtual ~DatabaseConsumerTab() = default;
    virtual void setTabDatabase(DatabaseWrapper* database) = 0;
};

class DelegatesAndLocationsWindowController : public Kit::WindowController {
    ZF_CLASS(DelegatesAndLocationsWindowController)
public:
    static constexpr const char* storyboardIdentifier = "DelegatesAndLocationsController";

    DelegatesAndLocationsWindowController();

    DelegatesAndLocationsViewController* content() const;
    Kit::TabViewController* tabViewController() const;
    DelegatesSplitViewController* delegatesTab() const;
    // Appends a tab under the label; `consumer` (usually the controller)
    // gets the database at each showing.
    void addTab(Kit::ViewController* controller, DatabaseConsumerTab* consumer, const std::u16string& label,
                const std::string& identifier);

    // Gives every tab the database, then shows the window.
    void showWithDatabase(DatabaseWrapper* database, ZFoundation::Object* sender);

    void loadWindow() override;
    void windowDidLoad() override;

private:
    std::vector<DatabaseConsumerTab*> _consumers;
};
