// A container's changes arrive inside the model's notification; the table
// follows them once per commit, on the next "UpdateUserInterface", so that
// every model observer has run first. While a change is applied, selection
// changes that the table reports are ignored and the selection is put back
// afterwards, never on a header row. Every command is an action on the
// shared queue: the controller never changes the model itself.
#include "Components/ListView/TaskListViewController.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/ContainerWrapper.h"
#include "Model/Bridging/TaskWrapper.h"
#include "Model/Bridging/TasksContainerWrapper.h"
#include "Model/Bridging/EdgeWrapper.h"
#include "Model/Bridging/TaskGraphContainerWrapper.h"

#include "Actions/Action.h"
#include "Actions/ActionQueue.h"
#include "Actions/ActionSupport.h"
#include "Actions/CompletionActions.h"
#include "Actions/ContextualMenuProvider.h"
#include "Actions/DeleteActions.h"
#include "Components/ListView/RowViews/EditingRowHostView.h"
#include "Components/ListView/RowViews/ListTableRowView.h"
#include "Components/ListView/RowViews/ListTableSectionHeaderView.h"
#include "Components/ListView/RowViews/SectionHeaderTableCellView.h"
#include "Components/ListView/TaskEditingController.h"
#include "Controls/AutoExpandingTextView/AutoExpandingTextView.h"
#include "Components/ListView/TaskConnectionsView/TaskLinksViewController.h"
#include "Components/MainWindow/AppDelegate.h"
#include "Components/MainWindow/ApplyContainerChangeToTable.h"
#include "Components/MainWindow/PlaceholderViewController.h"
#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/Sidebar/SidebarStructureNode.h"
#include "Controls/Analytics/Analytics.h"
#include "Controls/CheckBox/CheckBox.h"
#include "Controls/LinkerOutletView/LinkDragStatus.h"
#include "Controls/TagsIndicator/TagsIndicatorView.h"
#include "Foundation/LocalizedString.h"
#include "Layout/AttributedStringGeometry.h"
#include "Platform/Kit/AttributedStringDrawing.h"
#include "Platform/Kit/Application.h"
#include "Platform/Kit/AnimationContext.h"
#include "Platform/Kit/ClipView.h"
#include "Platform/Kit/Window.h"

#include <algorithm>
#include <cmath>

ZF_DEFINE_CLASS(TaskListViewController, GenericViewController)

TaskListViewController::TaskListViewController() { registerCommands(); }

// Takes back the registrations that hold this as a plain pointer. The timers' closures capture it,
// and the table may outlive the controller, because the scroll view holds it as its document view.
TaskListViewController::~TaskListViewController()
{
    if (_rowHeightTimer)
        Platform::RunLoop::main()->removeTimer(*_rowHeightTimer);
    if (_measureTimer)
        Platform::RunLoop::main()->removeTimer(*_measureTimer);
    if (_observedContainer)
        _observedContainer->removeChangeObserver(this);
    if (_selectionSynchronizer)
        _selectionSynchronizer->unregisterObserver(this);
    if (_tableView) {
        _tableView->setDelegate(nullptr);
        _tableView->setDataSource(nullptr);
        _tableView->setTarget(nullptr);
    }
}

// ---- the view

void TaskListViewController::loadView()
{
    // The root view lets the placeholder lie beside the scroll view instead of inside it. The
    // sizes are only a start: the scroll view fills the root and follows it through its resizing
    // mask.
    auto root = ZFoundation::adopt(new Kit::View({0, 0, 640, 480}));
    _scrollView = ZFoundation::adopt(new MagicScrollView({0, 0, 640, 480}));
    _scrollView->setHasVerticalScroller(true);
    _scrollView->setAutohidesScrollers(true);
    _scrollView->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
    _tableView = ZFoundation::adopt(new MagicTable({0, 0, 640, 480}));
    _scrollView->setDocumentView(_tableView.get());
    root->addSubview(_scrollView.get());
    setView(root.get());
}

void TaskListViewController::viewDidLoad()
{
    GenericViewController::viewDidLoad();
    MagicTable* table = _tableView.get();
    if (!table)
        return;
    // The identifiers tie these factories to viewForRow, which picks one by the kind of row: task,
    // editor host, section title or blank inset.
    table->registerViewFactory(taskRowIdentifier,
                               [] { return ZFoundation::adopt<Kit::View>(new TaskTableCellView()); });
    table->registerViewFactory(editingRowIdentifier,
                               [] { return ZFoundation::adopt<Kit::View>(new EditingRowHostView()); });
    table->registerViewFactory(sectionRowIdentifier,
                               [] { return ZFoundation::adopt<Kit::View>(new SectionHeaderTableCellView()); });
    table->registerViewFactory(topInsetRowIdentifier, [] { return ZFoundation::adopt(new Kit::View()); });
    table->setRowHeight(TaskListViewConstants::rowHeight);
    table->setFloatsGroupRows(true);
    // deselectAll and restoreSelection rely on this: both may leave the table with no row
    // selected.
    table->setAllowsEmptySelection(true);
    table->setAccessibilityIdentifier(u"TableViewListView");
    table->setAccessibilityLabel(ActionSupport::localized("AccessibilityTaskListLabel"));
    _scrollView->setAccessibilityIdentifier(u"ScrollViewListView");
    table->registerForDraggedTypes({"com.zirt.Link"});
    table->setTarget(this);
    table->setDoubleAction(Kit::Selector("handleDoubleClick:"));
    // Data source and delegate come after the factories and the row height, since the table can
    // ask for rows and views from here on.
    table->setDataSource(this);
    table->setDelegate(this);

    // setSource and setSelectionSynchronizer pass their values on only once this controller
    // exists, so whatever was set before the view loaded is handed over here.
    _connectionsViewController = ZFoundation::adopt(new TaskLinksViewController());
    _connectionsViewController->setTableView(table);
    _connectionsViewController->setSelectionSynchronizer(_selectionSynchronizer);
    _connectionsViewController->setSource(_source.get());
    addChildViewController(_connectionsViewController.get());
    table->setLinksView(_connectionsViewController->view());

    // A weak reference, so a request that arrives when the list is gone does nothing. The null
    // sender below means that outlets of other lists are heard too;
    // linkOutletWantsToInitiateLinking sorts them out.
    Kit::WeakRef<TaskListViewController> self(this);
    _linkRequests.observe(LinkOutletWantsToInitiateLinkingNotification, nullptr,
                          [self](const std::string&, const void* outlet) {
                              if (TaskListViewController* s = self.get())
                                  s->linkOutletWantsToInitiateLinking(outlet);
                          });
    // With no change pending this is a full reload, which brings in the rows of a node that was
    // set before the view loaded.
    applyContainerChanges();
}

