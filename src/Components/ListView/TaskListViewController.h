#pragma once
// The controller of the list tab: the shown node's tasks as one table, a
// header row before each list's tasks (a list's own contents have one low
// empty row instead), row heights measured once per task and column width,
// the row of the edited task in the editing look, the placeholder of an
// empty list, and the selection kept in step with the graph tab. A commit's
// changes reach the table once, after the model has finished notifying.
// Commands go through the shared action queue; the table follows the
// container's changes.

#include "Components/ListView/MagicScrollView.h"
#include "Components/ListView/MagicTable.h"
#include "Components/ListView/RowViews/TaskEditingTableCellView.h"
#include "Components/ListView/RowViews/TaskTableCellView.h"
#include "Components/MainWindow/GenericViewController.h"
#include "Components/MainWindow/SelectionConsumer.h"
#include "Components/MainWindow/TasksTabContent.h"
#include "Components/MainWindow/ZXTableValidation.h"
#include "Components/TaskLinkingUI/LinkingArea.h"
#include "Model/Bridging/ContainerWrapperInterfaces.h"
#include "Platform/Kit/SharingService.h"
#include "Platform/Core/NotificationCenter.h"
#include "Platform/Core/RunLoop.h"

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

class ContainerWrapper;
class DatabaseWrapper;
class EdgeWrapper;
class ListTableRowView;
class PlaceholderViewController;
class SectionHeaderTableCellView;
class ListWrapper;
class SidebarStructureNode;
class TaskLinksViewController;
class TaskWrapper;

