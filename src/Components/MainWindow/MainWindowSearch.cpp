// The main window's part of searching: the results panel hangs under the
// sidebar's search field, shows for a non-empty query and closes for an
// empty one or on Escape, and steps aside while a sheet shows.

#include "Components/MainWindow/MainWindowController.h"

#include "Components/MainWindow/SidebarSplitViewController.h"
#include "Components/Search/SearchField.h"
#include "Components/Search/SearchResultsWindowController.h"
#include "Components/Sidebar/SidebarViewController.h"
#include "Model/Bridging/DatabaseWrapper.h"
#include "Model/Bridging/SearchResultsContainerWrapper.h"
#include "Platform/Kit/Alert.h"

SearchField* MainWindowController::searchField() const
{
    SidebarSplitViewController* split = splitViewController();
    auto* sidebar = split ? dynamic_cast<SidebarViewController*>(split->sidebarViewController()) : nullptr;
    // Null before the sidebar's view is loaded, as it is without a split view or a sidebar, so
    // callers must check the result.
    return sidebar && sidebar->isViewLoaded() ? sidebar->searchField() : nullptr;
}

SearchResultsWindowController* MainWindowController::searchResultsWindowController()
{
    // Made once, on the first call that finds a database; until then the result is null, which is
    // why searchTasks checks _database first.
    if (!_searchResults && _database) {
        _searchResults = ZFoundation::adopt(new SearchResultsWindowController(_database, this));
        Kit::WeakRef<MainWindowController> self(this);
        // Both observers below name no object to watch, so sheets on other windows can reach them
        // too; this filter lets through only a sheet on this controller's own loaded window. The
        // weak reference makes it yield null once the controller is gone.
        auto mine = [self](const void* object) {
            MainWindowController* s = self.get();
            return s && s->isWindowLoaded() && object == s->window() ? s : nullptr;
        };
        _sheetBegins.observe(Kit::WindowWillBeginSheetNotification, nullptr,
                             [mine](const std::string&, const void* object) {
                                 if (MainWindowController* s = mine(object))
                                     s->_searchResults->pause();
                             });
        _sheetEnds.observe(Kit::WindowDidEndSheetNotification, nullptr, [mine](const std::string&, const void* object) {
            if (MainWindowController* s = mine(object))
                s->_searchResults->resume();
        });
    }
    return _searchResults.get();
}

void MainWindowController::searchTasks(ZFoundation::Object* sender)
{
    auto* field = dynamic_cast<SearchField*>(sender);
    // A sender that is no search field, or null, falls back to the sidebar's field.
    if (!field)
        field = searchField();
    if (!field || !_database)
        return;
    SearchResultsWindowController* results = searchResultsWindowController();
    std::u16string query = field->stringValue();
    if (query.empty()) {
        results->close();
        return;
    }
    results->show(field);
    // The panel is shown first, and stays up even when the database gives no results container to
    // take the query.
    if (SearchResultsContainerWrapper* container = _database->searchResultsContainer())
        container->updateSearchQuery(query);
}

void MainWindowController::performFindPanelAction()
{
    if (SearchField* field = searchField())
        field->focus();
}

void MainWindowController::cancelOperation()
{
    // Reads the member, not searchResultsWindowController(), so cancelling before any search
    // creates no panel.
    if (_searchResults && _searchResults->isVisible())
        _searchResults->close();
}
