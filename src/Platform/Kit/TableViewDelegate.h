#pragma once
// What a table view asks of its data source (how many rows) and of its
// delegate (the views, heights and kinds of rows, and whether a row may be
// selected), and what it tells the delegate.

#include "Foundation/Object.h"

namespace Kit {

class TableRowView;
class TableView;
class View;

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfRowsInTableView(TableView& tableView) = 0;
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    // The cell of the row: column 0 for an ordinary row, -1 for a group row
    // (it spans the row). Usually tableView.makeViewWithIdentifier(...),
    // then set up for the row. Null leaves the row empty.
    virtual ZFoundation::ObjPtr<View> viewForRow(TableView& tableView, int column, int row) = 0;
    // The row's own row view; null for the table's plain one.
    virtual ZFoundation::ObjPtr<TableRowView> rowViewForRow(TableView& tableView, int row) { return {}; }
    virtual bool isGroupRow(TableView& tableView, int row) { return false; }
    // Below zero: the table's rowHeight.
    virtual double heightOfRow(TableView& tableView, int row) { return -1; }
    // Asked for selections the user makes; the table's own calls do not ask.
    virtual bool shouldSelectRow(TableView& tableView, int row) { return true; }
    // The set of selected rows changed (by the user, by code, or because
    // selected rows were removed); a shift of their numbers is no change.
    virtual void selectionDidChange(TableView& tableView) {}
    // A row view was attached because its row came into sight, or detached.
    virtual void didAddRowView(TableView& tableView, TableRowView& rowView, int row) {}
    virtual void didRemoveRowView(TableView& tableView, TableRowView& rowView, int row) {}
    // The table's width, and so its column's, changed.
    virtual void columnDidResize(TableView& tableView) {}
};

} // namespace Kit