void TaskListViewController::viewDidAppear()
{
    GenericViewController::viewDidAppear();
    if (isViewLoaded() && view()->window())
        Analytics::setRootScreenView(screenName());
    // A link drag may already be running when the list comes up, so the overlay is brought in line
    // with the source row's place at once.
    followLinkDrag();
    // A link chosen before the view was loaded was only remembered by selectionDidChange. It is
    // taken out of the member first, so it is revealed once.
    if (ZFoundation::ObjPtr<EdgeWrapper> edge = std::move(_edgeToSelect)) {
        _edgeToSelect = nullptr;
        reveal(edge.get());
    }
}

void TaskListViewController::viewWillDisappear()
{
    GenericViewController::viewWillDisappear();
    if (_editedTask) {
        // The edited task becomes the selected one before its editor closes, so the selection
        // stays on it. It is held because setEditedTask clears the member.
        ZFoundation::ObjPtr<TaskWrapper> edited = _editedTask;
        setSelectedTask(edited.get());
        setEditedTask(nullptr, false);
    }
}

std::string TaskListViewController::screenName() const { return analyticsScreenName("List View", _source.get()); }

PlaceholderViewController* TaskListViewController::placeholderViewController()
{
    // Made on first need and then kept. The fill has alpha 0, so whatever lies behind the
    // placeholder shows through.
    if (!_placeholder) {
        _placeholder = ZFoundation::adopt(new PlaceholderViewController());
        _placeholder->setPrimaryString(ActionSupport::localized("PlaceholderNoTasksPrimary"));
        _placeholder->setSecondaryString(ActionSupport::localized("PlaceholderSecondaryEmptyListListView"));
        _placeholder->setFillColor(Kit::Color(0, 0, 0, 0));
        _placeholder->updateContent();
    }
    return _placeholder.get();
}

bool TaskListViewController::isPlaceholderShown() const
{
    // The loaded check comes before view(), so that merely asking does not create the
    // placeholder's view.
    return _placeholder && _placeholder->isViewLoaded() && _placeholder->view()->superview();
}

// Laid over the scroll view: the table itself is only as high as its rows.
void TaskListViewController::updatePlaceholder()
{
    if (!isViewLoaded())
        return;
    // No container at all counts like one with rows: the placeholder is taken away.
    ContainerWrapper* shown = container();
    if (shown && shown->isEmpty()) {
        Kit::View* placeholder = placeholderViewController()->view();
        // Frame and mask are set only when the placeholder is put in; after that the mask keeps it
        // as large as the scroll view.
        if (placeholder->superview() != view()) {
            placeholder->setFrame(_scrollView->frame());
            placeholder->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable |
                                             Kit::AutoresizingMask::HeightSizable);
            view()->addSubview(placeholder);
        }
    } else if (_placeholder && _placeholder->isViewLoaded()) {
        _placeholder->view()->removeFromSuperview();
    }
}

// ---- the node and the model

ContainerWrapper* TaskListViewController::container() const
{
    return _source ? _source->container() : nullptr;
}

void TaskListViewController::setSource(SidebarStructureNode* source)
{
    if (source == _source.get())
        return;
    // Removed from the container that was registered with, which is kept apart from what the node
    // would return now.
    if (_observedContainer)
        _observedContainer->removeChangeObserver(this);
    _observedContainer = nullptr;
    // A waiting update and a pending change describe the old container's rows; applied to the new
    // one they would move or refresh the wrong rows.
    _updateObservation.reset();
    _waitingForNotifications = false;
    _changePending = false;
    _pendingChange.reset();
    // Set before deselectAll below, whose table reload already reads the new container's rows.
    _source = source;
    _edgeToSelect = nullptr;
    // The cached heights belong to the old node's tasks.
    _heightsCache.reset();
    if (isViewLoaded()) {
        deselectAll();
        updatePlaceholder();
    }
    // Observed only after the table has read the rows, so later changes start from what it shows.
    if (ContainerWrapper* shown = container()) {
        _observedContainer = shown;
        shown->addChangeObserver(this, &TaskListViewController::containerDidChange);
    }
    if (_connectionsViewController)
        _connectionsViewController->setSource(source);
    // Out of a window nothing is logged here; viewDidAppear does it when the list comes up.
    if (isViewLoaded() && view()->window())
        Analytics::setRootScreenView(screenName());
}

void TaskListViewController::setSelectionSynchronizer(SelectionSynchronizer* synchronizer)
{
    if (synchronizer == _selectionSynchronizer)
        return;
    _selectionSynchronizer = synchronizer;
    if (synchronizer)
        synchronizer->registerObserver(this);
    // Before the view is loaded there is no links controller yet; viewDidLoad then hands the
    // synchronizer over.
    if (_connectionsViewController)
        _connectionsViewController->setSelectionSynchronizer(synchronizer);
}

void TaskListViewController::editNewTask(TaskWrapper* task)
{
    // A new task may arrive before its row does. It is then only remembered, and
    // finishContainerChange opens the editor once the row is in the table.
    _taskToEdit = task;
    if (task && rowOfTask(task) >= 0) {
        // Selected before the editor opens, because setEditedTask ends by putting the selection
        // back on the selected task's row.
        selectRow(rowOfTask(task), true);
        updateSelectedTaskFromTable();
        setEditedTask(task, true);
    }
}

void TaskListViewController::containerDidChange(ZFoundation::Object* observer)
{
    static_cast<TaskListViewController*>(observer)->containerDidChange();
}