class TaskListViewController : public GenericViewController,
                               public Kit::TableViewDataSource,
                               public Kit::TableViewDelegate,
                               public ZXTableValidation,
                               public TasksTabContent,
                               public SelectionConsumer,
                               public MagicTableDelegate,
                               public KeyboardEnabledTableViewDelegate,
                               public TaskTableCellViewDelegate,
                               public TaskEditingTableCellViewDelegate,
                               public LinkingArea,
                               public Kit::SharingServiceDelegate {
    ZF_CLASS(TaskListViewController)
public:
    static constexpr const char* taskRowIdentifier = "TaskRowIdentifier";
    static constexpr const char* editingRowIdentifier = "TaskEditingRowIdentifier";
    static constexpr const char* sectionRowIdentifier = "SectionRowIdentifier";
    static constexpr const char* topInsetRowIdentifier = "TopInsetRowIdentifier";
    static constexpr double sectionHeaderHeight = 60;
    static constexpr double resizeDelay = 0.2;
    static constexpr double editorAnimationDuration = 0.25;

    TaskListViewController();

    // Null before the view loads.
    MagicTable* tableView() const { return _tableView.get(); }
    MagicScrollView* scrollView() const { return _scrollView.get(); }
    PlaceholderViewController* placeholderViewController();
    bool isPlaceholderShown() const;

    DatabaseWrapper* database() const { return _database; }
    void setDatabase(DatabaseWrapper* database) override { _database = database; }
    SidebarStructureNode* source() const override { return _source.get(); }
    void setSource(SidebarStructureNode* source) override;
    void setSelectionSynchronizer(SelectionSynchronizer* synchronizer) override;
    void editNewTask(TaskWrapper* task) override;
    TaskWrapper* selectedTask() const { return _selectedTask.get(); }
    TaskWrapper* editedTask() const { return _editedTask.get(); }
    // The one editor row, made on first use and reused for every edited task.
    TaskEditingTableCellView* editingCell();
    // Opens the row's editor on the task (none closes it).
    void setEditedTask(TaskWrapper* task, bool animated);
    // "List View", with " - " and the node's analytics label when there is one.
    std::string screenName() const;

    // The height of a task's row at a column width: its title wrapped in
    // what the row leaves free, + 15 above and below, at least 46.
    static double fittingHeight(const TaskWrapper* task, double width);
    double heightOfRow(int row);
    // The measured heights and the width they are for; none after a change.
    std::optional<double> cachedWidth() const;
    size_t cachedHeightsCount() const { return _heightsCache ? _heightsCache->rows.size() : 0; }
    int tableUpdatesCount() const { return _tableUpdates; }
    // From a change's arrival until the table has followed it (its row
    // animations included) and the selection is back.
    bool isFollowingChange() const { return _changePending || _followingChange; }

    // The lanes beside the rows; made with the view.
    TaskLinksViewController* connectionsViewController() const { return _connectionsViewController.get(); }

    // Commands act on the contextual task: the task of the row whose
    // context menu shows, else the selected task.
    TaskWrapper* contextualTask() const;
    void deleteContextualTask();
    void editContextualTask();
    void duplicateContextualTask();
    void toggleCompletionOfContextualTask();
    // A new task in the list of the one it depends from, else of the one it enables.
    void addTask(TaskWrapper* dependsFrom, TaskWrapper* enables);
    // With a sharing service's menu item: the contextual task as text.
    void share(ZFoundation::Object* sender);
    // A task row opens its editor; a header adds a task to its list; below
    // the rows, or without a node, the main window's New Task.
    void handleDoubleClick();
    bool validateMenuItem(Kit::MenuItem* item) override;

    // SelectionObserver: the graph tab's selection.
    void selectionDidChange(ModelObjectWrapper* object) override;
    void selectionDidClear() override;
    // SelectionConsumer: tasks only.
    bool reveal(ModelObjectWrapper* object) override;

    // Kit::TableViewDataSource / Kit::TableViewDelegate
    int numberOfRowsInTableView(Kit::TableView& tableView) override;
    ZFoundation::ObjPtr<Kit::View> viewForRow(Kit::TableView& tableView, int column, int row) override;
    ZFoundation::ObjPtr<Kit::TableRowView> rowViewForRow(Kit::TableView& tableView, int row) override;
    bool isGroupRow(Kit::TableView& tableView, int row) override;
    double heightOfRow(Kit::TableView& tableView, int row) override { return heightOfRow(row); }
    bool shouldSelectRow(Kit::TableView& tableView, int row) override;
    void selectionDidChange(Kit::TableView& tableView) override;
    void columnDidResize(Kit::TableView& tableView) override;
    bool tableViewValidateRow(Kit::TableView& tableView, int row) override;

    ZFoundation::ObjPtr<Kit::Menu> magicTableMenuForRow(MagicTable& table, int row) override;
    // Task rows are dragged out as their tasks; links dropped on task rows link them.
    ZFoundation::ObjPtr<ZFoundation::Object> magicTableDraggedObjectForRow(MagicTable& table, int row) override;
    ZFoundation::ObjPtr<Kit::Image> magicTableDraggingImageForRow(MagicTable& table, int row) override;
    uint32_t magicTableValidateDrop(MagicTable& table, const Kit::DraggingInfo& info, int row) override;
    bool magicTableAcceptDrop(MagicTable& table, const Kit::DraggingInfo& info, int row) override;
    // During a link drag: the overlay stands in for the source row while it is out of sight.
    void followLinkDrag();
    void magicTableDidTile(MagicTable& table) override { followLinkDrag(); }

    // LinkingArea: link drags started from the rows' knobs run here.
    Kit::View* linkingAreaView() const override;
    LinkingSource* linkingSource() override;
    DatabaseWrapper* linkingDatabase() const override { return _database; }
    bool isReplaceable() const override { return true; }
    void linkOutletWantsToInitiateLinking(const void* outlet);
    void tableViewDidRequestDelete(Kit::TableView& tableView) override;
    void tableViewDidPressSpace(Kit::TableView& tableView) override {}
    void tableViewDidCancel(Kit::TableView& tableView) override;
    void taskCellDidToggleCompletion(TaskTableCellView& cell) override;
    void taskCellNeedsHeightUpdate(TaskTableCellView& cell) override;
    // TaskEditingTableCellViewDelegate
    ActionQueue& actionQueue() override;
    void editingCellNeedsHeightUpdate(TaskEditingTableCellView& cell) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear() override;
    void viewWillDisappear() override;

protected:
    ~TaskListViewController() override;

private:
    // The heights for one column width, with the texts and the indicator's
    // room they were measured from; each applied change starts a generation in which an entry is
    // checked against its task's texts once before it is used again.
    struct HeightsCache {
        struct Entry {
            double height = 0;
            std::u16string title;
            std::u16string date;
            double indicator = 0;
            uint64_t validation = 0;
            // Keeps the key alive as long as its height.
            ZFoundation::ObjPtr<TaskWrapper> task;
        };
        double width = 0;
        uint64_t generation = 0;
        std::unordered_map<const TaskWrapper*, Entry> rows;
    };

    ContainerWrapper* container() const;
    bool isHeaderRow(int row) const;
    TaskWrapper* taskAtRow(int row) const;
    int rowOfTask(const TaskWrapper* task) const;
    std::optional<int> editedRow() const;
    double columnWidth() const;
    double rowHeight(TaskWrapper* task);

    void configureTaskCell(TaskTableCellView& cell, int row);
    void configureSectionHeader(SectionHeaderTableCellView& cell, int row);
    void configureRowView(ListTableRowView& rowView, int row);
    bool isRowLinkedToSelectedTask(int row) const;
    void refreshRowViews();
    void refreshRowViews(const Kit::IndexSet& rows);
    void refreshSectionHeaders();

    void setSelectedTask(TaskWrapper* task);
    void updateSelectedTaskFromTable();
    void deselectAll();
    void selectRow(int row, bool makeFirstResponder);
    void restoreSelection(int previousRow);

    static void containerDidChange(ZFoundation::Object* observer);
    void containerDidChange();
    void updateUserInterface();
    void applyContainerChanges();
    void finishContainerChange(int previousRow);
    void updatePlaceholder();
    void noteHeightOfAllRowsChanged();
    // Every row again; a change still waiting is then one to reload.
    void reloadTable();
    double editorRowHeight();
    // Before a reload: the editor waits in the table itself, in the window.
    void parkEditingCell();
    // After a reload: the editor in the edited row, focused the first time it shows.
    void showEditingCell();
    void registerCommands();
    std::function<void(TaskWrapper*)> newTaskHandler() const;
    void reloadLinks();

    ZFoundation::ObjPtr<MagicScrollView> _scrollView;
    ZFoundation::ObjPtr<MagicTable> _tableView;
    SelectionSynchronizer* _selectionSynchronizer = nullptr;
    ZFoundation::ObjPtr<TaskWrapper> _selectedTask;
    DatabaseWrapper* _database = nullptr;
    ZFoundation::ObjPtr<SidebarStructureNode> _source;
    ZFoundation::ObjPtr<ContainerWrapper> _observedContainer;
    bool _waitingForNotifications = false;
    bool _changePending = false;
    // The changes delivered since the table last followed the container,
    // as one; none means the table reloads.
    std::optional<ContainerChange> _pendingChange;
    Platform::NotificationObservation _updateObservation;
    ZFoundation::ObjPtr<TaskWrapper> _taskToEdit;
    ZFoundation::ObjPtr<TaskWrapper> _editedTask;
    ZFoundation::ObjPtr<TaskEditingTableCellView> _editingCell;
    std::optional<HeightsCache> _heightsCache;
    std::optional<Platform::RunLoop::TimerID> _rowHeightTimer;
    // Rows whose indicator changed during a commit: measured once it has ended.
    std::vector<ZFoundation::ObjPtr<TaskWrapper>> _tasksToMeasure;
    std::optional<Platform::RunLoop::TimerID> _measureTimer;
    bool _ignoreSelectionChanges = false;
    bool _followingChange = false;
    ZFoundation::ObjPtr<PlaceholderViewController> _placeholder;
    int _tableUpdates = 0;
    ZFoundation::ObjPtr<TaskLinksViewController> _connectionsViewController;
    Platform::NotificationObservation _linkRequests;
    // Set while the synchronizer tells this controller of another view's
    // selection: the resulting change is not reported back.
    bool _followingOtherView = false;
    // A link chosen in another view before this one was loaded: selected in
    // the lanes when the list first appears.
    ZFoundation::ObjPtr<EdgeWrapper> _edgeToSelect;
};
