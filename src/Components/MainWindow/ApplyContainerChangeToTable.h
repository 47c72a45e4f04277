#pragma once
// Brings a table in line with a container that has just changed, from the
// description of the change (ContainerChange): rows removed, inserted and
// moved in one animated group, the rows that stayed but changed refreshed in
// place and measured again, every other row left as it is; a change that
// cannot be told row by row reloads the table.

#include "Model/Bridging/ContainerWrapperInterfaces.h"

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
// once the animation has ended (at once when nothing is animated). The
// table must still show the rows from before the change.
void applyContainerChangeToTable(const ContainerChange& change, const std::optional<Kit::IndexSet>& rowsNotToRefresh,
                                 const std::function<void(Kit::TableView&)>& updates,
                                 const std::function<void(int)>& completion, Kit::TableView& tableView);
// The same with the change read now from the container, inside its change
// notification. A null container only calls the completion.
void applyContainerChangeToTable(ContainerWrapper* container, const std::optional<Kit::IndexSet>& rowsNotToRefresh,
                                 const std::function<void(Kit::TableView&)>& updates,
                                 const std::function<void(int)>& completion, Kit::TableView& tableView);