// The container's row changes are readable only while it notifies: they are
// applied here, and the rest of the update waits for the commit's end.
void TaskListViewController::containerDidChange()
{
    if (ContainerWrapper* shown = container()) {
        ContainerChange change = shown->deliveredChange();
        // Changes within one commit are folded into a single pending one. The first is taken as it
        // is; a later one is merged, takes the place of an empty one, or turns the whole into a
        // reload.
        if (!_pendingChange) {
            _pendingChange = std::move(change);
        } else if (!change.movesRows() && !change.reload) {
            // Rows that only changed count in the numbering the table gets anyway.
            _pendingChange->everyRowUpdated = _pendingChange->everyRowUpdated || change.everyRowUpdated;
            _pendingChange->updated.insert(_pendingChange->updated.end(), change.updated.begin(), change.updated.end());
            // std::unique drops only neighbouring duplicates, hence the sort. Updates of rows 2
            // and 5, then of 5 and 7, give 2, 5, 5, 7 and end as 2, 5, 7.
            std::sort(_pendingChange->updated.begin(), _pendingChange->updated.end());
            _pendingChange->updated.erase(std::unique(_pendingChange->updated.begin(), _pendingChange->updated.end()),
                                          _pendingChange->updated.end());
        } else if (_pendingChange->isEmpty()) {
            _pendingChange = std::move(change);
        } else {
            // Rows move again on top of something already pending. The two sets of row numbers may
            // belong to different numberings and cannot be joined, so the table is to read
            // everything anew.
            _pendingChange->reload = true;
        }
    }
    _changePending = true;
    // One observation serves all changes up to the next notification: three changes in a commit
    // lead to one table update.
    if (_waitingForNotifications)
        return;
    _waitingForNotifications = true;
    _updateObservation.observe(AppDelegate::UpdateUserInterfaceNotification, Kit::Application::shared(),
                               [this](const std::string&, const void*) { updateUserInterface(); });
}

void TaskListViewController::updateUserInterface()
{
    // Keeps the controller alive through the update, whose selection reports reach other objects.
    ZFoundation::ObjPtr<TaskListViewController> keep(this);
    applyContainerChanges();
    // The observation is dropped after each delivery and made again by the next container change,
    // so the notification costs an unchanged list nothing.
    if (_waitingForNotifications) {
        _waitingForNotifications = false;
        _updateObservation.reset();
    }
}

void TaskListViewController::applyContainerChanges()
{
    ContainerWrapper* shown = container();
    MagicTable* table = _tableView.get();
    if (!table)
        return;
    _changePending = false;
    ++_tableUpdates;
    // A call without a recorded change, as from viewDidLoad, means a full reload.
    ContainerChange change = _pendingChange.value_or(ContainerChange{.reload = true});
    _pendingChange.reset();
    // No node: the table empties itself, and -1 says that no row was selected before.
    if (!shown) {
        table->reloadData();
        finishContainerChange(-1);
        return;
    }
    // The first rows are about to come into an empty table, so the placeholder goes before they
    // appear and not after.
    if (table->numberOfRows() == 0 && !shown->isEmpty())
        updatePlaceholder();
    ZFoundation::ObjPtr<TaskListViewController> keep(this);
    // Stays set until finishContainerChange has put the selection back; selections that the table
    // reports in between are passing states.
    _ignoreSelectionChanges = true;
    // A task that did not arrive in this list is forgotten, so it does not open an editor at some
    // later change.
    if (!_taskToEdit || rowOfTask(_taskToEdit.get()) < 0)
        _taskToEdit = nullptr;
    // Heights measured before the change stand only for the same texts:
    // each row the table asks for again is checked against them once.
    if (_heightsCache)
        ++_heightsCache->generation;
    // The editor is moved onto the table itself before rows are rebuilt, so it does not leave the
    // window along with its old host.
    parkEditingCell();
    // Out of a window there is nothing to animate: the table is reloaded and finished in the same
    // call. The selected row is read first, since the reload may lose it.
    if (!table->window()) {
        int previousRow = table->selectedRow();
        table->reloadData();
        finishContainerChange(previousRow);
        return;
    }
    // The editor's row follows its own content (editingCellNeedsHeightUpdate).
    std::optional<Kit::IndexSet> notToRefresh;
    // Left out when a new task waits to be edited, because the editor is about to leave its
    // present row.
    if (std::optional<int> edited = editedRow(); edited && !_taskToEdit)
        notToRefresh = Kit::IndexSet{*edited};
    _followingChange = true;
    // The finishing step is handed over as a callback, which may run later; the captured pointer
    // keeps the controller alive until then.
    applyContainerChangeToTable(change, notToRefresh, {},
                                [this, keep](int previousRow) { finishContainerChange(previousRow); }, *table);
}

void TaskListViewController::reloadTable()
{
    if (!_tableView)
        return;
    // The reload reads the container's present rows. A pending change still counts from the rows
    // before it, so applying its moves afterwards would count them twice; it becomes a reload as
    // well.
    if (_pendingChange)
        _pendingChange->reload = true;
    _tableView->reloadData();
}

void TaskListViewController::finishContainerChange(int previousRow)
{
    // The end of every table update. Headers and row states are refreshed first, then selection
    // and editor return to their rows, and only then is the selection read back and the links laid
    // out.
    _followingChange = false;
    refreshSectionHeaders();
    refreshRowViews();
    restoreSelection(previousRow);
    // Only an editor whose task still has a row is put back and scrolled to.
    if (std::optional<int> edited = editedRow()) {
        showEditingCell();
        _tableView->scrollRowToVisible(*edited);
    }
    // Taken out of the member before the steps below, which can lead to further updates; the new
    // task is then opened from here only.
    ZFoundation::ObjPtr<TaskWrapper> added = std::move(_taskToEdit);
    // From here on the table's reports count again. The next line reads the final selection once,
    // in place of all those ignored.
    _ignoreSelectionChanges = false;
    updateSelectedTaskFromTable();
    updatePlaceholder();
    reloadLinks();
    // A task added while the list is shown opens in the editor once its row is there.
    if (added && !added->isDeleted() && rowOfTask(added.get()) >= 0) {
        selectRow(rowOfTask(added.get()), true);
        updateSelectedTaskFromTable();
        setEditedTask(added.get(), true);
    }
}

// After the table: the lanes read the rows' new frames.
void TaskListViewController::reloadLinks()
{
    if (_connectionsViewController && _connectionsViewController->connectionsView())
        _connectionsViewController->connectionsView()->model()->reload();
}

