/*
 * Turns a ContainerChange into table operations along one of three paths: a full reload, a plain
 * refresh when no row changes place, or one animated batch. The container overload only fetches
 * the change and passes it on. Each path reports the selection noted before the table was touched.
 * Rows to refresh are worked out first, then narrowed to those with live views, which the table's
 * delegate updates in place.
 */
#include "Components/MainWindow/ApplyContainerChangeToTable.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/ContainerWrapper.h"

#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/MainWindow/ZXTableValidation.h"
#include "Platform/Kit/AnimationContext.h"

#include <algorithm>

using Kit::IndexSet;
using Kit::TableView;

namespace {

constexpr double kRowAnimationDuration = 0.25;

// The end hint makes insertion cheap for rows in ascending order; any other order gives the same
// set, and duplicates collapse.
IndexSet toIndexSet(const std::vector<uint64_t>& rows)
{
    IndexSet set;
    for (uint64_t row : rows)
        set.insert(set.end(), int(row));
    return set;
}

// The rows that stayed and may show something new, as they stand after the
// change, less the ones not to refresh.
IndexSet changedRowsAfter(const ContainerChange& change, const std::optional<IndexSet>& left, TableView& tableView)
{
    IndexSet rows;
    if (change.everyRowUpdated) {
        // The data source already counts the rows after the change, and inserted rows are left out
        // because they are made new anyway. With five rows and inserted {1, 3} the result is {0,
        // 2, 4}. The binary search needs change.inserted in ascending order.
        int count = tableView.dataSource() ? tableView.dataSource()->numberOfRowsInTableView(tableView) : 0;
        for (int row = 0; row < count; ++row)
            if (!std::binary_search(change.inserted.begin(), change.inserted.end(), uint64_t(row)))
                rows.insert(rows.end(), row);
    } else {
        rows = toIndexSet(change.updated);
    }
    // The exclusions use the numbering after the change as well, since they are erased from rows
    // numbered that way.
    if (left)
        for (int row : *left)
            rows.erase(row);
    return rows;
}

// Only rows with views have anything to refresh; the others are made afresh
// when they come into sight. Inside a batch the row views already stand at
// their new rows.
IndexSet shownAmong(const IndexSet& rows, TableView& tableView)
{
    IndexSet shown;
    tableView.enumerateAvailableRowViews([&](Kit::TableRowView&, int row) {
        if (rows.count(row))
            shown.insert(shown.end(), row);
    });
    return shown;
}

} // namespace

void refreshRows(const IndexSet& rows, TableView& tableView)
{
    // Validation is an optional interface of the table's delegate, hence the cast at run time.
    auto* validation = dynamic_cast<ZXTableValidation*>(tableView.delegate());
    if (!validation)
        return;
    IndexSet failed;
    for (int row : rows)
        if (!validation->tableViewValidateRow(tableView, row))
            failed.insert(row);
    if (!failed.empty())
        tableView.reloadDataForRows(failed);
}

void applyContainerChangeToTable(const ContainerChange& change, const std::optional<IndexSet>& rowsNotToRefresh,
                                 const std::function<void(TableView&)>& updates,
                                 const std::function<void(int)>& completion, TableView& tableView)
{
    // The completion below captures this reference, so the table stays alive until the animation
    // has ended even if its owner lets go of it sooner.
    ZFoundation::ObjPtr<TableView> keep(&tableView);
    // Read before any operation, because reloading or removing rows can alter the selection.
    int selectedRow = tableView.selectedRow();
    if (change.reload) {
        tableView.reloadData();
        if (completion)
            completion(selectedRow);
        return;
    }
    IndexSet changed = changedRowsAfter(change, rowsNotToRefresh, tableView);
    // With every row in its place there is nothing to animate, so the work and the completion both
    // happen before this function returns.
    if (!change.movesRows()) {
        tableView.noteHeightOfRowsWithIndexesChanged(changed);
        refreshRows(shownAmong(changed, tableView), tableView);
        if (completion)
            completion(selectedRow);
        return;
    }
    Kit::AnimationContext::runAnimationGroup(
        [&](Kit::AnimationContext& context) {
            context.setDuration(kRowAnimationDuration);
            context.setTimingFunction(TaskListViewConstants::timingFunction());
            tableView.beginUpdates();
            if (!change.removed.empty())
                tableView.removeRows(toIndexSet(change.removed), Kit::TableViewAnimation::SlideUp);
            if (!change.inserted.empty())
                tableView.insertRows(toIndexSet(change.inserted), Kit::TableViewAnimation::SlideDown);
            for (const RowMove& move : change.moved)
                tableView.moveRow(int(move.from), int(move.to));
            // The changed rows carry their numbers from after the change, so this has to follow
            // the removals, insertions and moves. After a removal of row 0, for example, changed
            // row 2 is the one that used to be row 3.
            tableView.noteHeightOfRowsWithIndexesChanged(changed);
            refreshRows(shownAmong(changed, tableView), tableView);
            if (updates)
                updates(tableView);
            tableView.endUpdates();
        },
        [keep, completion, selectedRow] {
            if (completion)
                completion(selectedRow);
        });
}

void applyContainerChangeToTable(ContainerWrapper* container, const std::optional<IndexSet>& rowsNotToRefresh,
                                 const std::function<void(TableView&)>& updates,
                                 const std::function<void(int)>& completion, TableView& tableView)
{
    if (!container) {
        // Nothing has been touched, so the current selection is also the one from before.
        if (completion)
            completion(tableView.selectedRow());
        return;
    }
    applyContainerChangeToTable(container->deliveredChange(), rowsNotToRefresh, updates, completion, tableView);
}
