#include "Components/MainWindow/ApplyContainerChangeToTable.h"

// Before the Qt headers, whose "slots" macro the model's headers would meet.
#include "Model/Bridging/ContainerWrapper.h"

#include "Components/MainWindow/TaskListViewConstants.h"
#include "Components/MainWindow/ZXTableValidation.h"
#include "Platform/Kit/AnimationContext.h"

using Kit::IndexSet;
using Kit::TableView;

namespace {

constexpr double kRowAnimationDuration = 0.25;

// Rows 0 to count - 1 less the given ones.
IndexSet allRowsExcept(uint64_t count, const IndexSet& left, const std::optional<IndexSet>& alsoLeft)
{
    IndexSet rows;
    for (uint64_t row = 0; row < count; ++row)
        if (!left.count(int(row)) && !(alsoLeft && alsoLeft->count(int(row))))
            rows.insert(int(row));
    return rows;
}

IndexSet toIndexSet(const std::vector<uint64_t>& rows)
{
    IndexSet set;
    for (uint64_t row : rows)
        set.insert(int(row));
    return set;
}

} // namespace

void refreshRows(const IndexSet& rows, TableView& tableView)
{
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

void applyContainerChangeToTable(ContainerWrapper* container, const std::optional<IndexSet>& rowsNotToRefresh,
                                 const std::function<void(TableView&)>& updates,
                                 const std::function<void(int)>& completion, TableView& tableView)
{
    ZFoundation::ObjPtr<TableView> keep(&tableView);
    int selectedRow = tableView.selectedRow();
    auto finish = [&] {
        if (completion)
            completion(selectedRow);
    };
    if (!container) {
        finish();
        return;
    }
    if (ContainerUIWrapper* ui = container->interfaceUI()) {
        auto removed = ui->rowsToRemove();
        auto inserted = ui->rowsToInsert();
        auto moved = ui->rowsToMove();
        if (removed && inserted && moved && !(removed->empty() && inserted->empty() && moved->empty())) {
            IndexSet insertedRows = toIndexSet(*inserted);
            IndexSet refresh = allRowsExcept(container->objectsCount(), insertedRows, rowsNotToRefresh);
            Kit::AnimationContext::runAnimationGroup(
                [&](Kit::AnimationContext& context) {
                    context.setDuration(kRowAnimationDuration);
                    context.setTimingFunction(TaskListViewConstants::timingFunction());
                    tableView.beginUpdates();
                    if (!removed->empty())
                        tableView.removeRows(toIndexSet(*removed), Kit::TableViewAnimation::SlideUp);
                    if (!insertedRows.empty())
                        tableView.insertRows(insertedRows, Kit::TableViewAnimation::SlideDown);
                    for (const RowMove& move : *moved)
                        tableView.moveRow(int(move.from), int(move.to));
                    tableView.noteHeightOfRowsWithIndexesChanged(refresh);
                    refreshRows(refresh, tableView);
                    if (updates)
                        updates(tableView);
                    tableView.endUpdates();
                },
                [keep, completion, selectedRow] {
                    if (completion)
                        completion(selectedRow);
                });
            return;
        }
    }
    if (container->objectCountDidChange() || container->objectOrderDidChange()) {
        tableView.reloadData();
    } else if (container->objectContentDidChange()) {
        IndexSet rows = allRowsExcept(container->objectsCount(), {}, rowsNotToRefresh);
        tableView.noteHeightOfRowsWithIndexesChanged(rows);
        refreshRows(rows, tableView);
    }
    finish();
}
