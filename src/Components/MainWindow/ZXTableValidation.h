#pragma once
// What a table's delegate may adopt so that a row's existing view is
// brought up to date in place instead of being made again: the view keeps
// its state (an editor in progress, a hover) through animated updates.

namespace Kit {
class TableView;
}

class ZXTableValidation {
public:
    virtual ~ZXTableValidation() = default;
    // Refreshes the row's existing view and answers true; false when the
    // row has no view yet or is of a kind the delegate does not know.
    virtual bool tableViewValidateRow(Kit::TableView& tableView, int row) = 0;
};