// ---- rows

bool TaskListViewController::isHeaderRow(int row) const
{
    // Only a flat interface has header rows. Any row outside the container gives false, so callers
    // may ask about row + 1 without checking the end.
    ContainerWrapper* shown = container();
    if (!shown || row < 0 || uint64_t(row) >= shown->objectsCount() || !shown->interfaceFlat())
        return false;
    return shown->isSectionHeaderRowAtIndex(uint64_t(row));
}

TaskWrapper* TaskListViewController::taskAtRow(int row) const
{
    // Null stands for a header, a row outside the container and a missing container alike; callers
    // use it as the test for a task row.
    ContainerWrapper* shown = container();
    if (!shown || row < 0 || uint64_t(row) >= shown->objectsCount() || isHeaderRow(row))
        return nullptr;
    return dynamic_cast<TaskWrapper*>(shown->objectAtIndex(uint64_t(row)).get());
}

int TaskListViewController::rowOfTask(const TaskWrapper* task) const
{
    ContainerWrapper* shown = container();
    if (!shown || !task)
        return -1;
    // The container's NotFound becomes -1, as does a null task, so callers test only for a
    // negative row.
    uint64_t index = shown->indexOfObject(task);
    return index == ContainerWrapper::NotFound ? -1 : int(index);
}

std::optional<int> TaskListViewController::editedRow() const
{
    // Worked out from the task on each call, so it stays right when rows move. It is empty when
    // the edited task has no row here, even though _editedTask is still set.
    int row = rowOfTask(_editedTask.get());
    return row < 0 ? std::nullopt : std::optional<int>(row);
}

int TaskListViewController::numberOfRowsInTableView(Kit::TableView&)
{
    ContainerWrapper* shown = container();
    return shown ? int(shown->objectsCount()) : 0;
}

ZFoundation::ObjPtr<Kit::View> TaskListViewController::viewForRow(Kit::TableView& table, int, int row)
{
    ContainerWrapper* shown = container();
    if (isHeaderRow(row)) {
        // With a single section the header row stays in the numbering but shows only a blank inset
        // without a title.
        auto* tasks = dynamic_cast<TasksContainerWrapper*>(shown);
        if (tasks && tasks->isSingleSectioned())
            return table.makeViewWithIdentifier(topInsetRowIdentifier);
        ZFoundation::ObjPtr<Kit::View> view = table.makeViewWithIdentifier(sectionRowIdentifier);
        if (auto* cell = dynamic_cast<SectionHeaderTableCellView*>(view.get()))
            configureSectionHeader(*cell, row);
        return view;
    }
    // The edited row gets an empty host, and the one shared editor cell is laid into it. Other
    // rows never see that cell.
    if (_editedTask && taskAtRow(row) == _editedTask.get()) {
        ZFoundation::ObjPtr<Kit::View> host = table.makeViewWithIdentifier(editingRowIdentifier);
        TaskEditingTableCellView* cell = editingCell();
        cell->setTask(_editedTask.get());
        // An editor already in the window waits there until the row is (showEditingCell).
        cell->setAutoresizingMask(Kit::AutoresizingMask::WidthSizable | Kit::AutoresizingMask::HeightSizable);
        if (host && !cell->window())
            host->addSubview(cell);
        return host;
    }
    ZFoundation::ObjPtr<Kit::View> view = table.makeViewWithIdentifier(taskRowIdentifier);
    // A reused cell may still show another task, so it is configured each time.
    if (auto* cell = dynamic_cast<TaskTableCellView*>(view.get()))
        configureTaskCell(*cell, row);
    return view;
}

ZFoundation::ObjPtr<Kit::TableRowView> TaskListViewController::rowViewForRow(Kit::TableView&, int row)
{
    if (isHeaderRow(row))
        return ZFoundation::adopt<Kit::TableRowView>(new ListTableSectionHeaderView());
    auto rowView = ZFoundation::adopt(new ListTableRowView());
    configureRowView(*rowView, row);
    return rowView;
}

bool TaskListViewController::isGroupRow(Kit::TableView&, int row)
{
    // The inset of a single section is no group row. Besides not floating, it then has its view in
    // column 0, while a group row's view is looked up at column -1.
    auto* tasks = dynamic_cast<TasksContainerWrapper*>(container());
    return isHeaderRow(row) && !(tasks && tasks->isSingleSectioned());
}

bool TaskListViewController::shouldSelectRow(Kit::TableView&, int row)
{
    return !isHeaderRow(row);
}

void TaskListViewController::selectionDidChange(Kit::TableView& table)
{
    if (_ignoreSelectionChanges)
        return;
    // setSelectedTask closes the editor only when the selected task changes. The check below also
    // closes one that is open on another row while the selected task stayed the same.
    updateSelectedTaskFromTable();
    std::optional<int> edited = editedRow();
    if (edited && *edited != table.selectedRow())
        setEditedTask(nullptr, true);
}

bool TaskListViewController::tableViewValidateRow(Kit::TableView& table, int row)
{
    // Brings an existing cell up to date in place instead of making a new one. The result is false
    // for a row outside the container and for one without a cell of a known kind.
    ContainerWrapper* shown = container();
    if (!shown || row < 0 || uint64_t(row) >= shown->objectsCount())
        return false;
    Kit::View* view = table.viewAtColumn(isGroupRow(table, row) ? -1 : 0, row, false);
    if (auto* header = dynamic_cast<SectionHeaderTableCellView*>(view)) {
        configureSectionHeader(*header, row);
        return true;
    }
    if (auto* cell = dynamic_cast<TaskTableCellView*>(view)) {
        configureTaskCell(*cell, row);
        return true;
    }
    // The editor's host has nothing to configure here, because the editor follows its own content;
    // finding it counts as success.
    return dynamic_cast<EditingRowHostView*>(view) != nullptr;
}

void TaskListViewController::configureTaskCell(TaskTableCellView& cell, int row)
{
    TaskWrapper* task = taskAtRow(row);
    if (!task)
        return;
    cell.setDelegate(this);
    cell.configure(task);
    // Takes off both margins that fittingHeight added, so the title gets the room it was measured
    // for, or more where the minimum height applied.
    cell.setTitleHeight(rowHeight(task) - 2 * TaskTableCellView::verticalMargin);
}

