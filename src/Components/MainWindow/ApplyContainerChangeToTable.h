#pragma once
// Brings a table in line with a container that has just changed, read
// inside the container's change notification. With the row changes of a
// user-interface decorator, the rows are removed, inserted and moved in one
// animated group and the remaining rows refreshed in place; without them
// the table is reloaded when rows came, went or moved, else only refreshed.

#include "Platform/Kit/TableView.h"

#include <functional>
#include <optional>

class ContainerWrapper;

// Refreshes the rows through the delegate's ZXTableValidation; rows it
// cannot refresh are reloaded in one call. A delegate without it refreshes nothing.
void refreshRows(const Kit::IndexSet& rows, Kit::TableView& tableView);

// `rowsNotToRefresh` are neither refreshed nor asked for their height (the
// row being edited); `updates` runs inside the animated batch after the row
// operations; `completion` gets the table's selected row as it was before,
// once the animation has ended (at once when nothing is animated). A null
// container only calls the completion.
void applyContainerChangeToTable(ContainerWrapper* container, const std::optional<Kit::IndexSet>& rowsNotToRefresh,
                                 const std::function<void(Kit::TableView&)>& updates,
                                 const std::function<void(int)>& completion, Kit::TableView& tableView);
