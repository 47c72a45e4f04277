#pragma once
// The controller of the one main window: the model handle its content
// works with, the window-level commands (new task, list and tag, search,
// tabs, completion filter, GraphML import, CSV export, Escape) and their
// validation, and the context every queued command runs in. While its
// content is not the split view controller (the intro) it has no
// database and every command of its own is disabled.

#include "Actions/Action.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Graph/GraphMLImportRun.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Kit/ProgressSheet.h"
#include "Platform/Kit/WindowController.h"

#include <memory>
#include <string>

class DatabaseWrapper;
class SearchField;
class SearchResultsWindowController;
class SidebarSplitViewController;
class TasksTabControlling;

class MainWindowController : public Kit::WindowController, public ActionContext, public SelectionConsumer {
    ZF_CLASS(MainWindowController)
public:
    explicit MainWindowController(Kit::Window* window);

    DatabaseWrapper* database() const override { return _database; }
    void setDatabase(DatabaseWrapper* database) { _database = database; }

    // Becomes the action queue's context for every content; hands the
    // database to the split view controller.
    void setContentViewController(Kit::ViewController* controller) override;
    // The content when it is the split view controller, else null.
    SidebarSplitViewController* splitViewController() const;

    // Commands, also reachable by their selectors through the responder chain.
    void newTask();
    void newList();
    void newTag();
    void switchToTab(size_t index);
    // Open panel for one ".graphml" file, then the import; a file that does
    // not import is reported in a sheet.
    void importFromGraphML();
    // Save panel, then the CSV text written atomically in UTF-8; a failed
    // write is reported in a sheet.
    void exportToCSV();
    // Imports or writes, as the panels do when they end with OK. The import
    // reads the file on a worker thread; when that takes longer than the
    // sheet delay, a progress sheet with Cancel is shown on the window
    // meanwhile, and a cancelled import imports nothing. One at a time.
    void importGraphMLFile(const std::string& path);
    void writeCSVFile(const std::string& path);
    // The import running, or null.
    ZDatabase::GraphMLImportRun* graphMLImport() const { return _graphMLImport.get(); }
    Kit::ProgressSheet* importProgressSheet() const { return _importSheet.get(); }
    // Seconds an import may take before its sheet is shown (0: the sheet
    // always shows, and the import ends on a later turn of the loop).
    void setImportSheetDelay(double seconds) { _importSheetDelay = seconds; }

    // Search: a non-empty query of the sending field shows the results
    // under it and searches; an empty one closes the results.
    void searchTasks(ZFoundation::Object* sender);
    // Puts the key focus into the sidebar's search field.
    void performFindPanelAction();
    // Escape: closes shown search results.
    void cancelOperation();
    // Made on first use with the database and this controller as context.
    SearchResultsWindowController* searchResultsWindowController();
    SearchField* searchField() const;

    bool validateMenuItem(Kit::MenuItem* item) override;

    // The intro's hand-over to the main content.
    void prepareEntrance();
    void slideInSidebar();
    void fadeInTaskSide();

    // ActionContext
    bool endEditing() override;
    bool reveal(ModelObjectWrapper* object) override;
    bool select(ModelObjectWrapper* object) override;
    void editNewTask(TaskWrapper* task) override;
    void selectActualItem() override;
    Kit::Window* windowForSheet() const override;

protected:
    ~MainWindowController() override;

private:
    void registerActions();
    TasksTabControlling* tabs() const;
    void showError(const std::u16string& message, const std::u16string& informative);
    void graphMLImportDidEnd(const std::string& path, ZDatabase::GraphMLImportRun::Outcome outcome);

    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<SearchResultsWindowController> _searchResults;
    Platform::NotificationObservation _sheetBegins;
    Platform::NotificationObservation _sheetEnds;
    std::shared_ptr<ZDatabase::GraphMLImportRun> _graphMLImport;
    ZFoundation::ObjPtr<Kit::ProgressSheet> _importSheet;
    double _importSheetDelay = 0.2;
};