void TaskListViewController::configureSectionHeader(SectionHeaderTableCellView& cell, int row)
{
    ContainerWrapper* shown = container();
    if (!shown)
        return;
    // A negative count is shown as 0; converted straight to unsigned, -1 would become
    // 18446744073709551615.
    cell.setTitle(shown->sectionTitleForRowAtIndex(uint64_t(row)),
                  uint64_t(std::max<int64_t>(0, shown->numberOfObjectsInSectionForRowAtIndex(uint64_t(row)))));
}

void TaskListViewController::configureRowView(ListTableRowView& rowView, int row)
{
    ContainerWrapper* shown = container();
    if (!shown || row < 0 || uint64_t(row) >= shown->objectsCount())
        return;
    // A section ends before the next header or at the table's end. With header, task, task,
    // header, task in rows 0 to 4, row 2 is the last of its section and row 4 the last of both
    // section and table.
    int count = int(shown->objectsCount());
    rowView.setIsLastRowInTable(row + 1 == count);
    rowView.setIsLastRowInSection(row + 1 == count || isHeaderRow(row + 1));
    if (TaskWrapper* task = taskAtRow(row)) {
        // Editing wins over being linked to the selected task; a row carries one state at a time.
        if (_editedTask && task->isEqual(_editedTask.get()))
            rowView.setState(ListTableRowViewState::editing);
        else
            rowView.setState(isRowLinkedToSelectedTask(row) ? ListTableRowViewState::semiSelected
                                                            : ListTableRowViewState::normal);
    }
    // A row also knows about its lower neighbour, so a change of one row's state means that the
    // row above it has to be configured again. The last row has no neighbour and gets false for
    // both.
    bool hasNext = row < count - 1;
    rowView.setIsNextRowSemiSelection(hasNext && isRowLinkedToSelectedTask(row + 1));
    rowView.setIsNextRowSelected(hasNext && _tableView && _tableView->isRowSelected(row + 1));
}

bool TaskListViewController::isRowLinkedToSelectedTask(int row) const
{
    TaskWrapper* selected = _selectedTask.get();
    if (!selected || selected->isDeleted() || isHeaderRow(row))
        return false;
    TaskWrapper* task = taskAtRow(row);
    if (!task)
        return false;
    // Links count in both directions: tasks that the selected one depends on and tasks that it
    // enables. Either container may be null.
    for (ContainerWrapper* links : {selected->dependsFrom(), selected->enables()})
        if (links && links->indexOfObject(task) != ContainerWrapper::NotFound)
            return true;
    return false;
}

void TaskListViewController::refreshRowViews()
{
    if (!_tableView)
        return;
    _tableView->enumerateAvailableRowViews([this](Kit::TableRowView& rowView, int row) {
        if (auto* listRow = dynamic_cast<ListTableRowView*>(&rowView))
            configureRowView(*listRow, row);
    });
}

void TaskListViewController::refreshRowViews(const Kit::IndexSet& rows)
{
    if (!_tableView)
        return;
    // The numbers come from the container, which can be ahead of the table, so rows past the
    // table's end are skipped. No row view is made for a row that has none.
    for (int row : rows)
        if (row < _tableView->numberOfRows())
            if (auto* listRow = dynamic_cast<ListTableRowView*>(_tableView->rowViewAtRow(row, false)))
                configureRowView(*listRow, row);
}

void TaskListViewController::refreshSectionHeaders()
{
    ContainerWrapper* shown = container();
    if (!shown || !shown->interfaceFlat() || !_tableView)
        return;
    // Headers out of sight have no cells: they are configured when they come into sight.
    std::vector<int> headers;
    _tableView->enumerateAvailableRowViews([&](Kit::TableRowView&, int row) {
        if (isHeaderRow(row))
            headers.push_back(row);
    });
    // The cells are looked up only after the enumeration has ended. Group rows have their cell at
    // column -1, so the blank inset of a single section is not found and stays as it is.
    for (int row : headers)
        if (auto* cell = dynamic_cast<SectionHeaderTableCellView*>(_tableView->viewAtColumn(-1, row, false)))
            configureSectionHeader(*cell, row);
}

// ---- heights

double TaskListViewController::fittingHeight(const TaskWrapper* task, double width)
{
    Kit::AttributedString title(task->titleForUI(), TaskListViewConstants::titleFont());
    // Stays 0 for a task without a date, so the title can use that room.
    double dateWidth = 0;
    if (std::optional<std::u16string> date = TaskTableCellView::dueDateText(task))
        dateWidth = zx_size(Kit::AttributedString(*date, Kit::Font::systemFont(11, QFont::Light))).width;
    // Measured at the width the row's cell gives its title.
    double titleWidth =
        std::max(1.0, TaskTableCellView::titleWidth(width, dateWidth, TagsIndicatorView::shownWidth(task)));
    // A title of one paragraph is measured with the layout its row then draws.
    const std::u16string& text = title.string();
    bool oneParagraph = std::none_of(text.begin(), text.end(),
                                     [](char16_t c) { return c == u'\n' || c == u'\r' || c == u'\u2029'; });
    double titleHeight =
        oneParagraph ? Kit::drawnHeightForWidth(title, titleWidth) : geom_heightForWidth(title, titleWidth);
    // A title of 33.6 points is rounded to 34 before the two margins are added. Results below the
    // standard row height are raised to it.
    double h = std::round(titleHeight) + 2 * TaskTableCellView::verticalMargin;
    return std::max(TaskListViewConstants::rowHeight, h);
}

double TaskListViewController::columnWidth() const
{
    return _tableView ? _tableView->bounds().width() : 0;
}

std::optional<double> TaskListViewController::cachedWidth() const
{
    return _heightsCache ? std::optional<double>(_heightsCache->width) : std::nullopt;
}

double TaskListViewController::rowHeight(TaskWrapper* task)
{
    // The width is fixed when the cache is made and serves for all its rows, even if the column
    // has changed since. Measuring at a new width takes a new cache.
    if (!_heightsCache)
        _heightsCache = HeightsCache{columnWidth()};
    auto found = _heightsCache->rows.find(task);
    if (found != _heightsCache->rows.end()) {
        HeightsCache::Entry& entry = found->second;
        // With the generation at 3, an entry stamped 3 is returned unchecked. After a container
        // change the generation is 4, and the entry goes through the comparison below once before
        // it is stamped 4.
        if (entry.validation == _heightsCache->generation)
            return entry.height;
        // After a change: measured again only when the title, the date or
        // the indicator's room changed.
        std::u16string title = task->titleForUI();
        std::u16string date = TaskTableCellView::dueDateText(task).value_or(u"");
        double indicator = TagsIndicatorView::shownWidth(task);
        if (title != entry.title || date != entry.date || indicator != entry.indicator) {
            entry.height = fittingHeight(task, _heightsCache->width);
            entry.title = std::move(title);
            entry.date = std::move(date);
            entry.indicator = indicator;
        }
        // Stamped even when nothing had changed, so further calls in this generation return early.
        entry.validation = _heightsCache->generation;
        return entry.height;
    }
    // The entry keeps the title, date and indicator width it was measured with; later generations
    // compare against them.
    HeightsCache::Entry entry{fittingHeight(task, _heightsCache->width), task->titleForUI(),
                              TaskTableCellView::dueDateText(task).value_or(u""), TagsIndicatorView::shownWidth(task),
                              _heightsCache->generation, task};
    double h = entry.height;
    _heightsCache->rows.emplace(task, std::move(entry));
    return h;
}

double TaskListViewController::heightOfRow(int row)
{
    ContainerWrapper* shown = container();
    if (!shown)
        return TaskListViewConstants::rowHeight;
    if (isHeaderRow(row)) {
        auto* tasks = dynamic_cast<TasksContainerWrapper*>(shown);
        return tasks && tasks->isSingleSectioned() ? TaskListViewConstants::singleSectionHeaderHeight
                                                   : sectionHeaderHeight;
    }
    // The editor's row is measured from the editor itself and never comes from the cache, which
    // holds the height of the plain row.
    TaskWrapper* task = taskAtRow(row);
    if (task && task == _editedTask.get())
        return editorRowHeight();
    return task ? rowHeight(task) : TaskListViewConstants::rowHeight;
}

// The editor's content at the column's width.
double TaskListViewController::editorRowHeight()
{
    // The table may ask for the height before it asks for the row's view, so the editor is given
    // its task here if it still has another.
    TaskEditingTableCellView* cell = editingCell();
    if (cell->task() != _editedTask.get())
        cell->setTask(_editedTask.get());
    // Comes before the measuring, because the height of wrapped text depends on the width of its
    // fields.
    cell->lockFieldWidths(columnWidth());
    return std::max(TaskListViewConstants::rowHeight, cell->fittingHeight());
}

void TaskListViewController::noteHeightOfAllRowsChanged()
{
    if (!_tableView)
        return;
    Kit::IndexSet rows;
    for (int row = 0; row < _tableView->numberOfRows(); ++row)
        rows.insert(row);
    // A duration of 0 lets the rows jump to their new heights without animation.
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& group) {
        group.setDuration(0);
        _tableView->noteHeightOfRowsWithIndexesChanged(rows);
    });
    // The cells' titles follow their rows' new heights.
    for (int row : rows)
        tableViewValidateRow(*_tableView, row);
}

// While the window is dragged to a new size the rows keep their heights;
// they are measured again once the size has rested for 0.2 s.
void TaskListViewController::columnDidResize(Kit::TableView&)
{
    if (!_source)
        return;
    // Out of a window nobody sees the rows change, so there is no need to wait for the size to
    // settle.
    if (!_tableView->window()) {
        _heightsCache.reset();
        noteHeightOfAllRowsChanged();
        return;
    }
    Platform::RunLoop* loop = Platform::RunLoop::main();
    // Each resize starts the wait again: with changes at 0, 0.1 and 0.15 s, the rows are measured
    // once, at 0.35 s.
    if (_rowHeightTimer)
        loop->removeTimer(*_rowHeightTimer);
    // The controller takes its timer away when it goes.
    _rowHeightTimer = loop->addTimer(resizeDelay, 0, [this] {
        _rowHeightTimer.reset();
        // Dropped only now and not at the resize itself; until then the heights for the old width
        // stay in use.
        _heightsCache.reset();
        noteHeightOfAllRowsChanged();
    });
}

// ---- selection

void TaskListViewController::setSelectedTask(TaskWrapper* task)
{
    ZFoundation::ObjPtr<TaskWrapper> old = _selectedTask;
    // Set even without a view, so that a later load can select the task. It also precedes the
    // closing of the editor below, because that puts the selection back from this member.
    _selectedTask = task;
    bool same = (!old && !task) || (old && task && old->isEqual(task));
    if (same || !isViewLoaded())
        return;
    // Selecting another task, or none, ends editing; selecting the edited task itself keeps the
    // editor open.
    if (_editedTask && !(task && _editedTask->isEqual(task)))
        setEditedTask(nullptr, true);
    // Which rows count as linked depends on the selected task, so all available row views are
    // configured again.
    refreshRowViews();
    if (_connectionsViewController && _connectionsViewController->connectionsView())
        _connectionsViewController->connectionsView()->setSelectedTask(task);
    // While the list follows a selection made elsewhere, its own change is not reported back.
    if (!_selectionSynchronizer || _followingOtherView)
        return;
    // A deleted task is reported as a cleared selection.
    if (task && !task->isDeleted())
        _selectionSynchronizer->selectionDidChange(task, this);
    else
        _selectionSynchronizer->selectionDidClear(this);
}

void TaskListViewController::updateSelectedTaskFromTable()
{
    if (!isViewLoaded())
        return;
    // No selected row, a header row or a missing node all end in no selected task.
    int row = _tableView->selectedRow();
    setSelectedTask(_source && row >= 0 && !isHeaderRow(row) ? taskAtRow(row) : nullptr);
}

void TaskListViewController::deselectAll()
{
    // The editor closes first, since closing it puts a selection back, which the lines below then
    // clear.
    setEditedTask(nullptr, false);
    if (!_tableView)
        return;
    _tableView->selectRowIndexes({}, false);
    reloadTable();
    updateSelectedTaskFromTable();
}

void TaskListViewController::selectRow(int row, bool makeFirstResponder)
{
    MagicTable* table = _tableView.get();
    Kit::Rect rowRect = table->rectOfRow(row);
    // A row that shows only in part counts as visible and is not scrolled to.
    bool wasVisible = !table->visibleRect().intersection(rowRect).isEmpty();
    // The table's report is suppressed, so the callers read the selection themselves with
    // updateSelectedTaskFromTable right afterwards.
    _ignoreSelectionChanges = true;
    // An open editor keeps the keyboard; the table takes it only when nothing is being edited.
    if (!_editedTask && makeFirstResponder && table->window())
        table->window()->makeFirstResponder(table);
    table->selectRowIndexes({row}, false);
    _ignoreSelectionChanges = false;
    if (wasVisible || !table->window())
        return;
    Kit::ClipView* clip = _scrollView->contentView();
    Kit::Rect clipBounds = clip->bounds();
    // Puts the row's middle at the middle of the visible part: a row centred at 900 in a clip 400
    // high gives an origin of 700.
    Kit::Point target{clipBounds.minX(), clip->convertRectFromView(rowRect, table).midY() - 0.5 * clipBounds.height()};
    // Held for the completion callback, which may run after the controller is gone.
    ZFoundation::ObjPtr<MagicScrollView> keep(_scrollView);
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& group) {
            group.setDuration(0.3);
            group.setTimingFunction(Kit::TimingFunction::easeOut());
            Kit::animator(clip).setValue("boundsOrigin", Kit::animatableValue(Kit::Rect{target, clipBounds.size}));
        },
        [keep] { keep->flashScrollers(); });
}

// Never lands on a header row: a header in the way gives the row after it.
void TaskListViewController::restoreSelection(int previousRow)
{
    MagicTable* table = _tableView.get();
    ContainerWrapper* shown = container();
    int count = table->numberOfRows();
    // With header, task, header, task in rows 0 to 3, asking for row 2 selects row 3. Without that
    // last task the search runs past the end and comes back to row 1. If there are only headers,
    // nothing is selected.
    auto selectOnly = [&](int row) {
        while (row >= 0 && row < count && isHeaderRow(row))
            ++row;
        if (row >= count) { // past the end: the last task row before it
            row = count - 1;
            while (row >= 0 && isHeaderRow(row))
                --row;
        }
        if (row >= 0 && row < count)
            table->selectRowIndexes({row}, false);
        else
            table->selectRowIndexes({}, false);
    };
    // A task that is still alive is looked up by itself, so the selection follows it when rows
    // move. If it has left this list, the row selected before takes over, and failing that the
    // last one.
    if (_selectedTask && !_selectedTask->isDeleted()) {
        int row = rowOfTask(_selectedTask.get());
        if (row >= 0)
            selectOnly(row);
        else if (previousRow >= 0 && previousRow < count)
            selectOnly(previousRow);
        else if (count >= 1)
            selectOnly(count - 1);
        else
            table->selectRowIndexes({}, false);
        return;
    }
    // No living task and no earlier row: the table's selection is left alone.
    if (previousRow == -1)
        return;
    // After a deletion the row that moved into the old place is selected: with row 4 gone, the new
    // row 4, or the last row if there is none.
    if (shown && uint64_t(previousRow) < shown->objectsCount())
        selectOnly(previousRow);
    else if (shown && !shown->isEmpty())
        selectOnly(int(shown->objectsCount()) - 1);
}

// A link chosen elsewhere leaves no row selected. That is not reported: the
// synchronizer is telling the other views of the link, and a clear from
// here would take the link away from those told before this one.
void TaskListViewController::selectionDidChange(ModelObjectWrapper* object)
{
    // Any newer selection replaces a link that was still waiting for the view.
    _edgeToSelect = nullptr;
    // There is nothing to show the link in yet, so it is kept for viewDidAppear.
    if (auto* edge = dynamic_cast<EdgeWrapper*>(object); edge && !isViewLoaded()) {
        _edgeToSelect = edge;
        return;
    }
    if (dynamic_cast<TaskWrapper*>(object)) {
        reveal(object);
        return;
    }
    // Restored to its former value and not simply cleared, so a nested call does not end the outer
    // one's silence.
    bool following = _followingOtherView;
    _followingOtherView = true;
    deselectAll();
    _followingOtherView = following;
}

void TaskListViewController::selectionDidClear()
{
    _edgeToSelect = nullptr;
    deselectAll();
}

bool TaskListViewController::reveal(ModelObjectWrapper* object)
{
    if (auto* edge = dynamic_cast<EdgeWrapper*>(object)) {
        TaskGraphContainerWrapper* graph = _source ? _source->graphContainer() : nullptr;
        // A link can be shown only if this node's graph contains it and its starting task has a
        // row here.
        if (!graph || !graph->hasEdge(edge) || rowOfTask(edge->from()) < 0 || !_connectionsViewController)
            return false;
        return _connectionsViewController->reveal(edge);
    }
    auto* task = dynamic_cast<TaskWrapper*>(object);
    if (!isViewLoaded()) {
        // Remembered only; once the view loads, restoreSelection finds the task's row. The result
        // is false because nothing is shown yet.
        _selectedTask = task;
        return false;
    }
    if (!_source || !task)
        return false;
    int row = rowOfTask(task);
    if (row < 0)
        return false;
    // The synchronizer does not echo a selection back to its sender.
    selectRow(row, true);
    updateSelectedTaskFromTable();
    return true;
}

// ---- the editor's row

void TaskListViewController::setEditedTask(TaskWrapper* task, bool animated)
{
    if (_editedTask) {
        // The editor is already open on this task and stays as it is.
        if (task && _editedTask->isEqual(task))
            return;
        // Closing gives the keyboard back to the table, so keys go on working in the list.
        if (!task && isViewLoaded() && view()->window())
            view()->window()->makeFirstResponder(_tableView.get());
    } else if (!task) {
        return;
    }
    // Collects the rows that change their look and height: moving the editor from row 2 to row 6
    // gives both. The old row has to be read before _editedTask changes, because editedRow goes by
    // that member.
    Kit::IndexSet rows;
    std::optional<int> oldRow = editedRow();
    if (oldRow)
        rows.insert(*oldRow);
    _editedTask = task;
    // The editor's fields end editing (a typed title goes to its task) before the row changes.
    if (_editingCell)
        _editingCell->setTask(task);
    if (_editedTask)
        Analytics::logScreenView("List Editing");
    else
        Analytics::endScreenView();
    if (std::optional<int> now = editedRow())
        rows.insert(*now);
    // Without a table only the task is recorded; viewForRow places the editor when rows are made.
    if (!_tableView)
        return;
    int previousRow = _tableView->selectedRow();
    ZFoundation::ObjPtr<TaskListViewController> keep(this);
    auto finish = [this, keep, previousRow] {
        // The closing step can run within a container update that already ignores selection
        // reports, so the flag is put back to what it was.
        bool ignoring = _ignoreSelectionChanges;
        _ignoreSelectionChanges = true;
        restoreSelection(previousRow);
        _ignoreSelectionChanges = ignoring;
        updateSelectedTaskFromTable();
    };
    parkEditingCell();
    // If neither task has a row there is nothing to animate either, and the whole table is
    // reloaded at once.
    if (!animated || rows.empty()) {
        _tableView->noteHeightOfRowsWithIndexesChanged(rows);
        reloadTable();
        showEditingCell();
        finish();
        return;
    }
    // The row states and cells change first and the editor takes its place in the new host; only
    // then do the heights move, so the animation already runs with the final content.
    refreshRowViews(rows);
    _tableView->reloadDataForRows(rows);
    showEditingCell();
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& group) {
            group.setDuration(editorAnimationDuration);
            group.setTimingFunction(TaskListViewConstants::timingFunction());
            _tableView->beginUpdates();
            _tableView->noteHeightOfRowsWithIndexesChanged(rows);
            _tableView->endUpdates();
            if (std::optional<int> now = editedRow())
                _tableView->scrollRowToVisible(*now);
        },
        [this, keep, finish] {
            // The selection is put back only after the heights have come to rest.
            finish();
            _scrollView->flashScrollers();
        });
}

// ---- the editor cell

TaskEditingTableCellView* TaskListViewController::editingCell()
{
    // One editor cell serves the whole list: it is made at first use and moves from row to row.
    if (!_editingCell) {
        _editingCell = ZFoundation::adopt(new TaskEditingTableCellView());
        _editingCell->setDelegate(this);
    }
    return _editingCell.get();
}

// Moving within one window keeps the first responder, so the field being
// edited keeps the keyboard through the reload.
void TaskListViewController::parkEditingCell()
{
    if (!_editingCell || !_tableView || !_editingCell->window() || _editingCell->window() != _tableView->window())
        return;
    // Converted while the cell still has its old superview; set again after the move, the frame
    // leaves the editor at the same place on screen.
    Kit::Rect frame = _editingCell->superview()->convertRectToView(_editingCell->frame(), _tableView.get());
    _tableView->addSubview(_editingCell.get());
    _editingCell->setFrame(frame);
}

void TaskListViewController::showEditingCell()
{
    if (!_tableView || !_editingCell)
        return;
    std::optional<int> row = editedRow();
    if (!row) {
        // Without an edited row, an editor still parked on the table is taken away.
        if (_editingCell->superview() == _tableView.get())
            _editingCell->removeFromSuperview();
        return;
    }
    // No host is made for a row out of sight; the editor then stays parked on the table.
    auto* host = dynamic_cast<EditingRowHostView*>(_tableView->viewAtColumn(0, *row, false));
    if (host && _editingCell->superview() != host)
        host->addSubview(_editingCell.get());
    if (host && _editingCell->frame() != host->bounds())
        _editingCell->setFrame(host->bounds());
    if (_editingCell->window() && _editingCell->needsToBeActivated()) {
        // Cleared before the focus moves, so a later layout of the same editor does not take the
        // keyboard again.
        _editingCell->setNeedsToBeActivated(false);
        _editingCell->fieldTitle()->focus();
    }
}

ActionQueue& TaskListViewController::actionQueue() { return ActionQueue::shared(); }

// The indicator hears of its task's change while the model notifies: the
// row is measured again after that, from the task's row at that time.
void TaskListViewController::taskCellNeedsHeightUpdate(TaskTableCellView& cell)
{
    TaskWrapper* task = cell.tagsIndicator()->task();
    if (!task || !_tableView)
        return;
    // The entry is erased so that the next request measures the row afresh, without waiting for a
    // new generation.
    if (_heightsCache)
        _heightsCache->rows.erase(task);
    _tasksToMeasure.emplace_back(task);
    // Tasks that change before the timer fires gather in one list and are measured together.
    if (_measureTimer)
        return;
    _measureTimer = Platform::RunLoop::main()->addTimer(0, 0, [this] {
        _measureTimer.reset();
        Kit::IndexSet rows;
        // Rows are looked up only now, by task: one that has left the list gives -1, and a row the
        // table does not have yet is skipped.
        for (const ZFoundation::ObjPtr<TaskWrapper>& changed : _tasksToMeasure)
            if (int row = rowOfTask(changed.get()); row >= 0 && row < _tableView->numberOfRows())
                rows.insert(row);
        _tasksToMeasure.clear();
        if (rows.empty())
            return;
        Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& group) {
            group.setDuration(0);
            _tableView->noteHeightOfRowsWithIndexesChanged(rows);
        });
        // The title's height is set by the cell's configuration, so visible cells are configured
        // again to fit the new row height.
        for (int row : rows)
            if (auto* shown = dynamic_cast<TaskTableCellView*>(_tableView->viewAtColumn(0, row, false)))
                configureTaskCell(*shown, row);
    });
}

void TaskListViewController::editingCellNeedsHeightUpdate(TaskEditingTableCellView& cell)
{
    std::optional<int> row = editedRow();
    // A request is dropped when the editor has no row in this list.
    if (!row || !_tableView || &cell != _editingCell.get())
        return;
    double height = editorRowHeight();
    // Differences under half a point are ignored: a row of 120 stays for a content of 120.4 and
    // changes for 121.
    if (std::abs(_tableView->rectOfRow(*row).height() - height) < 0.5)
        return;
    Kit::AnimationContext::runAnimationGroup([&](Kit::AnimationContext& group) {
        group.setDuration(0);
        _tableView->noteHeightOfRowsWithIndexesChanged({*row});
    });
}
